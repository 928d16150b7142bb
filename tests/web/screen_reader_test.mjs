// What a screen reader hears of the pages: every announcement of the live
// region in order, from its first words, checked against a table of what a
// listener must hear at each step; and what the accessibility tree holds for
// reading the screen line by line.
//   node tests/web/screen_reader_test.mjs SITE_DIR [NAME_FILTER] [--print]
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { assert, downloadsOf, runTests, test, typeKeys } from './lib/harness.mjs';

const args = process.argv.slice(2);
const print = args.includes('--print'); // the transcript, for the record
const [siteDir, filter] = args.filter((a) => a !== '--print');
if (!siteDir) {
  console.error('usage: screen_reader_test.mjs SITE_DIR [NAME_FILTER] [--print]');
  process.exit(2);
}

// Every announcement as the live region receives it, from before the page's
// own scripts run.
const RECORD = `window.heard = [];
  new MutationObserver((changes) => { for (const c of changes) for (const n of c.addedNodes)
    if (n.parentElement && n.parentElement.getAttribute('aria-live')) heard.push(n.textContent); })
  .observe(document, { childList: true, subtree: true });`;

async function openProgram(context, program, beforeLoad = '') {
  const page = await context.open({ beforeLoad: RECORD + beforeLoad });
  await page.send('Accessibility.enable');
  await page.goto(context.site.url + program + '.html');
  await page.until('window.qtxPage && qtxPage.running()', { what: `${program} to run` });
  return page;
}

// The accessibility tree as a reader gets it: the screen text region's
// images and texts, the live region, the focused application.
async function tree(page) {
  const { nodes } = await page.send('Accessibility.getFullAXTree');
  const byId = new Map(nodes.map((n) => [n.nodeId, n]));
  const prop = (n, name) => (n.properties || []).find((p) => p.name === name)?.value.value;
  const region = nodes.find((n) => n.role?.value === 'region' && n.name?.value === 'the screen as text');
  const read = [];
  const walk = (n) => {
    if (n.role?.value === 'image') read.push(`[image: ${n.name.value}]`);
    else if (n.role?.value === 'StaticText') read.push(n.name.value);
    else for (const c of n.childIds || []) if (byId.has(c)) walk(byId.get(c));
  };
  if (region) walk(region);
  const app = nodes.find((n) => n.role?.value === 'application');
  return {
    read,
    live: nodes.some((n) => prop(n, 'live') === 'polite'),
    app: app?.name.value || '',
    appFocused: !!(app && prop(app, 'focused')),
  };
}

// Runs the steps of a transcript: each step's keys, then exactly the
// announcements that must follow them, no more and no other, in order.
async function transcript(page, steps, name) {
  let from = page.heardSoFar || 0;
  for (const { keys = [], hear, until, together } of steps) {
    // A burst: every key in one go, however loaded the machine.
    if (together) await page.evaluate(`${JSON.stringify(keys)}.forEach((k) => (k.length === 1 ? qtxPage.typeText(k) : qtxPage.pressKey(k)))`);
    else await typeKeys(page, keys);
    // Steps that must be silent wait for the screen to show the keys.
    if (until) await page.until(`[...document.querySelectorAll('#screen-text div')].some((d) => d.textContent.includes(${JSON.stringify(until)}))`, { what: until });
    const got = await page.until(`heard.length >= ${from + hear.length} && qtxScreenText.settled() && heard.slice(${from})`, {
      what: `after ${keys.join(' ') || 'the load'}: ${JSON.stringify(hear)}`,
    });
    if (print) for (const h of got) console.log(`      ${name} | ${keys.join(' ') || '(load)'} | ${h}`);
    assert(JSON.stringify(got) === JSON.stringify(hear), `after ${keys.join(' ') || 'the load'}: heard ${JSON.stringify(got)}, not ${JSON.stringify(hear)}`);
    from += hear.length;
  }
  page.heardSoFar = from;
}

const BANNER = 'DOS/4GW Protected Mode Run-time Version 1.97 Copyright (C) 1993-1995 Qu0RTEX Extender Works. All rights kept.';
const OPENING = 'apply: the opening picture. ENTERING THE Qu0RTEX REKRUiT-MASTA. Press any key to go on.';
const SAVE_QUESTION = 'SAVE APPLY F0RM (Y/N)?';

