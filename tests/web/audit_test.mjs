// The pages as the audit tools judge them: axe-core at every state of both
// pages and the index, desktop and touch, with no violation; Lighthouse on
// the three pages, mobile and desktop, at 100 for accessibility, best
// practices and SEO with no layout shift; the site installable, with a
// 512 px and a maskable icon. Lighthouse's performance score is printed: it
// depends on the machine's load (web/web.sh bench holds it to its aim).
//   node tests/web/audit_test.mjs SITE_DIR AUDIT_TOOLS_DIR [NAME_FILTER]
// AUDIT_TOOLS_DIR holds the pinned npm packages (tests/web/package.json).
import { execFile } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { assert, clearStorage, openPage, runTests, siteUrl, test, typeKeys } from './lib/harness.mjs';

const [siteDir, toolsDir, filter] = process.argv.slice(2);
if (!toolsDir) {
  console.error('usage: audit_test.mjs SITE_DIR AUDIT_TOOLS_DIR [NAME_FILTER]');
  process.exit(2);
}
const AXE = readFileSync(join(toolsDir, 'node_modules/axe-core/axe.min.js'), 'utf8');
const LIGHTHOUSE = join(toolsDir, 'node_modules/lighthouse/cli/index.js');

// ------------------------------------------------------------ axe-core

const DEVICES = {
  desktop: { width: 1280, height: 800 },
  touch: { width: 390, height: 844, deviceScaleFactor: 3, mobile: true },
};

async function openAs(device, path) {
  const page = await openPage(DEVICES[device]);
  if (device === 'touch') {
    await page.send('Emulation.setDeviceMetricsOverride', DEVICES.touch);
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  }
  await page.goto(siteUrl() + path);
  if (path !== 'index.html') await page.until('window.qtxPage && qtxPage.running()', { what: `${path} to run` });
  return page;
}

async function violations(page) {
  await page.evaluate(AXE);
  return page.evaluate(`axe.run(document, { resultTypes: ['violations'] }).then((r) => r.violations.map((v) =>
    v.id + ' (' + v.impact + ') on ' + v.nodes.map((n) => n.target.join(' ')).join(', ')))`);
}

// Each state: the page, how to reach it from its start, and what shows it.
const byText = (text) => `[...document.querySelectorAll('#screen-text div')].some((d) => d.textContent.includes(${JSON.stringify(text)}))`;
const STATES = [
  { name: 'apply: the opening', path: 'apply.html', shown: byText('ENTERING THE Qu0RTEX') },
  { name: 'apply: the main menu', path: 'apply.html', keys: [' '], shown: byText('APPLY F0R Qu0RTEX') },
  { name: 'apply: the role menu', path: 'apply.html', keys: [' ', 'Enter'], shown: byText('C0URiER') },
  { name: 'apply: about', path: 'apply.html', keys: [' ', 'ArrowDown', 'Enter'], shown: byText('AB0UT Qu0RTEX') },
  { name: 'apply: a form, typed into', path: 'apply.html', keys: [' ', 'Enter', 'Enter', 'Z', 'o', 'e'], shown: byText('HANDLE: Zoe') },
  { name: 'apply: the save question', path: 'apply.html', keys: [' ', 'Enter', 'Enter', ...Array(8).fill('Enter'), 'n', ...Array(6).fill('Enter')], shown: byText('SAVE APPLY F0RM') },
  { name: 'apply: a kept form offered', path: 'apply.html', keys: [' ', 'Enter', 'Enter', 'Q'], shown: byText('HANDLE: Q'), reload: true },
  { name: 'apply: the key help', path: 'apply.html', keys: ['?'], shown: "document.getElementById('help').open" },
  { name: 'apply: ended', path: 'apply.html', keys: [' ', 'Escape'], shown: 'qtxPage.ended()' },
  { name: 'relinfo: the start', path: 'relinfo.html', shown: byText('R E L E A S E') },
  { name: 'relinfo: scrolled', path: 'relinfo.html', keys: ['PageDown'], shown: byText('Welcome to the eleventh') },
  { name: 'relinfo: ended', path: 'relinfo.html', keys: ['Escape'], shown: 'qtxPage.ended()' },
  { name: 'index, with a saved form', path: 'index.html', saved: true, shown: "document.querySelector('#saved-forms a')" },
];

test('axe-core: no violation at any state of the pages, desktop and touch', async () => {
  const found = [];
  for (const device of Object.keys(DEVICES))
    for (const s of STATES) {
      const page = await openAs(device, s.path);
      if (s.saved) {
        await page.evaluate(`localStorage.setItem('qtx-saved-forms', JSON.stringify({ 'COURIER.QTX': { bytes: btoa('form'), when: 0 } }))`);
        await page.goto(siteUrl() + s.path);
      }
      if (s.keys) await typeKeys(page, s.keys);
      await page.until(s.shown, { what: s.name });
      if (s.reload) {
        await page.goto(siteUrl() + s.path);
        await page.until("document.getElementById('kept-form')", { what: 'the offer' });
      }
      // Judged with the announcements of what the screen shows.
      await page.until("!window.qtxScreenText || (document.querySelector('#screen-news p') && qtxScreenText.settled())",
        { what: `${s.name}: the announcements` });
      for (const v of await violations(page)) found.push(`${s.name}, ${device}: ${v}`);
      // Closed first: a page that goes mid-form keeps the form as it goes.
      await page.close();
      await clearStorage();
    }
  assert(found.length === 0, found.join('\n      '));
});

