// What a screen reader gets of the pages, read from the browser's
// accessibility tree: the screen's rows as text, and the announcement of the
// lit menu item, the question being answered, and the bottom row.
//   node tests/web/screen_reader_test.mjs SITE_DIR [NAME_FILTER]
import { sleep } from './lib/cdp.mjs';
import { assert, runTests, test } from './lib/harness.mjs';

const [siteDir, filter] = process.argv.slice(2);
if (!siteDir) {
  console.error('usage: screen_reader_test.mjs SITE_DIR [NAME_FILTER]');
  process.exit(2);
}

// The rows of the screen text region, the live region's words, and the
// focused application's name, as the accessibility tree holds them.
async function heard(page) {
  const { nodes } = await page.send('Accessibility.getFullAXTree');
  const byId = new Map(nodes.map((n) => [n.nodeId, n]));
  const under = (root) => {
    const texts = [];
    const walk = (n) => {
      if (n.role?.value === 'StaticText') texts.push(n.name.value);
      for (const c of n.childIds || []) if (byId.has(c)) walk(byId.get(c));
    };
    if (root) walk(root);
    return texts;
  };
  const region = nodes.find((n) => n.role?.value === 'region' && n.name?.value === 'the screen as text');
  const live = nodes.find((n) => (n.properties || []).some((p) => p.name === 'live' && p.value.value === 'polite'));
  const app = nodes.find((n) => n.role?.value === 'application');
  return { rows: under(region), news: under(live).join(' '), app: app && app.name.value, appFocused: app && (app.properties || []).some((p) => p.name === 'focused' && p.value.value) };
}

async function untilHeard(page, what, check, timeoutMs = 8000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const h = await heard(page);
    if (check(h)) return h;
    if (Date.now() > end) throw new Error(`${what}: the reader got ${JSON.stringify({ news: h.news, rows: h.rows.slice(0, 30) })}`);
    await sleep(50);
  }
}

async function openProgram(context, program, options) {
  const page = await context.open(options);
  await page.send('Accessibility.enable');
  await page.goto(context.site.url + program + '.html');
  await page.until('window.qtxPage && qtxPage.running()', { what: `${program} to run` });
  return page;
}

async function type(page, keys) {
  for (const k of keys) {
    await page.press(k, { shift: k.length === 1 && k !== k.toLowerCase() });
    await sleep(20);
  }
}

const enters = (n) => Array(n).fill('Enter');
const ROLE_MENU = [' ', 'Enter'];
// The courier form with every answer left empty, up to its save question.
const COURIER_TO_SAVE = [...ROLE_MENU, 'Enter', ...enters(8), 'n', ...enters(6)];
const SAVE_QUESTION = 'SAVE APPLY F0RM (Y/N)?';

// Each step: keys pressed, then what the announcement must be.
const CASES = [
  {
    name: 'the main menu: the lit item, and the next one after Down',
    steps: [
      [[' '], 'APPLY F0R Qu0RTEX'],
      [['ArrowDown'], 'iNF0 AB0UT Qu0RTEX'],
      [['ArrowDown', 'ArrowDown'], 'APPLY F0R Qu0RTEX'],
    ],
  },
  {
    name: 'the role menu: the lit role',
    steps: [
      [ROLE_MENU, 'C0URiER'],
      [['ArrowUp'], 'DiST SiTE'],
    ],
  },
  {
    name: 'the courier form: each question with what has been typed so far',
    steps: [
      [[...ROLE_MENU, 'Enter'], 'HANDLE:'],
      [['Z', 'e', 'r', 'x'], 'HANDLE: Zerx'],
      [['Backspace', 'o'], 'HANDLE: Zero'],
      [['Enter'], 'AFFiLZ:'],
      [['Q', 'T', 'X', 'Enter', 'Enter', '2'], 'AGE: 2'],
      [['3', 'M'], 'ADDREZZ: M'],
      [['Enter'], 'ADDREZZ:'],
      [['Enter', 'Enter', 'Enter'], 'D0 Y0U HAVE A BBS:'],
      [['n'], 'M0DEM TYPE AND SPEED:'],
    ],
  },
  {
    name: 'the save question and its answer',
    steps: [
      [COURIER_TO_SAVE, SAVE_QUESTION],
      [['n'], `${SAVE_QUESTION} N0PE`],
    ],
  },
  {
    name: 'a failed save: the message on the bottom row',
    beforeLoad: "URL.createObjectURL = () => { throw new Error('downloads are off'); };",
    steps: [
      [COURIER_TO_SAVE, SAVE_QUESTION],
      [['y'], /SAVE FAiLED/],
    ],
  },
];

for (const c of CASES)
  test(`screen reader: ${c.name}`, async (context) => {
    const page = await openProgram(context, 'apply', { beforeLoad: c.beforeLoad });
    for (const [keys, want] of c.steps) {
      await type(page, keys);
      const matches = (news) => (want instanceof RegExp ? want.test(news) : news === want);
      await untilHeard(page, `after ${keys.join(' ')}`, (h) => matches(h.news));
    }
  });

test('screen reader: the menu rows as text, box drawing and dots as they are, the keys still the program\'s', async (context) => {
  const page = await openProgram(context, 'apply');
  await type(page, [' ']);
  const h = await untilHeard(page, 'the main menu', (x) => x.rows.some((r) => r.includes('[APPLY·F0R·Qu0RTEX]')));
  for (const item of ['[iNF0·AB0UT·Qu0RTEX]', '[EXiT·THE·REKRUiT-MASTA]', '▄▀▀▀▀▀▄', '████▓'])
    assert(h.rows.some((r) => r.includes(item)), `no row holds ${item}`);
  assert(h.app.includes('The keys go to the program') && h.appFocused, `the application: ${h.app}`);
  // The text is for the reader only: the canvas is what is seen, everywhere.
  const onTop = await page.evaluate(`(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    const hits = [];
    for (let x = r.left + 1; x < r.right; x += r.width / 16)
      for (let y = r.top + 1; y < r.bottom; y += r.height / 16) hits.push(document.elementFromPoint(x, y).id);
    return [...new Set(hits)];
  })()`);
  assert(onTop.join() === 'screen', `over the canvas: ${onTop}`);
});

const FIRST_ROW = 'NAME     : Qu0RTEX RELEASE iNF0 #11';
test('screen reader: relinfo\'s rows follow its scrolling', async (context) => {
  const page = await openProgram(context, 'relinfo');
  const first = await untilHeard(page, 'the first rows', (h) => h.rows.some((r) => r.includes(FIRST_ROW)));
  assert(first.rows.some((r) => r.includes('[ESC]·EXiT')), 'no bottom row');
  await type(page, ['End']);
  await untilHeard(page, 'the last rows', (h) => !h.rows.some((r) => r.includes(FIRST_ROW)) && h.rows.some((r) => r.includes('[ESC]·EXiT')));
  await type(page, ['Home']);
  await untilHeard(page, 'the first rows again', (h) => h.rows.some((r) => r.includes(FIRST_ROW)));
});

await runTests({ siteDir, filter });
