// Writes NAME.br and NAME.gz beside each text and WebAssembly file of a site,
// for servers that send them in its place (web/serve.mjs, nginx's
// gzip_static and brotli_static). Only where they are smaller; a file whose
// copies are newer than it is left alone, and copies whose original is
// gone are removed.
//   node web/precompress.mjs SITE_DIR
import { readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { extname, join } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const COMPRESSIBLE = new Set(['.html', '.js', '.mjs', '.css', '.wasm', '.webmanifest', '.json', '.svg', '.txt']);
const CODINGS = [
  {
    suffix: '.br',
    compress: (bytes) =>
      brotliCompressSync(bytes, {
        params: { [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
      }),
  },
  { suffix: '.gz', compress: (bytes) => gzipSync(bytes, { level: constants.Z_BEST_COMPRESSION }) },
];

const site = process.argv[2];
if (!site || process.argv.length > 3) {
  console.error('usage: node web/precompress.mjs SITE_DIR');
  process.exit(2);
}

const mtime = (path) => {
  try {
    return statSync(path).mtimeMs;
  } catch {
    return -1;
  }
};

function* filesIn(dir) {
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) yield* filesIn(path);
    else if (entry.isFile()) yield path;
  }
}

for (const path of filesIn(site)) {
  const copyOf = CODINGS.find((c) => path.endsWith(c.suffix));
  if (copyOf) {
    if (mtime(path.slice(0, -copyOf.suffix.length)) < 0) rmSync(path);
    continue;
  }
  if (!COMPRESSIBLE.has(extname(path))) continue;
  const made = mtime(path);
  let bytes = null;
  for (const { suffix, compress } of CODINGS) {
    if (mtime(path + suffix) > made) continue;
    bytes ??= readFileSync(path);
    const packed = compress(bytes);
    if (packed.length < bytes.length) writeFileSync(path + suffix, packed);
    else rmSync(path + suffix, { force: true });
  }
}
