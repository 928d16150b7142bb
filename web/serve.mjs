// Serves a folder of static files on 127.0.0.1, as any static web host would.
//   node web/serve.mjs FOLDER [PORT]     (PORT 0 or none: a free one)
import { createHash } from 'node:crypto';
import { createServer, STATUS_CODES } from 'node:http';
import { readFile, realpath, stat } from 'node:fs/promises';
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

// Sent with every answer, the parser's error answers included.
const HEADERS = {
  'X-Content-Type-Options': 'nosniff',
  'Content-Security-Policy': CONTENT_SECURITY_POLICY,
};
const ALLOW = 'GET, HEAD';

// The precompressed files the build leaves beside an original, by coding,
// best first where a client takes several alike.
const CODINGS = [
  { coding: 'br', suffix: '.br' },
  { coding: 'gzip', suffix: '.gz' },
];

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

// An answer written straight to the socket, for what never became a request.
function rawAnswer(status, headers = {}) {
  const all = { ...HEADERS, ...headers, 'Content-Length': 0, Connection: 'close' };
  return `HTTP/1.1 ${status} ${STATUS_CODES[status]}\r\n${Object.entries(all).map(([k, v]) => `${k}: ${v}\r\n`).join('')}\r\n`;
}

// How much a client takes each coding, from its Accept-Encoding.
function acceptance(header) {
  const q = new Map();
  for (const part of (header || '').toLowerCase().split(',')) {
    const [name, ...params] = part.split(';').map((p) => p.trim());
    if (!name) continue;
    const given = params.find((p) => p.startsWith('q='));
    const value = given ? Number(given.slice(2)) : 1;
    q.set(name === 'x-gzip' ? 'gzip' : name, Number.isFinite(value) ? value : 0);
  }
  return (coding) => q.get(coding) ?? q.get('*') ?? 0;
}

// Where within the site a precompressed sibling of `file` is, or null.
async function sibling(root, file) {
  try {
    const found = await realpath(file);
    return found.startsWith(root + sep) ? found : null;
  } catch {
    return null;
  }
}

// What to send for `file`: the precompressed file the client takes most (the
// original where it takes none), and whether the answer varies by coding.
async function representation(root, file, acceptEncoding) {
  const takes = acceptance(acceptEncoding);
  let best = { path: file, coding: null, q: 0 };
  let varies = false;
  for (const { coding, suffix } of CODINGS) {
    const path = await sibling(root, file + suffix);
    if (!path) continue;
    varies = true;
    if (takes(coding) > best.q) best = { path, coding, q: takes(coding) };
  }
  return { ...best, varies };
}

// Whether the client's copy, named by its validators, is still this one.
function unchanged(request, etag, modified) {
  const tags = request.headers['if-none-match'];
  if (tags !== undefined)
    return tags.split(',').some((t) => {
      const tag = t.trim();
      return tag === '*' || tag.replace(/^W\//, '') === etag;
    });
  const since = Date.parse(request.headers['if-modified-since']);
  return Number.isFinite(since) && Math.floor(modified / 1000) * 1000 <= since;
}

export function serve(folder, port = 0) {
  const root = realpathSync(resolve(folder));
  const server = createServer(async (request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      answer(response, 405, { Allow: ALLOW });
      return;
    }
    const file = await fileFor(root, request.url);
    if (typeof file === 'number') {
      answer(response, file, { 'Content-Type': 'text/plain' }, file === 400 ? 'bad request\n' : 'not found\n');
      return;
    }
    const sent = await representation(root, file, request.headers['accept-encoding']);
    let body, modified;
    try {
      [body, { mtimeMs: modified }] = await Promise.all([readFile(sent.path), stat(sent.path)]);
    } catch {
      answer(response, 404, { 'Content-Type': 'text/plain' }, 'not found\n');
      return;
    }
    // A tag of the bytes sent: each coding of a file has its own.
    const etag = `"${createHash('sha256').update(body).digest('base64url').slice(0, 27)}"`;
    const headers = {
      'Cache-Control': 'no-cache',
      ETag: etag,
      'Last-Modified': new Date(modified).toUTCString(),
      ...(sent.varies ? { Vary: 'Accept-Encoding' } : {}),
    };
    if (unchanged(request, etag, modified)) {
      answer(response, 304, headers);
      return;
    }
    Object.assign(headers, {
      'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
      'Content-Length': body.length,
      ...(sent.coding ? { 'Content-Encoding': sent.coding } : {}),
    });
    answer(response, 200, headers, request.method === 'HEAD' ? undefined : body);
  });
  // A tunnel is no static host's business; node hands CONNECT over apart.
  server.on('connect', (request, socket) => {
    socket.on('error', () => socket.destroy());
    socket.end(rawAnswer(405, { Allow: ALLOW }));
  });
  // Requests too broken for the parser to hand over still get an answer: a
  // well-formed request line whose method the parser does not know is a 405.
  server.on('clientError', (error, socket) => {
    if (!socket.writable) return socket.destroy();
    const requestLine = /^[!#$%&'*+.^_`|~0-9A-Za-z-]+ \S+ HTTP\/\d\.\d\r?\n/;
    let status = error.code === 'HPE_HEADER_OVERFLOW' ? 431 : 400;
    if (error.code === 'HPE_INVALID_METHOD' && requestLine.test(error.rawPacket?.toString('latin1') || '')) status = 405;
    socket.end(rawAnswer(status, status === 405 ? { Allow: ALLOW } : {}));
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
