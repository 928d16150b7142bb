// The site with no network: after one visit its service worker has kept every
// file, so both pages open, draw, take keys and play; and a changed build
// replaces what was kept. Each test serves its own copy of the site.
//   node tests/web/offline_test.mjs SITE_DIR [NAME_FILTER]
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from '../../web/serve.mjs';
import { assert, runTests, test } from './lib/harness.mjs';
import { REFUSE_ASKED_AUDIO_RATE } from './lib/refused_rate.mjs';

const [siteDir, filter] = process.argv.slice(2);
if (!siteDir) {
  console.error('usage: offline_test.mjs SITE_DIR [NAME_FILTER]');
  process.exit(2);
}
const WEB = join(dirname(fileURLToPath(import.meta.url)), '../../web');

// A copy of the site on a server of its own, which notes each answer it gives.
async function servedCopy() {
  const dir = mkdtempSync(join(tmpdir(), 'qtx-site-'));
  cpSync(siteDir, dir, { recursive: true });
  const site = await serve(dir);
  const answers = [];
  site.server.on('request', (request, response) =>
    response.on('finish', () => answers.push({ path: request.url, status: response.statusCode })));
  return {
    dir,
    url: site.url,
    answers,
    // No server at all any more, not only a page told it is offline.
    gone() {
      site.server.close();
      site.server.closeAllConnections();
    },
    remove() {
      this.gone();
      rmSync(dir, { recursive: true, force: true });
    },
  };
}

// The files the worker keeps for every browser, and those it keeps once a
// page has fetched them, as the build listed them.
function listed(dir, name) {
  const list = readFileSync(join(dir, 'sw.js'), 'utf8').match(new RegExp(`const ${name} = \\{([^}]*)\\}`))[1];
  return [...list.matchAll(/'([^']*)':/g)].map(([, f]) => new URL(f, 'http://site/').pathname);
}

// The worker in charge of the page; what it has kept, by path.
const untilKeptExpression = `navigator.serviceWorker.ready.then(() => navigator.serviceWorker.controller &&
  caches.keys().then((names) => names.length === 1 && caches.open(names[0]).then((c) => c.keys())))
  .then((k) => k && k.length && k.map((r) => new URL(r.url).pathname))`;
const untilKept = (page) => page.until(untilKeptExpression, { what: 'the worker to keep the site' });

// The worker has every file it keeps for every browser, and the site's own
// address for its index.
function assertKeepsSite(kept, dir) {
  const missing = [...listed(dir, 'FILES'), '/'].filter((f) => !kept.includes(f));
  assert(missing.length === 0, `not kept: ${missing.join(' ')}`);
}

// The page's files and the worker's are fetched once each: a second request
// for a file is revalidated (304), not sent again.
function assertFetchedOnce(answers) {
  const sent = answers.filter((a) => a.status === 200).map((a) => a.path);
  const twice = sent.filter((p, i) => sent.indexOf(p) !== i);
  assert(twice.length === 0, `sent in full twice: ${twice.join(' ')}`);
}

const cacheNames = (page) => page.evaluate('caches.keys()');

async function goOffline(page) {
  await page.send('Network.enable');
  await page.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
}

async function screenText(page, includes) {
  try {
    return await page.until(`[...document.querySelectorAll('#screen-text div')].some((r) => r.textContent.includes(${JSON.stringify(includes)}))`,
      { what: `a row with ${includes}` });
  } catch (error) {
    // What the page showed instead, to tell a page that never ran from one
    // that ran elsewhere.
    const seen = await page.evaluate(`JSON.stringify({ address: location.href, running: !!(window.qtxPage && qtxPage.running()),
      rows: [...document.querySelectorAll('#screen-text div')].map((r) => r.textContent.trim()).filter(Boolean).slice(0, 6) })`)
      .catch((e) => e.message);
    throw new Error(`${error.message}; the page: ${seen}`);
  }
}

test('offline: after one visit both pages and the index open with no network, draw, take keys and play', async (context) => {
  const copy = await servedCopy();
  try {
    const page = await context.open();
    await page.goto(copy.url + 'index.html');
    assertKeepsSite(await untilKept(page), copy.dir);
    copy.gone();
    await goOffline(page);

    await page.goto(copy.url + 'apply.html');
    await page.until('window.qtxPage && qtxPage.running()', { what: 'apply to run' });
    await page.until("performance.getEntriesByName('qtx-first-picture').length", { what: "apply's first picture" });
    await page.press(' ');
    await screenText(page, 'APPLY F0R Qu0RTEX');
    await page.until('qtxPage.audioState().then((s) => s && s.ready && s.level > 0.001)', { what: 'the music' });

    await page.goto(copy.url + 'relinfo.html');
    await page.until('window.qtxPage && qtxPage.running()', { what: 'relinfo to run' });
    await screenText(page, 'RELEASE iNF0 #11');
    await page.press('End');
    await page.until(`![...document.querySelectorAll('#screen-text div')].some((r) => r.textContent.includes('NAME : Qu0RTEX'))`, { what: 'relinfo to scroll' });

    await page.goto(copy.url + 'index.html');
    const pictures = await page.evaluate("[...document.images].every((i) => i.complete && i.naturalWidth > 0)");
    assert(pictures, 'the index lost its pictures');
  } finally {
    copy.remove();
  }
});