// The courier form through the menus, each question once as the cursor
// comes to it, the typing left to the reader's echo.
const COURIER = [
  { hear: [BANNER, OPENING] },
  { keys: [' '], hear: ['main menu: APPLY F0R Qu0RTEX, 1 of 3'] },
  { keys: ['ArrowDown'], hear: ['iNF0 AB0UT Qu0RTEX, 2 of 3'] },
  { keys: ['ArrowDown'], hear: ['EXiT THE REKRUiT-MASTA, 3 of 3'] },
  { keys: ['ArrowDown'], hear: ['APPLY F0R Qu0RTEX, 1 of 3'] }, // round from the last
  { keys: ['ArrowUp'], hear: ['EXiT THE REKRUiT-MASTA, 3 of 3'] }, // and back from the first
  { keys: ['ArrowUp', 'ArrowUp'], together: true, hear: ['APPLY F0R Qu0RTEX, 1 of 3'] }, // a burst: its end alone
  { keys: ['Enter'], hear: ['role menu: C0URiER, 1 of 6'] },
  { keys: ['ArrowUp'], hear: ['DiST SiTE, 6 of 6'] },
  { keys: ['ArrowDown'], hear: ['C0URiER, 1 of 6'] },
  { keys: ['Enter'], hear: ['HANDLE:'] },
  { keys: ['Z', 'e', 'r', 'x', 'Backspace', 'o'], until: 'Zero', hear: [] },
  { keys: ['Enter'], hear: ['AFFiLZ:'] },
  // A bracket typed is an answer's character, not the field's end.
  { keys: ['Q', ']', 'X'], until: 'AFFiLZ: Q X', hear: [] },
  { keys: ['Enter'], hear: ['REAL NAME:'] },
  { keys: ['Enter'], hear: ['AGE:'] },
  { keys: ['2', '3'], hear: ['ADDREZZ:'] }, // a full field goes on by itself
  { keys: ['Enter'], hear: ['ADDREZZ:'] },
  { keys: ['Enter'], hear: ['ADDREZZ:'] },
  { keys: ['Enter'], hear: ['PH0NE NUMBA:'] },
  { keys: ['Enter'], hear: ['D0 Y0U HAVE A BBS:'] },
  { keys: ['y'], hear: ['Y. B0ARD PR0G (PCB,0BV²):'] },
  { keys: ['Enter'], hear: ['NAME 0F Y0UR B0ARD:'] },
  { keys: ['Enter'], hear: ['NUMBA:'] },
  // Across the fixed characters of one field: still the same field.
  { keys: ['5', '5', '5', '1', '2', '3', '4'], until: '+555-123-4', hear: [] },
  { keys: ['Enter'], hear: ['N0DEZ:'] },
  { keys: ['Enter'], hear: ['KiNDA BBS:'] },
  { keys: ['Enter'], hear: ['M0DEM TYPE AND SPEED:'] },
  { keys: ['Enter'], hear: ['H0URS Y0U CALL IN A WEEK:'] },
  { keys: ['Enter'], hear: ["THREE BBS'S Y0U CALL + NUMBA:"] },
  { keys: ['Enter'], hear: ["THREE BBS'S Y0U CALL + NUMBA:"] },
  { keys: ['Enter'], hear: ["THREE BBS'S Y0U CALL + NUMBA:"] },
  { keys: ['Enter'], hear: ['MAKE LD CALLS:'] },
  { keys: ['n'], hear: [`n. ${SAVE_QUESTION}`] },
  { keys: ['y'], hear: ['YEP. COURIER.QTX downloaded.', 'role menu: C0URiER, 1 of 6'] },
];

