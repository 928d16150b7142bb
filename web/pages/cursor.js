// The program's cursor, drawn over its canvas as a two-frame animated image
// that the browser blinks by itself: at each blink only the cursor's few
// pixels change on the page, and neither the program nor the canvas wakes.
'use strict';

(function () {
  const PICTURE_WIDTH = 720; // the canvas's picture, in its own pixels
  const PICTURE_HEIGHT = 400;

  const canvas = document.getElementById('screen');
  const cursor = document.createElement('img');
  cursor.id = 'cursor';
  cursor.alt = '';
  cursor.setAttribute('aria-hidden', 'true');
  cursor.hidden = true;
  document.body.append(cursor);
  let box = null; // in picture pixels

  // ------------------------------------------------------------ the image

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
  const be32 = (n) => [(n >>> 24) & 0xff, (n >>> 16) & 0xff, (n >>> 8) & 0xff, n & 0xff];
  const be16 = (n) => [(n >>> 8) & 0xff, n & 0xff];
  function chunk(type, data) {
    const body = [...type].map((ch) => ch.charCodeAt(0)).concat(data);
    return [...be32(data.length), ...body, ...be32(crc32(body))];
  }
  // One pixel, filter byte first, as an uncompressed zlib stream.
  function pixelStream(rgba) {
    const raw = [0, ...rgba];
    let a = 1, b = 0;
    for (const x of raw) {
      a = (a + x) % 65521;
      b = (b + a) % 65521;
    }
    return [0x78, 0x01, 0x01, ...[raw.length, 0, ~raw.length & 0xff, 0xff], ...raw, ...be32(((b << 16) | a) >>> 0)];
  }
  // The frame control of frame `seq`: the whole 1 x 1 image for
  // `delayNum`/`delayDen` seconds, replacing what was there.
  const frameControl = (seq, delayNum, delayDen) =>
    chunk('fcTL', [...be32(seq), ...be32(1), ...be32(1), ...be32(0), ...be32(0), ...be16(delayNum), ...be16(delayDen), 0, 0]);

  // The cursor's colour, then nothing, each for half the period, for ever.
  const images = new Map();
  function blinkingPixel(rgb, halfMsNum, halfMsDen) {
    const key = `${rgb}/${halfMsNum}/${halfMsDen}`;
    if (!images.has(key)) {
      const png = [
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a,
        ...chunk('IHDR', [...be32(1), ...be32(1), 8, 6, 0, 0, 0]),
        ...chunk('acTL', [...be32(2), ...be32(0)]),
        ...frameControl(0, halfMsNum, halfMsDen),
        ...chunk('IDAT', pixelStream([(rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff, 0xff])),
        ...frameControl(1, halfMsNum, halfMsDen),
        ...chunk('fdAT', [...be32(2), ...pixelStream([0, 0, 0, 0])]),
        ...chunk('IEND', []),
      ];
      images.set(key, `data:image/png;base64,${btoa(String.fromCharCode(...png))}`);
    }
    return images.get(key);
  }

  // ------------------------------------------------------------ its place

  // Over the canvas wherever the page puts and scales it.
  function place() {
    if (!box) return;
    const r = canvas.getBoundingClientRect();
    const sx = r.width / PICTURE_WIDTH;
    const sy = r.height / PICTURE_HEIGHT;
    cursor.style.left = `${r.left + window.scrollX + box.x * sx}px`;
    cursor.style.top = `${r.top + window.scrollY + box.y * sy}px`;
    cursor.style.width = `${box.w * sx}px`;
    cursor.style.height = `${box.h * sy}px`;
  }
  // The canvas's size and the window's are watched; a layout that moves the
  // canvas by other means calls qtxCursor.place().
  new ResizeObserver(place).observe(canvas);
  window.addEventListener('resize', place);

  // x, y, w, h: the cursor in picture pixels (w 0: none); its colour as
  // 0xRRGGBB; it shows for `halfPeriodMs`, then hides as long.
  function show(x, y, w, h, rgb, halfPeriodMs) {
    box = w > 0 ? { x, y, w, h } : null;
    cursor.hidden = !box;
    if (!box) return;
    const src = blinkingPixel(rgb, halfPeriodMs, 1000);
    if (cursor.src !== src) cursor.src = src;
    place();
  }

  window.qtxCursor = { show, place, hide: () => show(0, 0, 0, 0, 0, 1) };
})();