// A visitor's first visit to apply: what the page fetched is kept without
// being sent again, the resampling player only for a browser that uses it;
// then, offline, the page plays with a query in its address.
for (const [kind, beforeLoad] of [['takes', null], ['refuses', REFUSE_ASKED_AUDIO_RATE]])
  test(`offline: a browser that ${kind} the chip's rate keeps apply from its first visit`, async (context) => {
    const copy = await servedCopy();
    try {
      const page = await context.open({ beforeLoad });
      await page.goto(copy.url + 'apply.html');
      await page.until('window.qtxPage && qtxPage.running()', { what: 'apply to run' });
      await page.press(' ');
      await page.until('qtxPage.audioState().then((s) => s && s.ready)', { what: 'the music' });
      const resampling = listed(copy.dir, 'ON_DEMAND');
      const kept = await page.until(`(${untilKeptExpression})
        .then((k) => k && (${kind === 'refuses'} ? ${JSON.stringify(resampling)}.every((f) => k.includes(f)) : k.length) && k)`,
      { what: 'the worker to keep the site' });
      assertKeepsSite(kept, copy.dir);
      assertFetchedOnce(copy.answers);
      if (kind === 'takes') {
        const fetched = resampling.filter((f) => kept.includes(f) || copy.answers.some((a) => a.path === f));
        assert(fetched.length === 0, `fetched for a browser that takes the chip's rate: ${fetched.join(' ')}`);
      }

      copy.gone();
      await goOffline(page);
      await page.goto(copy.url + 'apply.html?song=3');
      await page.until('window.qtxPage && qtxPage.running()', { what: 'apply?song=3 to run offline' });
      await page.press(' ');
      await screenText(page, 'APPLY F0R Qu0RTEX');
      await page.until('qtxPage.audioState().then((s) => s && s.ready && s.level > 0.001)', { what: 'the music offline' });
      await page.goto(copy.url + 'index.html?x=1');
      const pictures = await page.evaluate('[...document.images].every((i) => i.complete && i.naturalWidth > 0)');
      assert(pictures, 'index.html?x=1 lost its pictures');
    } finally {
      copy.remove();
    }
  });

test('offline: a changed build replaces the kept copy, and the older cache goes', async (context) => {
  const copy = await servedCopy();
  try {
    const page = await context.open();
    await page.goto(copy.url + 'index.html');
    await untilKept(page);
    const [before] = await cacheNames(page);

    // A new build: a page changes, and the build lists the site again.
    const index = join(copy.dir, 'index.html');
    writeFileSync(index, readFileSync(index, 'utf8').replace('<h1>', '<h1 data-build="new">'));
    execFileSync('cmake', [`-DSITE=${copy.dir}`, `-DTEMPLATE=${WEB}/pages/sw.js.in`, '-P', `${WEB}/service_worker.cmake`]);
    execFileSync(process.execPath, [`${WEB}/precompress.mjs`, copy.dir]);

    await page.goto(copy.url + 'index.html');
    await page.until(`caches.keys().then((n) => n.length === 1 && n[0] !== ${JSON.stringify(before)})`, { what: 'the new cache alone' });
    await page.goto(copy.url + 'index.html');
    await page.until("document.querySelector('h1[data-build=new]')", { what: 'the new page' });

    // And it is the new page that was kept.
    copy.gone();
    await goOffline(page);
    await page.goto(copy.url + 'index.html');
    await page.until("document.querySelector('h1[data-build=new]')", { what: 'the new page offline' });
  } finally {
    copy.remove();
  }
});

// Where the browser offers no service worker (some private windows, a page
// over plain HTTP from another machine) or refuses one, the page runs as it
// is, with no error.
for (const [what, getter] of [
  ['none', 'get: () => undefined'],
  ['a refusal', "get() { throw new DOMException('The operation is insecure.', 'SecurityError'); }"],
])
  test(`offline: a browser whose service worker is ${what} runs the page without an error`, async (context) => {
    const page = await context.open({ beforeLoad: `Object.defineProperty(Navigator.prototype, 'serviceWorker', { ${getter}, configurable: true });` });
    await page.goto(context.site.url + 'apply.html');
    await page.until('window.qtxPage && qtxPage.running()', { what: 'apply to run' });
    // The page registers its worker once idle after the load; this comes after.
    await page.evaluate('new Promise((done) => requestIdleCallback(() => setTimeout(done, 0), { timeout: 2000 }))');
    await page.press(' ');
    await screenText(page, 'APPLY F0R Qu0RTEX');
  });

test('offline: the manifest names the site, its icons and a black standalone window', async (context) => {
  const page = await context.open();
  for (const p of ['index.html', 'apply.html', 'relinfo.html']) {
    await page.goto(context.site.url + p);
    const { url, errors } = await page.send('Page.getAppManifest');
    assert(url.endsWith('/qtx.webmanifest') && errors.length === 0, `${p}: manifest ${url} ${JSON.stringify(errors)}`);
  }
  const m = JSON.parse(readFileSync(join(siteDir, 'qtx.webmanifest'), 'utf8'));
  assert(m.name && m.short_name && m.display === 'standalone' && m.theme_color === '#000000' && m.background_color === '#000000', JSON.stringify(m));
  for (const icon of m.icons) {
    const size = await page.evaluate(`new Promise((ok) => { const i = new Image(); i.onload = () => ok(i.naturalWidth + 'x' + i.naturalHeight); i.onerror = () => ok('none'); i.src = ${JSON.stringify(icon.src)}; })`);
    assert(size === icon.sizes, `${icon.src}: ${size}, the manifest says ${icon.sizes}`);
  }
});

await runTests({ siteDir, filter });