test('screen reader: the opening, both menus and the courier form, typed, split, answered and saved', async (context) => {
  const page = await openProgram(context, 'apply');
  const folder = mkdtempSync(join(tmpdir(), 'qtx-downloads-'));
  try {
    await downloadsOf(page, folder);
    await transcript(page, COURIER.slice(0, 1), 'apply');
    const opening = await tree(page);
    assert(opening.read.includes('[image: picture, 23 rows of block art]'), `the opening's picture: ${opening.read}`);
    assert(opening.read.includes('ENTERING THE Qu0RTEX REKRUiT-MASTA'), `the opening's words: ${opening.read}`);
    assert(opening.live && opening.appFocused && opening.app.startsWith('apply: Qu0RTEX Application Form.'), `the application: ${opening.app}`);
    await transcript(page, COURIER.slice(1, 2), 'apply');
    const menu = await tree(page);
    for (const line of ['APPLY F0R Qu0RTEX', 'iNF0 AB0UT Qu0RTEX', '↑|↓ SCR0LL UP|D0WN F1-F10 CHANGE MUSAK ENTER SELECT ESC EXiT'])
      assert(menu.read.includes(line), `the main menu's lines lack "${line}": ${JSON.stringify(menu.read)}`);
    assert(!menu.read.some((l) => /[\u2580-\u259f\u00b7]/.test(l)), `block art or dots read as text: ${menu.read}`);
    const split = COURIER.findIndex((s) => s.until === '+555-123-4') + 1;
    await transcript(page, COURIER.slice(2, split), 'apply');
    const form = await tree(page);
    assert(form.read.includes('NUMBA: +555-123-4'), `the split field's line: ${JSON.stringify(form.read)}`);
    await transcript(page, COURIER.slice(split), 'apply');
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

const TO_SAVE = ['Enter', ...Array(8).fill('Enter'), 'n', ...Array(6).fill('Enter')];
const SAVES = [
  { name: 'a form not saved', answer: 'n', hear: ['N0PE', 'role menu: C0URiER, 1 of 6'] },
  {
    name: 'a save the browser refused',
    beforeLoad: "URL.createObjectURL = () => { throw new Error('downloads are off'); };",
    answer: 'y',
    hear: ['YEP', "SAVE FAiLED: CAN'T WRiTE FiLE", 'role menu: C0URiER, 1 of 6'],
  },
];
for (const c of SAVES)
  test(`screen reader: ${c.name}`, async (context) => {
    const page = await openProgram(context, 'apply', c.beforeLoad);
    await transcript(page, [
      { hear: [BANNER, OPENING] },
      { keys: [' '], hear: ['main menu: APPLY F0R Qu0RTEX, 1 of 3'] },
      { keys: ['Enter'], hear: ['role menu: C0URiER, 1 of 6'] },
      // Typed ahead of the screen: only where it stops is said.
      { keys: TO_SAVE, together: true, hear: [SAVE_QUESTION] },
      { keys: [c.answer], hear: c.hear },
    ], c.name);
  });

// relinfo: the row a step brings into view, the first and last of a page.
const RELINFO = [
  { hear: ['R E L E A S E i N F 0 … ↑|↓ SCR0LL UP|D0WN ESC EXiT'] },
  { keys: ['ArrowDown'], hear: ['Welcome to the eleventh release information of Qu0RTEX, the spring issue.'] },
  { keys: ['ArrowDown'], hear: ['blank'] },
  { keys: ['ArrowDown'], hear: ['Two new members joined: Netrunner and Pingworm spread our releases on the'] },
  { keys: ['ArrowUp'], hear: ['blank'] }, // the row that came in at the top
  { keys: ['PageDown'], hear: ['Two new members joined: Netrunner and Pingworm spread our releases on the … H0L0GRAM C0DER/WRiTER'] },
  { keys: ['End'], hear: ["QTX-PACK.ZiP EXE THE BiG C0MPiLATi0N 0F 0UR FiRST YEAR … That's all for this time. Stay tuned for the next info! - SPiNDRiFT QTX"] },
  { keys: ['ArrowDown'], until: 'SPiNDRiFT', hear: [] }, // at the end: nothing moves
  { keys: ['ArrowUp'], hear: ['QTX-DM05.ZiP EXE DiSKMAG iSSUE #5 (ZER0PAGE) o7/o3/97'] },
  { keys: ['Home'], hear: ['R E L E A S E i N F 0 … G R 0 U P N E W S'] },
];

test('screen reader: relinfo says the rows its scrolling brings into view', async (context) => {
  const page = await openProgram(context, 'relinfo');
  await transcript(page, RELINFO, 'relinfo');
  const t = await tree(page);
  assert(t.read.includes('[image: picture, 6 rows of block art]'), `the logo: ${t.read}`);
});

await runTests({ siteDir, filter });
