// Lets the site's service worker keep the pages for visits with no network.
// Browsers allow it on HTTPS and on this machine's own address only.
'use strict';

(function () {
  // None where the browser has no workers for this page or refuses them
  // (plain HTTP from another machine, some private windows): the pages
  // then work as they are, only not offline.
  function serviceWorkers() {
    try {
      const workers = window.isSecureContext ? navigator.serviceWorker : null;
      return workers && typeof workers.register === 'function' ? workers : null;
    } catch {
      return null;
    }
  }

  // Once the page has loaded and is idle: keeping the site takes a download of
  // what the page has not fetched itself, which must not slow the page's start.
  // Safari has no idle callback: there, just after the load.
  const whenIdle = window.requestIdleCallback || ((f) => setTimeout(f, 0));
  const workers = serviceWorkers();
  if (workers)
    window.addEventListener('load', () =>
      whenIdle(
        () =>
          Promise.resolve()
            .then(() => workers.register('sw.js'))
            .catch((error) => console.warn(`the pages will not work offline: ${error}`)),
        { timeout: 2000 },
      ),
    );
})();
