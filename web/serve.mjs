// Serves a folder of static files on 127.0.0.1, as any static web host would.
//   node web/serve.mjs FOLDER [PORT]     (PORT 0 or none: a free one)
import { createServer } from 'node:http';
import { readFile, realpath } from 'node:fs/promises';
import { realpathSync } from 'node:fs';
import { extname, join, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// The pages' own scripts, worklet and service worker; WebAssembly compiled
// from the site's .wasm files (which 'wasm-unsafe-eval' allows, and nothing
// else of eval); the music module fetched; nothing from elsewhere.
export const CONTENT_SECURITY_POLICY = [
  "default-src 'self'",
  "script-src 'self' 'wasm-unsafe-eval'",
  "img-src 'self'",
  "object-src 'none'",
  "base-uri 'none'",
  "form-action 'none'",
  "frame-ancestors 'none'",
].join('; ');

const HEADERS = {
  'X-Content-Type-Options': 'nosniff',
  'Content-Security-Policy': CONTENT_SECURITY_POLICY,
};

// The file a request's path names inside `root`, or the status that
// answers it instead.
async function fileFor(root, target) {
  if (!target.startsWith('/')) return 400;
  let path;
  try {
    path = decodeURIComponent(target.split(/[?#]/, 1)[0]);
  } catch {
    return 400;
  }
  if (path.includes('\0')) return 400;
  const named = resolve(join(root, path.endsWith('/') ? path + 'index.html' : path));
  let file;
  try {
    // Links are followed to where they lead, and that must be in the site too.
    file = await realpath(named);
  } catch {
    return 404;
  }
  return file.startsWith(root + sep) ? file : 404;
}

function answer(response, status, headers = {}, body = undefined) {
  response.writeHead(status, { ...HEADERS, ...headers });
  response.end(body);
}

export function serve(folder, port = 0) {
  const root = realpathSync(resolve(folder));
  const server = createServer(async (request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      answer(response, 405, { Allow: 'GET, HEAD' });
      return;
    }
    const file = await fileFor(root, request.url);
    if (typeof file === 'number') {
      answer(response, file, { 'Content-Type': 'text/plain' }, file === 400 ? 'bad request\n' : 'not found\n');
      return;
    }
    let body;
    try {
      body = await readFile(file);
    } catch {
      answer(response, 404, { 'Content-Type': 'text/plain' }, 'not found\n');
      return;
    }
    const headers = {
      'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
      'Content-Length': body.length,
      'Cache-Control': 'no-cache',
    };
    answer(response, 200, headers, request.method === 'HEAD' ? undefined : body);
  });
  // Requests too broken for the parser to hand over still get an answer.
  server.on('clientError', (error, socket) => {
    if (!socket.writable) return socket.destroy();
    const status = error.code === 'HPE_HEADER_OVERFLOW' ? '431 Request Header Fields Too Large' : '400 Bad Request';
    socket.end(`HTTP/1.1 ${status}\r\nX-Content-Type-Options: nosniff\r\nContent-Length: 0\r\nConnection: close\r\n\r\n`);
  });
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => ok({ server, url: `http://127.0.0.1:${server.address().port}/` }));
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [folder, port] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node web/serve.mjs FOLDER [PORT]');
    process.exit(2);
  }
  const { url } = await serve(folder, Number(port || 0));
  console.log(`Serving ${resolve(folder)} on ${url}  (Ctrl-C ends)`);
}
