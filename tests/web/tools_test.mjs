// The page's own tools: full screen at whole multiples, the music control
// (the song's name, mute, volume; the F-keys still the program's; #song=N),
// the key help from its button and from ?, and the program's text to copy
// and download as UTF-8.
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { assert, downloadsOf, openPage, openProgram, siteUrl, test, typeKeys } from './lib/harness.mjs';

const clickTool = (page, label) =>
  page.evaluate(`(() => { const b = [...document.querySelectorAll('#tools button')].find((b) => b.textContent === ${JSON.stringify(label)});
    if (b) b.click(); return !!b; })()`);

async function clickAt(page, selector) {
  const [x, y] = await page.evaluate(`(() => { const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
    return [r.x + r.width / 2, r.y + r.height / 2]; })()`);
  await page.click(x, y);
}

test('tools: full screen on a 1080p screen shows 1440 x 1080, and back', async () => {
  const page = await openProgram('apply', { width: 1920, height: 1080 });
  const size = () => page.evaluate("(() => { const r = document.getElementById('screen').getBoundingClientRect(); return r.width + ' x ' + r.height; })()");
  assert((await size()) === '960 x 720' || (await size()) === '720 x 540', `in the window: ${await size()}`);
  const before = await size();
  // A click, as the browser wants a gesture for full screen.
  await clickAt(page, '#tools button');
  await page.until("document.body.classList.contains('whole')", { what: 'full screen' });
  await page.until(`(() => { const r = document.getElementById('screen').getBoundingClientRect(); return r.width === 1440 && r.height === 1080; })()`,
    { what: `1440 x 1080 full screen, not ${await size()}` });
  await clickAt(page, '#tools button');
  await page.until(`!document.body.classList.contains('whole')`, { what: 'back from full screen' });
  assert((await size()) === before, `back in the window: ${await size()}`);
});

test('tools: the music control names the song, mutes and sets the volume; F-keys and #song=N choose the song', async (context) => {
  const page = await openPage({});
  await page.goto(siteUrl() + 'apply.html#song=4');
  await page.until('window.qtxPage && qtxPage.running()');
  await typeKeys(page, [' ']); // the first key lets the music start
  await page.until("document.getElementById('song-name').textContent === '\u266a 4 wvbombe'", { what: 'the song the address asks for' });
  const gain = () => page.evaluate('qtxMusic && document.querySelector("#music input").value + " " + document.querySelector("#music button").getAttribute("aria-pressed")');
  await typeKeys(page, ['F2']);
  await page.until("document.getElementById('song-name').textContent === '\u266a 2 trance' && location.hash === '#song=2'", { what: 'F2 switching the song' });
  await page.evaluate("document.querySelector('#music button').click()");
  assert((await gain()).endsWith('true'), `muted: ${await gain()}`);
  await page.evaluate("(() => { const v = document.querySelector('#music input'); v.value = '30'; v.dispatchEvent(new Event('input')); })()");
  assert((await gain()) === '30 false', `a volume set unmutes: ${await gain()}`);
  // Kept for the next visit.
  const next = await openProgram('apply');
  assert((await next.evaluate("document.querySelector('#music input').value")) === '30', 'the volume was not kept');
  void context;
});

test('tools: the key help opens from its button and from ? outside a form, where ? is typed', async () => {
  const page = await openProgram('apply');
  const open = () => page.evaluate("document.getElementById('help').open");
  await typeKeys(page, ['?']);
  await page.until("document.getElementById('help').open", { what: 'the help from ?' });
  assert(/Enter/.test(await page.evaluate("document.getElementById('help').textContent")), 'the help lists no keys');
  await page.press('Escape');
  await page.until("!document.getElementById('help').open && document.activeElement.id === 'screen'", { what: 'the help closed, the focus back' });
  assert(await clickTool(page, 'Keys (?)'), 'no help button');
  assert(await open(), 'the button did not open the help');
  await page.press('Escape');
  await typeKeys(page, [' ', 'Enter', 'Enter']);
  await page.until('qtxKeptForms.inForm()', { what: 'the form' });
  await typeKeys(page, ['?']);
  await page.until("[...document.querySelectorAll('#screen-text div')].some((d) => d.textContent.includes('HANDLE: ?'))", { what: '? typed into the form' });
  assert(!(await open()), 'the help opened in a form');
});

test('tools: relinfo\'s whole text and a filled form\'s screen, copied and downloaded as UTF-8', async () => {
  const folder = mkdtempSync(join(tmpdir(), 'qtx-downloads-'));
  try {
    const page = await openProgram('relinfo');
    await page.send('Browser.grantPermissions', { permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite'], origin: siteUrl().replace(/\/$/, '') });
    await downloadsOf(page, folder);
    const done = page.browser.waitFor('Browser.downloadProgress', { until: (p) => p.state === 'completed' });
    assert(await clickTool(page, 'Save text'), 'no download button');
    await done;
    const text = readFileSync(join(folder, 'relinfo.txt'), 'utf8');
    const lines = text.split('\n');
    assert(lines.length === 162 && lines[4] === '    NAME     : Qu0RTEX RELEASE iNF0 #11 ææææ    RELEASE DATE [25/o3/97]', `relinfo.txt: ${lines.length} lines, ${JSON.stringify(lines.slice(0, 5))}`);
    assert(/That's all for this time/.test(text) && text.includes('(√)PPE'), 'relinfo.txt lacks the end or its own characters');
    assert(await clickTool(page, 'Copy text'), 'no copy button');
    await page.until("document.getElementById('tool-news').textContent === 'The text is copied.'", { what: 'the copy' });
    assert((await page.evaluate('navigator.clipboard.readText()')) === text, 'the copied text differs from the downloaded one');

    const form = await openProgram('apply');
    await typeKeys(form, [' ', 'Enter', 'Enter', 'Z', 'o', 'é']);
    await form.until("[...document.querySelectorAll('#screen-text div')].some((d) => d.textContent.includes('HANDLE: Zoé'))", { what: 'the typing' });
    await form.send('Browser.grantPermissions', { permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite'], origin: siteUrl().replace(/\/$/, '') });
    assert(await clickTool(form, 'Copy text'), 'no copy button in apply');
    await form.until("document.getElementById('tool-news').textContent === 'The text is copied.'", { what: 'the form copied' });
    const copied = await form.evaluate('navigator.clipboard.readText()');
    assert(copied.split('\n')[1] === '·····<:HANDLE:·[Zoé··························································]:>', `the form's text: ${copied.split('\n')[1]}`);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});
