// The pages' server against requests a hostile client sends: each row of the
// table is one raw request and what must come back; the server must answer
// every one of them and still serve the site afterwards.
//   node --test tests/web/serve_test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, mkdirSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { serve } from '../../web/serve.mjs';

// A site with a page, a sub-folder, and links that lead in and out of it.
function makeSite() {
  const top = mkdtempSync(join(tmpdir(), 'qtx-serve-'));
  const site = join(top, 'site');
  mkdirSync(join(site, 'sub'), { recursive: true });
  writeFileSync(join(site, 'index.html'), '<!doctype html>index');
  writeFileSync(join(site, 'app.js'), 'ok');
  writeFileSync(join(site, 'app.wasm'), '\0asm');
  writeFileSync(join(site, 'site.webmanifest'), '{}');
  writeFileSync(join(site, 'sub', 'index.html'), 'sub');
  writeFileSync(join(top, 'secret.txt'), 'secret');
  mkdirSync(join(top, 'outside'));
  writeFileSync(join(top, 'outside', 'more.txt'), 'secret');
  symlinkSync(join(top, 'secret.txt'), join(site, 'leak.txt'));
  symlinkSync(join(top, 'outside'), join(site, 'door'));
  symlinkSync('app.js', join(site, 'alias.js'));
  return { top, site };
}

// One request as the client writes it, and the status line and headers back.
function raw(port, head) {
  return new Promise((resolve, reject) => {
    const socket = connect(port, '127.0.0.1');
    let got = '';
    socket.setTimeout(5000, () => socket.destroy(new Error(`no answer to ${head.split('\r\n')[0]}`)));
    socket.on('data', (d) => (got += d));
    socket.on('error', reject);
    socket.on('close', () => {
      const [top, ...rest] = got.split('\r\n\r\n');
      const [status, ...lines] = top.split('\r\n');
      const headers = Object.fromEntries(lines.map((l) => [l.slice(0, l.indexOf(':')).toLowerCase(), l.slice(l.indexOf(':') + 1).trim()]));
      resolve({ status: Number(status.split(' ')[1]), headers, body: rest.join('\r\n\r\n') });
    });
    socket.write(`${head}\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n`);
  });
}

const CASES = [
  // [request line, status, body or content type]
  ['GET / HTTP/1.1', 200, { type: 'text/html; charset=utf-8', body: '<!doctype html>index' }],
  ['GET /app.js?v=1 HTTP/1.1', 200, { type: 'text/javascript; charset=utf-8', body: 'ok' }],
  ['GET /app.wasm HTTP/1.1', 200, { type: 'application/wasm' }],
  ['GET /site.webmanifest HTTP/1.1', 200, { type: 'application/manifest+json' }],
  ['GET /sub/ HTTP/1.1', 200, { body: 'sub' }],
  ['GET /alias.js HTTP/1.1', 200, { body: 'ok' }],
  ['HEAD /app.js HTTP/1.1', 200, { body: '' }],
  ['GET /%61pp.js HTTP/1.1', 200, { body: 'ok' }],
  ['GET /nothing.html HTTP/1.1', 404, {}],
  ['GET /sub HTTP/1.1', 404, {}],
  // malformed
  ['GET /% HTTP/1.1', 400, {}],
  ['GET /%zz HTTP/1.1', 400, {}],
  ['GET /%E0%A4%A HTTP/1.1', 400, {}],
  ['GET /app.js%00.html HTTP/1.1', 400, {}],
  ['GET app.js HTTP/1.1', 400, {}],
  // out of the site
  ['GET /../secret.txt HTTP/1.1', 404, {}],
  ['GET /%2e%2e/secret.txt HTTP/1.1', 404, {}],
  ['GET /sub/..%2f..%2fsecret.txt HTTP/1.1', 404, {}],
  ['GET /leak.txt HTTP/1.1', 404, {}],
  ['GET /door/more.txt HTTP/1.1', 404, {}],
  // what a static site does not do
  ['POST /index.html HTTP/1.1', 405, {}],
  ['PUT /index.html HTTP/1.1', 405, {}],
  ['DELETE /index.html HTTP/1.1', 405, {}],
  ['OPTIONS * HTTP/1.1', 405, {}],
];

test('the server answers each request as a static host should, and keeps serving', async (t) => {
  const { top, site } = makeSite();
  const { server } = await serve(site);
  const port = server.address().port;
  try {
    for (const [line, status, want] of CASES)
      await t.test(line, async () => {
        const r = await raw(port, line);
        assert.equal(r.status, status);
        assert.equal(r.headers['x-content-type-options'], 'nosniff');
        if (status === 405) assert.equal(r.headers.allow, 'GET, HEAD');
        if (want.type) assert.equal(r.headers['content-type'], want.type);
        if (want.body !== undefined) assert.equal(r.body, want.body);
        if (status !== 200) assert.doesNotMatch(r.body, /secret/);
        const after = await raw(port, 'GET /app.js HTTP/1.1');
        assert.equal(after.status, 200, 'the server stopped serving');
      });
  } finally {
    server.close();
    rmSync(top, { recursive: true, force: true });
  }
});

// What the pages need, and no more: their own scripts and WebAssembly.
test('the pages are sent with a policy that allows only the site itself', async () => {
  const { top, site } = makeSite();
  const { server } = await serve(site);
  try {
    const r = await raw(server.address().port, 'GET / HTTP/1.1');
    const policy = Object.fromEntries(
      r.headers['content-security-policy'].split(';').map((d) => d.trim().split(/\s+/)).map(([k, ...v]) => [k, v.join(' ')]),
    );
    assert.equal(policy['default-src'], "'self'");
    assert.equal(policy['script-src'], "'self' 'wasm-unsafe-eval'");
    assert.equal(policy['object-src'], "'none'");
    assert.equal(policy['base-uri'], "'none'");
  } finally {
    server.close();
    rmSync(top, { recursive: true, force: true });
  }
});
