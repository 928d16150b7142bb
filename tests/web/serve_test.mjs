// The pages' server against requests a hostile client sends: each row of the
// table is one raw request and what must come back; the server must answer
// every one of them and still serve the site afterwards.
//   node --test tests/web/serve_test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, mkdirSync, rmSync, symlinkSync, utimesSync, writeFileSync } from 'node:fs';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { brotliCompressSync, brotliDecompressSync, gunzipSync, gzipSync } from 'node:zlib';
import { CONTENT_SECURITY_POLICY, serve } from '../../web/serve.mjs';
import { PATIENCE_MS } from './lib/cdp.mjs';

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

// The site on a server for `fn(site, port)`; `more(site)` adds to it first.
async function served(fn, more = () => {}) {
  const { top, site } = makeSite();
  more(site);
  const { server } = await serve(site);
  try {
    await fn(site, server.address().port);
  } finally {
    server.close();
    rmSync(top, { recursive: true, force: true });
  }
}

// One request as the client writes it (its request line, and any header
// lines after it), and the status, headers and body back.
function raw(port, head) {
  return new Promise((resolve, reject) => {
    const socket = connect(port, '127.0.0.1');
    const got = [];
    socket.setTimeout(PATIENCE_MS, () => socket.destroy(new Error(`no answer to ${head.split('\r\n')[0]}`)));
    socket.on('data', (d) => got.push(d));
    socket.on('error', reject);
    socket.on('close', () => {
      const all = Buffer.concat(got);
      const end = all.indexOf('\r\n\r\n');
      const [status, ...lines] = all.subarray(0, end < 0 ? all.length : end).toString('latin1').split('\r\n');
      const headers = Object.fromEntries(lines.map((l) => [l.slice(0, l.indexOf(':')).toLowerCase(), l.slice(l.indexOf(':') + 1).trim()]));
      const bytes = end < 0 ? Buffer.alloc(0) : all.subarray(end + 4);
      resolve({ status: Number(status.split(' ')[1]), headers, bytes, body: bytes.toString() });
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
  ['CONNECT 127.0.0.1:1 HTTP/1.1', 405, {}],
  ['FOO /index.html HTTP/1.1', 405, {}],
  ['get /index.html HTTP/1.1', 405, {}],
  // too broken for the parser
  ['GET', 400, {}],
  ['GET / HTTP/1.1\r\nno colon here', 400, {}],
  [`GET /${'a'.repeat(20000)} HTTP/1.1`, 431, {}],
];

test('the server answers each request as a static host should, and keeps serving', (t) =>
  served(async (site, port) => {
    for (const [line, status, want] of CASES)
      await t.test(line.slice(0, 60), async () => {
        const r = await raw(port, line);
        assert.equal(r.status, status);
        assert.equal(r.headers['x-content-type-options'], 'nosniff');
        assert.equal(r.headers['content-security-policy'], CONTENT_SECURITY_POLICY);
        if (status === 405) assert.equal(r.headers.allow, 'GET, HEAD');
        if (want.type) assert.equal(r.headers['content-type'], want.type);
        if (want.body !== undefined) assert.equal(r.body, want.body);
        if (status !== 200) assert.doesNotMatch(r.body, /secret/);
        const after = await raw(port, 'GET /app.js HTTP/1.1');
        assert.equal(after.status, 200, 'the server stopped serving');
      });
  }));

// What the pages need, and no more: their own scripts and WebAssembly.
test('the pages are sent with a policy that allows only the site itself', () =>
  served(async (site, port) => {
    const r = await raw(port, 'GET / HTTP/1.1');
    const policy = Object.fromEntries(
      r.headers['content-security-policy'].split(';').map((d) => d.trim().split(/\s+/)).map(([k, ...v]) => [k, v.join(' ')]),
    );
    assert.equal(policy['default-src'], "'self'");
    assert.equal(policy['script-src'], "'self' 'wasm-unsafe-eval'");
    assert.equal(policy['object-src'], "'none'");
    assert.equal(policy['base-uri'], "'none'");
  }));

// The offline copy revalidates what the page already has: an unchanged file
// is a 304 with no body, a changed one comes in full with a new tag.
test('conditional requests are answered 304 while the file is unchanged', (t) =>
  served(async (site, port) => {
    const first = await raw(port, 'GET /app.js HTTP/1.1');
    const tag = first.headers.etag;
    const since = first.headers['last-modified'];
    assert.match(tag, /^"[^"]+"$/);
    assert.ok(Date.parse(since) > 0, `Last-Modified: ${since}`);
    const earlier = new Date(Date.parse(since) - 60000).toUTCString();
    const later = new Date(Date.parse(since) + 60000).toUTCString();
    const cases = [
      // [header lines, status]
      [`If-None-Match: ${tag}`, 304],
      [`If-None-Match: "other", W/${tag}`, 304],
      ['If-None-Match: *', 304],
      ['If-None-Match: "other"', 200],
      [`If-Modified-Since: ${since}`, 304],
      [`If-Modified-Since: ${later}`, 304],
      [`If-Modified-Since: ${earlier}`, 200],
      ['If-Modified-Since: not a date', 200],
      // the tag decides where both are sent
      [`If-None-Match: "other"\r\nIf-Modified-Since: ${since}`, 200],
    ];
    for (const method of ['GET', 'HEAD'])
      for (const [lines, status] of cases)
        await t.test(`${method} ${lines.replace('\r\n', ', ')}`, async () => {
          const r = await raw(port, `${method} /app.js HTTP/1.1\r\n${lines}`);
          assert.equal(r.status, status);
          assert.equal(r.headers.etag, tag);
          assert.equal(r.headers['content-security-policy'], CONTENT_SECURITY_POLICY);
          assert.equal(r.body, status === 200 && method === 'GET' ? 'ok' : '');
        });

    writeFileSync(join(site, 'app.js'), 'changed');
    utimesSync(join(site, 'app.js'), new Date(), new Date(Date.parse(since) + 120000));
    const changed = await raw(port, `GET /app.js HTTP/1.1\r\nIf-None-Match: ${tag}\r\nIf-Modified-Since: ${since}`);
    assert.equal(changed.status, 200);
    assert.equal(changed.body, 'changed');
    assert.notEqual(changed.headers.etag, tag);
  }));

// Files made beside their original at build time (NAME.br, NAME.gz) are sent
// in place of it to a client that takes their coding.
test('precompressed files are chosen by Accept-Encoding', (t) => {
  const text = 'console.log("compressed");\n'.repeat(20);
  const decode = { gzip: gunzipSync, br: brotliDecompressSync, identity: (b) => b };
  const cases = [
    // [file, Accept-Encoding, coding sent]
    ['both.js', null, 'identity'],
    ['both.js', 'gzip', 'gzip'],
    ['both.js', 'gzip, deflate, br', 'br'],
    ['both.js', 'GZIP', 'gzip'],
    ['both.js', 'x-gzip', 'gzip'],
    ['both.js', 'br;q=0, gzip', 'gzip'],
    ['both.js', 'gzip;q=0.8, br;q=0.3', 'gzip'],
    ['both.js', 'br;q=0.5, gzip;q=0.5', 'br'],
    ['both.js', '*', 'br'],
    ['both.js', '*;q=0, identity', 'identity'],
    ['both.js', 'identity', 'identity'],
    ['both.js', 'deflate', 'identity'],
    ['gz.wasm', 'gzip, br', 'gzip'],
    ['gz.wasm', 'br', 'identity'],
  ];
  const compressed = (site) => {
    writeFileSync(join(site, 'both.js'), text);
    writeFileSync(join(site, 'both.js.gz'), gzipSync(text));
    writeFileSync(join(site, 'both.js.br'), brotliCompressSync(text));
    writeFileSync(join(site, 'gz.wasm'), text);
    writeFileSync(join(site, 'gz.wasm.gz'), gzipSync(text));
    writeFileSync(join(site, 'door.js'), text);
    writeFileSync(join(site, '..', 'outside', 'door.js.gz'), gzipSync('secret'));
    symlinkSync(join(site, '..', 'outside', 'door.js.gz'), join(site, 'door.js.gz'));
  };
  return served(async (site, port) => {
    const tags = new Map();
    for (const [file, accept, coding] of cases)
      await t.test(`${file} for ${accept}`, async () => {
        const r = await raw(port, `GET /${file} HTTP/1.1${accept === null ? '' : `\r\nAccept-Encoding: ${accept}`}`);
        assert.equal(r.status, 200);
        assert.equal(r.headers['content-encoding'], coding === 'identity' ? undefined : coding);
        assert.equal(r.headers['content-type'], file.endsWith('.js') ? 'text/javascript; charset=utf-8' : 'application/wasm');
        assert.equal(r.headers.vary, 'Accept-Encoding');
        assert.equal(Number(r.headers['content-length']), r.bytes.length);
        assert.equal(decode[coding](r.bytes).toString(), text);
        // One tag for each coding of a file, and only for it.
        const key = `${file} ${coding}`;
        for (const [other, tag] of tags)
          if (other.startsWith(`${file} `)) assert.equal(other === key, tag === r.headers.etag, `${key} and ${other}: ${tag}`);
        tags.set(key, r.headers.etag);
        const again = await raw(port, `GET /${file} HTTP/1.1\r\nIf-None-Match: ${r.headers.etag}${accept === null ? '' : `\r\nAccept-Encoding: ${accept}`}`);
        assert.equal(again.status, 304);
        assert.equal(again.headers.vary, 'Accept-Encoding');
      });
    // No compressed copy, or one that leads out of the site: the file itself.
    for (const [file, body] of [['app.js', 'ok'], ['door.js', text]]) {
      const plain = await raw(port, `GET /${file} HTTP/1.1\r\nAccept-Encoding: gzip, br`);
      assert.equal(plain.headers['content-encoding'], undefined);
      assert.equal(plain.headers.vary, undefined);
      assert.equal(plain.body, body);
    }
  }, compressed);
});
