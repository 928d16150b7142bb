// The cursor the page draws over the canvas: where the VGA would draw it, in
// the colour of the text under it, blinking at the VGA's rate, while the
// canvas itself stays as it is.
//   node tests/web/cursor_test.mjs SITE_DIR [NAME_FILTER]
import { inflateSync } from 'node:zlib';
import { sleep } from './lib/cdp.mjs';
import { assert, runTests, test } from './lib/harness.mjs';

const [siteDir, filter] = process.argv.slice(2);
if (!siteDir) {
  console.error('usage: cursor_test.mjs SITE_DIR [NAME_FILTER]');
  process.exit(2);
}

const CURSOR_HALF_PERIOD_MS = 114; // 8 frames of the VGA's 70 Hz
const BRIGHT_CYAN = [0x55, 0xff, 0xff]; // the answers' colour

async function openProgram(context, program) {
  const page = await context.open();
  await page.goto(context.site.url + program + '.html');
  await page.until('window.qtxPage && qtxPage.running()', { what: `${program} to run` });
  return page;
}

// The cursor's box in the canvas's picture pixels, or null when hidden.
const cursorBox = (page) =>
  page.evaluate(`(() => {
    const c = document.getElementById('cursor');
    if (c.hidden) return null;
    const s = document.getElementById('screen').getBoundingClientRect();
    const r = c.getBoundingClientRect();
    const sx = s.width / 720, sy = s.height / 400;
    return { x: Math.round((r.left - s.left) / sx), y: Math.round((r.top - s.top) / sy),
             w: Math.round(r.width / sx), h: Math.round(r.height / sy), src: c.src };
  })()`);

// The frames of an animated PNG: each frame's delay in ms and its RGBA pixels.
function apngFrames(dataUrl) {
  const png = Buffer.from(dataUrl.split(',')[1], 'base64');
  const frames = [];
  for (let at = 8; at < png.length; ) {
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    const data = png.subarray(at + 8, at + 8 + length);
    if (type === 'fcTL') frames.push({ delayMs: (1000 * data.readUInt16BE(20)) / data.readUInt16BE(22) });
    if (type === 'IDAT') frames.at(-1).rgba = [...inflateSync(data).subarray(1)];
    if (type === 'fdAT') frames.at(-1).rgba = [...inflateSync(data.subarray(4)).subarray(1)];
    at += 12 + length;
  }
  return frames;
}

const fingerprintOfCanvas = (page) =>
  page.evaluate(`(() => {
    const c = document.getElementById('screen');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let h = 0x811c9dc5;
    for (let i = 0; i < d.length; i++) h = Math.imul(h ^ d[i], 0x01000193) >>> 0;
    return h;
  })()`);

// Each case: the keys, a text the screen then shows, and the cursor's box
// (null: none shows).
const CASES = [
  { name: 'a menu shows no cursor', program: 'apply', keys: [' '], text: '[APPLY·F0R·Qu0RTEX]', box: null },
  { name: "the courier form's first field: an underline in its first cell", program: 'apply', keys: [' ', 'Enter', 'Enter'], text: 'HANDLE', box: { x: 16 * 9, y: 16 + 14, w: 9, h: 2 } },
  { name: 'two letters on, two cells on', program: 'apply', keys: [' ', 'Enter', 'Enter', 'Z', 'e'], text: '[Ze', box: { x: 18 * 9, y: 16 + 14, w: 9, h: 2 } },
  { name: 'relinfo shows no cursor', program: 'relinfo', keys: [], text: 'RELEASE iNF0', box: null },
];

for (const c of CASES)
  test(`cursor: ${c.name}`, async (context) => {
    const page = await openProgram(context, c.program);
    for (const k of c.keys) await page.press(k, { shift: k !== k.toLowerCase() });
    await page.until(`[...document.querySelectorAll('#screen-text div')].some((r) => r.textContent.includes(${JSON.stringify(c.text)}))`, { what: c.text });
    const want = JSON.stringify(c.box);
    let box, got;
    for (const end = Date.now() + 2000; ; await sleep(50)) {
      box = await cursorBox(page);
      got = box && JSON.stringify({ x: box.x, y: box.y, w: box.w, h: box.h });
      if (String(got) === String(want)) break;
      if (Date.now() > end) throw new Error(`the cursor is at ${got}, not ${want}`);
    }
    if (!box) return;
    const [shown, hidden] = apngFrames(box.src);
    assert(shown.delayMs === CURSOR_HALF_PERIOD_MS && hidden.delayMs === CURSOR_HALF_PERIOD_MS, `delays ${shown.delayMs} / ${hidden.delayMs} ms`);
    assert(JSON.stringify(shown.rgba) === JSON.stringify([...BRIGHT_CYAN, 255]), `shown as ${shown.rgba}`);
    assert(hidden.rgba[3] === 0, `hidden as ${hidden.rgba}`);
  });

test('cursor: it blinks on the page while the canvas stays the same', async (context) => {
  const page = await openProgram(context, 'apply');
  for (const k of [' ', 'Enter', 'Enter']) await page.press(k);
  await page.until("!document.getElementById('cursor').hidden", { what: 'the cursor' });
  await sleep(500);
  const r = await page.evaluate("document.getElementById('cursor').getBoundingClientRect().toJSON()");
  const canvasBefore = await fingerprintOfCanvas(page);
  const seen = new Set();
  for (let i = 0; i < 12; i++) {
    const { data } = await page.send('Page.captureScreenshot', { format: 'png', clip: { x: r.x, y: r.y, width: r.width, height: r.height, scale: 1 } });
    seen.add(data);
    await sleep(CURSOR_HALF_PERIOD_MS / 2);
  }
  assert(seen.size === 2, `${seen.size} different looks of the cursor's place in 12 shots`);
  assert((await fingerprintOfCanvas(page)) === canvasBefore, 'the canvas changed while the cursor blinked');
});

await runTests({ siteDir, filter });