// ------------------------------------------------------------ layout shift

// Every shift from the first paint on, with what moved.
const RECORD_SHIFTS = `window.shifts = [];
  new PerformanceObserver((l) => { for (const e of l.getEntries()) shifts.push(e.value.toFixed(4) + ' ' +
    e.sources.map((s) => s.node && (s.node.id || s.node.nodeName)).join(' ')); }).observe({ type: 'layout-shift', buffered: true });`;
const SIZES = [
  { width: 1024, height: 768 },
  { width: 1920, height: 1080 },
  { width: 880, height: 660 },
  { width: 412, height: 823, deviceScaleFactor: 1.75, mobile: true },
  { width: 844, height: 390, deviceScaleFactor: 3, mobile: true },
];

test('layout shift: none as the pages load, at desktop, tablet and phone sizes', async () => {
  const found = [];
  for (const size of SIZES)
    for (const path of ['index.html', 'apply.html', 'relinfo.html']) {
      const page = await openPage({ ...size, beforeLoad: RECORD_SHIFTS });
      if (size.mobile) {
        await page.send('Emulation.setDeviceMetricsOverride', size);
        await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
      }
      await page.goto(siteUrl() + path);
      if (path !== 'index.html') await page.until("document.body.classList.contains('fitted') && qtxPage.running()", { what: path });
      // The song's name comes with the first play, after the banner.
      if (path === 'apply.html') await page.until("document.getElementById('song-name').textContent", { what: 'the song' });
      for (const s of await page.evaluate('shifts')) found.push(`${path} at ${size.width} x ${size.height}: ${s}`);
      await page.close();
    }
  assert(found.length === 0, found.join('; '));
});

// ------------------------------------------------------------ installing

test('install: each page installable, the manifest with a 512 px and a maskable icon', async () => {
  const manifest = JSON.parse(readFileSync(join(siteDir, 'qtx.webmanifest'), 'utf8'));
  assert(manifest.icons.some((i) => i.sizes === '512x512' && !i.purpose), 'no 512 px icon');
  assert(manifest.icons.some((i) => i.purpose === 'maskable'), 'no maskable icon');
  for (const path of ['index.html', 'apply.html', 'relinfo.html']) {
    const page = await openAs('desktop', path);
    const { installabilityErrors } = await page.send('Page.getInstallabilityErrors');
    assert(installabilityErrors.length === 0, `${path}: ${JSON.stringify(installabilityErrors)}`);
    await page.close();
  }
});

// ------------------------------------------------------------ Lighthouse

const run = promisify(execFile);
const MUST_BE_WHOLE = ['accessibility', 'best-practices', 'seo'];

test('Lighthouse: the three pages, mobile and desktop, 100 for accessibility, best practices and SEO, no layout shift', async () => {
  const out = mkdtempSync(join(tmpdir(), 'qtx-lighthouse-'));
  const wrong = [];
  try {
    for (const preset of ['mobile', 'desktop'])
      for (const path of ['index.html', 'apply.html', 'relinfo.html']) {
        const report = join(out, `${preset}-${path}.json`);
        await run(process.execPath, [LIGHTHOUSE, siteUrl() + path, '--quiet', '--output=json', `--output-path=${report}`,
          '--only-categories=performance,accessibility,best-practices,seo', '--chrome-flags=--headless=new --no-sandbox --disable-gpu',
          ...(preset === 'desktop' ? ['--preset=desktop'] : [])],
        { env: { ...process.env, CHROME_PATH: process.env.CHROMIUM || '/usr/bin/chromium' }, maxBuffer: 1 << 24 });
        const r = JSON.parse(readFileSync(report, 'utf8'));
        const score = (c) => Math.round(r.categories[c].score * 100);
        const failed = Object.values(r.audits).filter((a) => a.score !== null && a.score < 1 &&
          ['binary', 'numeric'].includes(a.scoreDisplayMode) && MUST_BE_WHOLE.some((c) => r.categories[c].auditRefs.some((x) => x.id === a.id)));
        for (const c of MUST_BE_WHOLE) if (score(c) !== 100) wrong.push(`${preset} ${path}: ${c} ${score(c)} (${failed.map((a) => a.id).join(', ')})`);
        const shift = r.audits['cumulative-layout-shift'];
        if (shift.numericValue !== 0) wrong.push(`${preset} ${path}: layout shift ${shift.numericValue}`);
        console.log(`      ${preset} ${path}: performance ${score('performance')}, accessibility ${score('accessibility')}, ` +
          `best practices ${score('best-practices')}, SEO ${score('seo')}, layout shift ${shift.numericValue}`);
      }
  } finally {
    rmSync(out, { recursive: true, force: true });
  }
  assert(wrong.length === 0, wrong.join('; '));
});

await runTests({ siteDir, filter });
