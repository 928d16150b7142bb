// Lets the site's service worker keep the pages for visits with no network.
// Browsers allow it on HTTPS and on this machine's own address only.
'use strict';

// Once the page has loaded and is idle: keeping the site takes a download of
// all of it, which must not slow the page's own start.
// Safari has no idle callback: there, just after the load.
const whenIdle = window.requestIdleCallback || ((f) => setTimeout(f, 0));
if ('serviceWorker' in navigator && window.isSecureContext) {
  window.addEventListener('load', () =>
    whenIdle(
      () => navigator.serviceWorker.register('sw.js').catch((error) => console.warn(`the pages will not work offline: ${error}`)),
      { timeout: 2000 },
    ),
  );
}
