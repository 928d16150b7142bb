// Nothing lost on a reload: a form half-filled is asked about before the
// page goes, offered again after it, typed again to the field where it
// stopped, or discarded; a saved form is listed on the index to download.
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { assert, downloadsOf, expected, openProgram, siteUrl, test, typeKeys, waitForPicture } from './lib/harness.mjs';

const HALF_FORM = [' ', 'Enter', 'Enter', 'Z', 'o', 'e', 'Enter', 'Q', 'T'];

// Reloads, answering the question the page asks first; true if it asked.
async function reload(page) {
  const before = page.dialogs.length;
  const loaded = page.waitFor('Page.loadEventFired');
  await page.send('Page.reload');
  await loaded;
  await page.until('window.qtxPage && qtxPage.running()', { what: 'the program after the reload' });
  return page.dialogs.slice(before).includes('beforeunload');
}

test('reload: a half-filled form is asked about, offered again at its field, or discarded', async () => {
  const page = await openProgram('apply');
  await typeKeys(page, HALF_FORM);
  const want = expected('apply', HALF_FORM).pictures;
  await waitForPicture(page, want, 'the half-filled form');
  assert(await reload(page), 'the page left a half-filled form without asking');
  await page.until("document.activeElement && document.activeElement.textContent === 'Go on with it'", { what: 'the offer, focused' });
  assert(/HANDLE: Zoe/.test(await page.evaluate("document.getElementById('kept-form').textContent")), 'the offer does not say whose form');
  await page.press('Enter');
  await waitForPicture(page, want, 'the form typed again');
  // It goes on from there as if never left.
  await typeKeys(page, ['X', 'Enter']);
  await waitForPicture(page, expected('apply', [...HALF_FORM, 'X', 'Enter']).pictures, 'the form going on');
  await reload(page);
  await page.until("document.getElementById('kept-form')", { what: 'the offer again' });
  await page.evaluate("[...document.querySelectorAll('#kept-form button')].find((b) => b.textContent === 'Discard it').click()");
  assert(await page.evaluate("!document.getElementById('kept-form') && localStorage.getItem('qtx-apply-draft') === null"), 'the discarded form is still kept');
  assert(!(await reload(page)), 'the page asked before leaving the opening picture');
  assert(await page.evaluate("!document.getElementById('kept-form')"), 'a discarded form was offered again');
});

// A device that shares files, as phones do: what it was given to share.
const SHARING = `window.shared = [];
  navigator.canShare = (data) => !!(data && data.files && data.files.length);
  navigator.share = async (data) => { for (const f of data.files) shared.push([f.name, f.size, f.type]); };`;

test('reload: a saved form is listed on the index, to download again as saved or to share', async () => {
  const keys = [' ', 'Enter', 'Enter', 'Z', 'o', 'e', ...Array(8).fill('Enter'), 'n', ...Array(6).fill('Enter'), 'y'];
  const want = expected('apply', keys).files['COURIER.QTX'];
  const page = await openProgram('apply', { beforeLoad: SHARING });
  await typeKeys(page, keys);
  // Saved, and back in the role menu: nothing half-filled is kept then.
  await page.until("(JSON.parse(localStorage.getItem('qtx-saved-forms')) || {})['COURIER.QTX'] && document.querySelectorAll('#screen-text div').length === 50",
    { what: 'the saved form kept' });
  await page.goto(siteUrl() + 'index.html');
  assert(!page.dialogs.length, `leaving a saved form asked first: ${page.dialogs}`);
  const folder = mkdtempSync(join(tmpdir(), 'qtx-downloads-'));
  try {
    await downloadsOf(page, folder);
    const done = page.browser.waitFor('Browser.downloadProgress', { until: (p) => p.state === 'completed' });
    assert(await page.evaluate("(() => { const a = [...document.querySelectorAll('#saved-forms a')].find((l) => l.download === 'COURIER.QTX'); if (a) a.click(); return !!a; })()"),
      'the index lists no COURIER.QTX');
    await done;
    assert(readFileSync(join(folder, 'COURIER.QTX')).equals(want), 'the index offers another file than the desktop saves');
    await page.evaluate("[...document.querySelectorAll('#saved-forms button')].find((b) => b.textContent === 'Share COURIER.QTX').click()");
    await page.until('shared.length', { what: 'the form shared' });
    assert(JSON.stringify(await page.evaluate('shared')) === JSON.stringify([['COURIER.QTX', 3444, 'text/plain']]), `shared: ${JSON.stringify(await page.evaluate('shared'))}`);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});
