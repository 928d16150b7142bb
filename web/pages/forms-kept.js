// Nothing typed is lost to a reload: a form being filled in is kept in the
// browser as the keys that typed it, and offered again on the next visit,
// where typing them again brings the program back to the field where it
// stopped. Leaving the page mid-form asks first. Every saved form is kept as
// well, for the index page to offer again.
'use strict';

(function () {
  const DRAFT = 'qtx-apply-draft';
  const SAVED = 'qtx-saved-forms';
  const KEEP_AFTER_MS = 300; // typing kept this long after the last key
  const page = window.qtxPage;
  const store = (() => {
    try {
      return window.localStorage;
    } catch {
      return null; // storage turned off: nothing is kept
    }
  })();

  const toBase64 = (bytes) => btoa(String.fromCharCode(...bytes));
  const fromBase64 = (text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));

  function read(key) {
    try {
      return JSON.parse(store.getItem(key));
    } catch {
      return null;
    }
  }
  function write(key, value) {
    try {
      if (value === null) store.removeItem(key);
      else store.setItem(key, JSON.stringify(value));
    } catch {
      // a full or refused storage keeps nothing more; the program goes on
    }
  }
  if (!store) return;

  // ------------------------------------------------------------ this visit

  let typed = []; // every byte the program got in this run
  let inForm = false;
  let handle = '';
  let keepTimer = 0;

  // A form is on the screen while a question's markers are and the cursor shows.
  function follow(glyphs, attrs, cols, rows, cursorX, cursorY, cursorType) {
    const text = String.fromCodePoint(...glyphs);
    const was = inForm;
    inForm = cursorType !== 0 && text.includes('<:');
    if (inForm) {
      const first = text.slice(cols, 2 * cols).match(/\[([^\]]*)\]/);
      handle = first ? first[1].replace(/\u00b7+/g, ' ').trim() : '';
      keepSoon();
    } else if (was) write(DRAFT, null);
  }

  function keep() {
    clearTimeout(keepTimer);
    keepTimer = 0;
    if (inForm) write(DRAFT, { keys: toBase64(typed), handle, when: Date.now() });
  }
  function keepSoon() {
    if (!keepTimer) keepTimer = setTimeout(keep, KEEP_AFTER_MS);
  }

  page.on('start', () => {
    typed = [];
    inForm = false;
  });
  page.on('keys', (bytes) => {
    typed.push(...bytes);
    removeOffer();
  });
  page.on('screen', follow);
  page.on('exit', () => {
    if (inForm) keep();
    inForm = false;
  });
  // A phone may drop a page in the background without unloading it.
  document.addEventListener('visibilitychange', () => document.visibilityState === 'hidden' && keep());
  window.addEventListener('pagehide', keep);
  // Leaving mid-form asks first, as the window asks its save question.
  window.addEventListener('beforeunload', (event) => {
    if (!inForm) return;
    keep();
    event.preventDefault();
    event.returnValue = '';
  });

  page.on('saved', (name, bytes) => {
    const saved = read(SAVED) || {};
    saved[name] = { bytes: toBase64(bytes), when: Date.now() };
    write(SAVED, saved);
  });

  // ------------------------------------------------------------ the offer

  let offer = null;
  function removeOffer() {
    if (!offer) return;
    const hadFocus = offer.contains(document.activeElement);
    offer.remove();
    offer = null;
    if (hadFocus) document.getElementById('screen').focus();
  }

  function makeButton(label, onPress) {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = label;
    b.addEventListener('click', onPress);
    return b;
  }

  // Offered until the first key goes to the program: its keys would no
  // longer lead back to the same field after that.
  const draft = read(DRAFT);
  if (page.program === 'apply' && draft && typeof draft.keys === 'string') {
    let keys;
    try {
      keys = fromBase64(draft.keys);
    } catch {
      keys = null;
    }
    if (keys && keys.length) {
      offer = document.createElement('section');
      offer.id = 'kept-form';
      offer.className = 'page-controls';
      offer.setAttribute('aria-label', 'a form left half-filled');
      const when = new Date(draft.when || 0).toLocaleString();
      const text = document.createElement('p');
      text.textContent = `A form was left half-filled on ${when}${draft.handle ? ` (HANDLE: ${draft.handle})` : ''}.`;
      const goOn = makeButton('Go on with it', () => {
        removeOffer();
        page.giveBytes(keys);
        document.getElementById('screen').focus();
      });
      const discard = makeButton('Discard it', () => {
        write(DRAFT, null);
        removeOffer();
      });
      offer.append(text, goOn, discard);
      document.querySelector('main').append(offer);
      page.on('start', () => goOn.focus());
    }
  }

  window.qtxKeptForms = { inForm: () => inForm };
})();
