// The site's large icons from the desktop's: a 512 px one, the 256 px icon
// doubled pixel for pixel, and a maskable one (a launcher may cut it to any
// shape): the 64 px icon five times as large on an opaque square, inside the
// middle circle that every shape keeps.
//   node web/icons.mjs ICON_256.png ICON_64.png OUT_512.png OUT_MASKABLE.png
import { readFileSync, writeFileSync } from 'node:fs';
import { deflateSync, inflateSync } from 'node:zlib';

const SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
const SIZE = 512;
const BACKGROUND = [0, 0, 0, 255]; // the site's own background

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

// An 8-bit RGBA PNG, not interlaced: what the desktop's icons are.
function readPng(path) {
  const file = readFileSync(path);
  if (!file.subarray(0, 8).equals(SIGNATURE)) throw new Error(`${path} is no PNG`);
  let width = 0, height = 0;
  const data = [];
  for (let at = 8; at < file.length; ) {
    const length = file.readUInt32BE(at);
    const type = file.toString('latin1', at + 4, at + 8);
    const body = file.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 6 || body[12] !== 0) throw new Error(`${path}: not 8-bit RGBA without interlace`);
    } else if (type === 'IDAT') data.push(body);
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * 4;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= 4 ? pixels[y * stride + x - 4] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= 4 && y > 0 ? pixels[(y - 1) * stride + x - 4] : 0;
      const p = a + b - c;
      const paeth = Math.abs(p - a) <= Math.abs(p - b) && Math.abs(p - a) <= Math.abs(p - c) ? a : Math.abs(p - b) <= Math.abs(p - c) ? b : c;
      const predictor = [0, a, b, (a + b) >> 1, paeth][filter];
      if (predictor === undefined) throw new Error(`${path}: filter ${filter}`);
      pixels[y * stride + x] = (line[x] + predictor) & 0xff;
    }
  }
  return { width, height, pixels };
}

function writePng(path, { width, height, pixels }) {
  const chunk = (type, body) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(body.length, 0);
    head.write(type, 4, 'latin1');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])));
    return Buffer.concat([head, body, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);
  const raw = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; y++) pixels.copy(raw, y * (width * 4 + 1) + 1, y * width * 4, (y + 1) * width * 4);
  writeFileSync(path, Buffer.concat([SIGNATURE, chunk('IHDR', header), chunk('IDAT', deflateSync(raw, { level: 9 })), chunk('IEND', Buffer.alloc(0))]));
}

// `icon` scaled by the whole number `k`, centred on a square of `size`,
// over `background` (null: transparent).
function placed(icon, k, size, background) {
  const pixels = Buffer.alloc(size * size * 4);
  if (background) for (let i = 0; i < pixels.length; i += 4) pixels.set(background, i);
  const offset = (size - icon.width * k) >> 1;
  for (let y = 0; y < icon.height * k; y++)
    for (let x = 0; x < icon.width * k; x++) {
      const from = (Math.floor(y / k) * icon.width + Math.floor(x / k)) * 4;
      const to = ((y + offset) * size + x + offset) * 4;
      const alpha = icon.pixels[from + 3] / 255;
      for (let c = 0; c < 3; c++) {
        const under = background ? background[c] : 0;
        pixels[to + c] = background ? Math.round(icon.pixels[from + c] * alpha + under * (1 - alpha)) : icon.pixels[from + c];
      }
      pixels[to + 3] = background ? 255 : icon.pixels[from + 3];
    }
  return { width: size, height: size, pixels };
}

const [icon256, icon64, out512, outMaskable] = process.argv.slice(2);
if (!outMaskable) {
  console.error("usage: node web/icons.mjs ICON_256.png ICON_64.png OUT_512.png OUT_MASKABLE.png");
  process.exit(2);
}
writePng(out512, placed(readPng(icon256), 2, SIZE, null));
writePng(outMaskable, placed(readPng(icon64), 5, SIZE, BACKGROUND));
