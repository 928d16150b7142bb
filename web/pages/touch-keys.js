// The page for a visitor with a touch screen and no keyboard: a strip of the
// program's keys beside or below the screen, the device's own keyboard for
// typing, a swipe to scroll where the program scrolls; the screen laid out so
// that 80 columns stay readable.
'use strict';

(function () {
  const page = window.qtxPage;
  const program = page.program;
  const canvas = document.getElementById('screen');
  const main = document.querySelector('main');
  const bar = document.getElementById('bar');
  const ended = document.getElementById('ended');

  // What touching the screen does, by program: open the device's keyboard
  // for typing, or scroll by rows.
  const SCROLLS = { relinfo: true };
  const GAP_PX = 8;

  // [accessible name, label, what it sends, where it sits]; a DOM key name,
  // or a character typed.
  const KEYS = [
    ['Esc', 'Esc', 'Escape', 'esc'],
    ['Tab', 'Tab', 'Tab', 'tab'],
    ['Backspace', '\u232b', 'Backspace', 'bksp'],
    ['Enter', 'Enter', 'Enter', 'enter'],
    ['Up', '\u2191', 'ArrowUp', 'up'],
    ['Down', '\u2193', 'ArrowDown', 'down'],
    ['Left', '\u2190', 'ArrowLeft', 'left'],
    ['Right', '\u2192', 'ArrowRight', 'right'],
    // A name holds the label it shows, for those who speak the labels.
    ['PgUp (Page Up)', 'PgUp', 'PageUp', 'pgup'],
    ['PgDn (Page Down)', 'PgDn', 'PageDown', 'pgdn'],
    ['Home', 'Home', 'Home', 'home'],
    ['End', 'End', 'End', 'end'],
    ['Y', 'Y', 'y', 'yes'],
    ['N', 'N', 'n', 'no'],
  ];
  const F_KEYS = Array.from({ length: 10 }, (_, i) => `F${i + 1}`);

  let enabled = false;

  function button(name, label, onPress) {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = label;
    if (label !== name) b.setAttribute('aria-label', name);
    // The focus stays where typing goes, so the device's keyboard stays open.
    b.addEventListener('mousedown', (e) => e.preventDefault());
    b.addEventListener('click', onPress);
    return b;
  }

  function send(key) {
    if (key.length === 1) page.typeText(key);
    else page.pressKey(key);
  }

  function makeStrip() {
    const strip = document.createElement('div');
    strip.id = 'touch-keys';
    strip.setAttribute('role', 'group');
    strip.setAttribute('aria-label', `${program}'s keys`);
    const keys = document.createElement('div');
    keys.className = 'keys';
    for (const [name, label, key, area] of KEYS) {
      const b = button(name, label, () => send(key));
      b.style.gridArea = area;
      keys.append(b);
    }
    const songs = document.createElement('div');
    songs.className = 'keys songs';
    songs.id = 'music-keys';
    songs.hidden = true;
    for (const f of F_KEYS) songs.append(button(f, f, () => send(f)));
    const music = button('Music F1-10', '\u266aF1-10', () => showSongs(true));
    music.style.gridArea = 'music';
    music.setAttribute('aria-controls', songs.id);
    music.setAttribute('aria-expanded', 'false');
    keys.append(music);
    songs.append(button('Keys', 'Keys', () => showSongs(false)));
    function showSongs(shown) {
      songs.hidden = !shown;
      keys.hidden = shown;
      music.setAttribute('aria-expanded', String(shown));
    }
    strip.append(keys, songs);
    return strip;
  }

  // Where typing goes: the device's keyboard opens for an editable element.
  // Its text is taken as typed keys and the element emptied again; the
  // one character it keeps gives a Backspace something to delete.
  const KEPT = ' ';
  function makeTypingField() {
    const field = document.createElement('textarea');
    field.id = 'typing';
    field.setAttribute('aria-label', `typing into ${program}`);
    for (const [k, v] of Object.entries({ autocapitalize: 'off', autocomplete: 'off', autocorrect: 'off', spellcheck: 'false' }))
      field.setAttribute(k, v);
    field.value = KEPT;
    let composing = false;
    const take = () => {
      if (composing) return;
      const text = field.value;
      if (text === KEPT) return;
      if (text.startsWith(KEPT)) page.typeText(text.slice(KEPT.length));
      else page.pressKey('Backspace');
      field.value = KEPT;
      field.setSelectionRange(KEPT.length, KEPT.length);
    };
    field.addEventListener('compositionstart', () => (composing = true));
    field.addEventListener('compositionend', () => {
      composing = false;
      take();
    });
    field.addEventListener('input', (e) => {
      if (!e.isComposing) take();
    });
    return field;
  }

  // In a scrolling program a vertical swipe moves the text a row for every
  // row of the screen the finger travels; in the others a tap opens the
  // device's keyboard.
  function followTouches(field) {
    if (!SCROLLS[program]) {
      canvas.addEventListener('click', () => field.focus({ preventScroll: true }));
      return;
    }
    let lastY = null;
    let rowPx = 0;
    canvas.addEventListener(
      'touchstart',
      (e) => {
        lastY = e.touches[0].clientY;
        rowPx = canvas.getBoundingClientRect().height / 25;
      },
      { passive: true },
    );
    canvas.addEventListener(
      'touchmove',
      (e) => {
        if (lastY === null || !(rowPx > 0)) return;
        const y = e.touches[0].clientY;
        for (; Math.abs(y - lastY) >= rowPx; lastY += y < lastY ? -rowPx : rowPx)
          page.pressKey(y < lastY ? 'ArrowDown' : 'ArrowUp');
      },
      { passive: true },
    );
  }

  // Held sideways or upright, as the view is; but a keyboard that opens
  // only takes height, and the layout must not turn for it: while typing,
  // the way it was held stays until the width changes (the device turned).
  let held = null;
  function sidewaysDevice(view, typingFocused) {
    if (!typingFocused || !held || Math.abs(held.width - view.width) > 1) held = { width: view.width, sideways: view.width > view.height };
    return held.sideways;
  }

  // The device's keyboard is up while the typing field has the focus and the
  // view is shorter than it was at its tallest, held this way.
  const tallest = { true: 0, false: 0 };

  // Beside the screen where the device is held sideways, else below it; the
  // line asking to turn the device where 80 columns would not be readable.
  // While the keyboard is up, the part of the screen around the cursor.
  function layOut(strip, hint, field) {
    const view = window.visualViewport || { width: innerWidth, height: innerHeight };
    const width = Math.min(view.width, document.documentElement.clientWidth);
    const height = view.height;
    const sideways = sidewaysDevice(view, document.activeElement === field);
    tallest[sideways] = Math.max(tallest[sideways], height);
    const typing = document.activeElement === field && height < tallest[sideways] * 0.85;
    document.body.classList.toggle('sideways', sideways);
    document.body.classList.toggle('typing', typing);
    document.body.style.height = height + 'px';
    hint.hidden = true;
    const room = () => {
      const top = typing || sideways ? 0 : bar.offsetHeight;
      const s = strip.getBoundingClientRect();
      const e = ended.getBoundingClientRect();
      if (sideways) return { width: width - s.width - 3 * GAP_PX, height: height - top - 2 * GAP_PX };
      const h = hint.hidden ? 0 : hint.getBoundingClientRect().height;
      return { width: width - 2 * GAP_PX, height: height - top - s.height - h - e.height - 5 * GAP_PX };
    };
    if (!page.placeScreen(room, { zoom: typing }) && !sideways) {
      hint.hidden = false;
      page.placeScreen(room);
    }
    document.body.classList.add('laid-out');
  }

  function enable() {
    if (enabled) return;
    enabled = true;
    document.body.classList.add('touch');
    const strip = makeStrip();
    const hint = document.createElement('p');
    hint.id = 'turn-hint';
    hint.textContent = 'Turn the device sideways for a larger screen.';
    const field = makeTypingField();
    main.insertBefore(hint, ended);
    main.insertBefore(strip, ended);
    main.append(field);
    followTouches(field);
    const relayout = () => layOut(strip, hint, field);
    window.addEventListener('resize', relayout);
    field.addEventListener('focus', relayout);
    field.addEventListener('blur', relayout);
    if (window.visualViewport) visualViewport.addEventListener('resize', relayout);
    relayout();
  }

  if (window.matchMedia('(pointer: coarse)').matches) enable();
  else window.addEventListener('touchstart', enable, { once: true, passive: true });
})();
