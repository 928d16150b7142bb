// Lets the site's service worker keep the pages for visits with no network.
// Browsers allow it on HTTPS and on this machine's own address only.
'use strict';

if ('serviceWorker' in navigator && window.isSecureContext) {
  navigator.serviceWorker.register('sw.js').catch((error) => console.warn(`the pages will not work offline: ${error}`));
}
