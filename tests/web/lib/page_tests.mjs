// A small runner for browser tests of the pages: each test gets the served
// site and a headless Chromium, its pages are closed after it, and a page
// that reported an error (a broken policy included) fails it.
import { launchChromium, Page } from './cdp.mjs';
import { serve } from '../../../web/serve.mjs';

const tests = [];
export const test = (name, fn) => tests.push({ name, fn });

export function assert(ok, message) {
  if (!ok) throw new Error(message);
}

// Any content policy violation becomes a page error.
const REPORT_POLICY_VIOLATIONS = `addEventListener('securitypolicyviolation', (e) =>
  console.error('policy violation: ' + e.violatedDirective + ' ' + e.blockedURI));`;

// Runs the tests whose name holds `filter` on the site in `siteDir`; the exit
// status says whether all passed.
export async function runTests(siteDir, filter) {
  const site = await serve(siteDir);
  const chromium = await launchChromium();
  let pages = [];
  const context = {
    siteDir,
    site,
    chromium,
    async open(options = {}) {
      const page = await Page.open(chromium.browser, {
        ...options,
        beforeLoad: REPORT_POLICY_VIOLATIONS + (options.beforeLoad || ''),
      });
      pages.push(page);
      return page;
    },
  };
  let failed = 0;
  try {
    for (const t of tests) {
      if (filter && !t.name.includes(filter)) continue;
      const started = Date.now();
      try {
        await t.fn(context);
        const problems = pages.flatMap((p) => p.problems);
        if (problems.length) throw new Error(`the page reported errors:\n  ${problems.join('\n  ')}`);
        console.log(`ok    ${t.name} (${Date.now() - started} ms)`);
      } catch (e) {
        failed++;
        console.log(`FAIL  ${t.name}\n      ${e.message}`);
      } finally {
        for (const p of pages) await p.close().catch(() => {});
        pages = [];
      }
    }
  } finally {
    await chromium.close();
    site.server.close();
  }
  console.log(failed ? `${failed} browser test(s) failed` : 'all browser tests passed');
  process.exit(failed ? 1 : 0);
}
