// The cursor the page draws over the canvas: where the VGA would draw it, in
// the colour of the text under it, blinking at the VGA's rate, while the
// canvas itself stays as it is.
//   node tests/web/cursor_test.mjs SITE_DIR [NAME_FILTER]
import { poll, sleep } from './lib/cdp.mjs';
import { assert, openProgram, runTests, test } from './lib/harness.mjs';

const [siteDir, filter] = process.argv.slice(2);
if (!siteDir) {
  console.error('usage: cursor_test.mjs SITE_DIR [NAME_FILTER]');
  process.exit(2);
}

const CURSOR_HALF_PERIOD_MS = 114; // 8 frames of the VGA's 70 Hz
const BRIGHT_CYAN = [0x55, 0xff, 0xff]; // the answers' colour
const BRIGHT_CYAN_CSS = '#55ffff';

// The cursor's box in the canvas's picture pixels, or null when hidden.
const cursorBox = (page) =>
  page.evaluate(`(() => {
    const c = document.getElementById('cursor');
    if (c.hidden) return null;
    const s = document.getElementById('screen').getBoundingClientRect();
    const r = c.getBoundingClientRect();
    const sx = s.width / 720, sy = s.height / 400;
    return { x: Math.round((r.left - s.left) / sx), y: Math.round((r.top - s.top) / sy),
             w: Math.round(r.width / sx), h: Math.round(r.height / sy),
             colour: c.dataset.colour, halfPeriodMs: Number(c.dataset.halfPeriodMs) };
  })()`);

// The colour at the middle of a screenshot (a PNG as base64), decoded by
// the page.
const middleColour = (page, png) =>
  page.evaluate(`(async () => {
    const bytes = Uint8Array.from(atob('${png}'), (ch) => ch.charCodeAt(0));
    const image = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const c = new OffscreenCanvas(image.width, image.height);
    const g = c.getContext('2d');
    g.drawImage(image, 0, 0);
    return [...g.getImageData(image.width >> 1, image.height >> 1, 1, 1).data.slice(0, 3)];
  })()`);

const fingerprintOfCanvas = (page) =>
  page.evaluate(`(() => {
    const c = document.getElementById('screen');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let h = 0x811c9dc5;
    for (let i = 0; i < d.length; i++) h = Math.imul(h ^ d[i], 0x01000193) >>> 0;
    return h;
  })()`);

const screenShows = (page, text) =>
  page.until(`[...document.querySelectorAll('#screen-text div')].some((r) => r.textContent.includes(${JSON.stringify(text)}))`, { what: text });

// Waits until the cursor's box is `want` (null: hidden); returns the cursor.
async function cursorAt(page, want) {
  let box, got;
  await poll(
    async () => {
      box = await cursorBox(page);
      got = box && JSON.stringify({ x: box.x, y: box.y, w: box.w, h: box.h });
      return String(got) === String(JSON.stringify(want));
    },
    () => `the cursor is at ${got}, not ${JSON.stringify(want)}`,
  );
  return box;
}

// The courier form's first field, an underline in its first cell.
const FIRST_FIELD = { x: 16 * 9, y: 16 + 14, w: 9, h: 2 };

// Each case: the keys, a text the screen then shows, and the cursor's box
// (null: none shows).
const CASES = [
  { name: 'a menu shows no cursor', program: 'apply', keys: [' '], text: 'APPLY F0R Qu0RTEX', box: null },
  { name: "the courier form's first field: an underline in its first cell", program: 'apply', keys: [' ', 'Enter', 'Enter'], text: 'HANDLE', box: FIRST_FIELD },
  { name: 'two letters on, two cells on', program: 'apply', keys: [' ', 'Enter', 'Enter', 'Z', 'e'], text: 'HANDLE: Ze', box: { x: 18 * 9, y: 16 + 14, w: 9, h: 2 } },
  { name: 'relinfo shows no cursor', program: 'relinfo', keys: [], text: 'RELEASE iNF0', box: null },
];

for (const c of CASES)
  test(`cursor: ${c.name}`, async () => {
    const page = await openProgram(c.program);
    for (const k of c.keys) await page.press(k, { shift: k !== k.toLowerCase() });
    await screenShows(page, c.text);
    const box = await cursorAt(page, c.box);
    if (!box) return;
    assert(box.halfPeriodMs === CURSOR_HALF_PERIOD_MS, `it blinks every ${box.halfPeriodMs} ms`);
    assert(box.colour === BRIGHT_CYAN_CSS, `its colour is ${box.colour}`);
  });

test('cursor: none is left once the program has ended', async () => {
  const page = await openProgram('apply');
  // Leaving from the main menu: the farewell screen shows the cursor, then the program ends.
  for (const k of [' ', 'Escape']) await page.press(k);
  await page.until("!document.getElementById('cursor').hidden", { what: 'the farewell cursor' });
  await page.until('qtxPage.ended()', { what: 'the end' });
  assert(await page.evaluate("document.getElementById('cursor').hidden && document.getElementById('cursor').dataset.colour === ''"),
    'the cursor still shows after the end');
});

// A browser whose workers cannot draw blinks the cursor on the page's thread.
const NO_OFFSCREEN_CANVAS = 'delete HTMLCanvasElement.prototype.transferControlToOffscreen;';

for (const { how, beforeLoad, handedOver } of [
  { how: 'from its worker', beforeLoad: null, handedOver: true },
  { how: "on the page's thread", beforeLoad: NO_OFFSCREEN_CANVAS, handedOver: false },
])
  test(`cursor: it blinks ${how} while the canvas stays the same`, async () => {
    const page = await openProgram('apply', { beforeLoad });
    for (const k of [' ', 'Enter', 'Enter']) await page.press(k);
    // The form drawn, the program waits in its first field.
    await screenShows(page, 'HANDLE');
    await cursorAt(page, FIRST_FIELD);
    // A canvas handed to a worker has no context left for the page.
    const given = await page.evaluate("(() => { try { document.getElementById('cursor').getContext('2d'); return false; } catch { return true; } })()");
    assert(given === handedOver, given ? 'the cursor was handed to a worker' : 'the cursor stayed with the page');
    const r = await page.evaluate("document.getElementById('cursor').getBoundingClientRect().toJSON()");
    const canvasBefore = await fingerprintOfCanvas(page);
    const seen = new Set();
    for (let i = 0; i < 12; i++) {
      const { data } = await page.send('Page.captureScreenshot', { format: 'png', clip: { x: r.x, y: r.y, width: r.width, height: r.height, scale: 1 } });
      seen.add(data);
      await sleep(CURSOR_HALF_PERIOD_MS / 2); // shots closer than a phase lasts, over several phases
    }
    assert(seen.size === 2, `${seen.size} different looks of the cursor's place in 12 shots`);
    const colours = await Promise.all([...seen].map((png) => middleColour(page, png)));
    const lit = colours.filter((c) => JSON.stringify(c) === JSON.stringify(BRIGHT_CYAN));
    assert(lit.length === 1, `the looks have the colours ${JSON.stringify(colours)}`);
    assert((await fingerprintOfCanvas(page)) === canvasBefore, 'the canvas changed while the cursor blinked');
  });

await runTests({ siteDir, filter });
