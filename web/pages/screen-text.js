// The program's screen for screen readers, as a sighted user takes it in:
// the rows in an element that can be read line by line, with the block-art
// pictures as one image each; and polite announcements of what changed and
// matters: a menu's name, its lit item and where it stands; the question the
// cursor enters, with what it holds; the bottom row's question and result;
// rows scrolled into view. Typed characters are left to the reader's own
// echo. Announcements wait for a pause, so a held key or a fast typist does
// not flood the reader; each is added after the last, so none cuts another
// off. The canvas stays the only thing drawn; this text is kept out of sight.
'use strict';

(function () {
  const program = document.body.dataset.program;
  const PLACEHOLDER = '\u00b7'; // the dot of empty answer cells and of gaps in labels
  // How light each of the 16 text colours looks, to tell a lit item from the others.
  const LIGHTNESS = [0, 1, 2, 3, 2, 3, 4, 6, 5, 7, 8, 9, 8, 9, 10, 11];
  const QUIET_MS = 150; // a pause in the screen's changes that ends a burst
  const LONGEST_WAIT_MS = 700; // a burst that never pauses is still heard
  const KEPT_ANNOUNCEMENTS = 4;
  // The menus by their first item, in the page's own words.
  const MENU_NAMES = { 'APPLY F0R Qu0RTEX': 'main menu', 'C0URiER': 'role menu' };
  const PRESS_A_KEY = 'Press any key to go on.';

  const main = document.querySelector('main');
  const rowsBox = document.createElement('div');
  rowsBox.id = 'screen-text';
  rowsBox.className = 'unseen';
  rowsBox.setAttribute('role', 'region');
  rowsBox.setAttribute('aria-label', 'the screen as text');
  const news = document.createElement('div');
  news.id = 'screen-news';
  news.className = 'unseen';
  news.setAttribute('aria-live', 'polite');
  news.setAttribute('aria-relevant', 'additions');
  main.append(rowsBox, news);

  // ------------------------------------------------------------ reading rows

  const BLOCKS = /[\u2580-\u259f]/g; // block art
  const DECORATION = /[\u2500-\u257f\u2580-\u259f]|[=%:_~|\\/]{2,}|-{3,}|[\u00b7^]+/g;
  // A word of three letters or digits, or a word spelled out letter by letter.
  const WORDS = /[A-Za-z0-9]{3}|(?:\b[A-Za-z0-9] ){3}[A-Za-z0-9]\b/;

  // The row's words as a reader should say them: frames, art, gaps and filler
  // out; the program's own spelling kept.
  function spoken(text) {
    const words = text.replace(/<:|:>/g, ' ').replace(DECORATION, ' ').replace(/[[\]<>]/g, ' ').replace(/\s+/g, ' ').trim();
    return /[A-Za-z0-9]/.test(words) ? words : '';
  }

  // Block art, or signs in a row with no word among them (a drawn logo);
  // a row of rules alone is no picture.
  function isPicture(text) {
    if (WORDS.test(text.replace(DECORATION, ' '))) return false;
    if ((text.match(BLOCKS) || []).length >= 3) return true;
    return !/^[=.\-\u2500-\u257f%\u00b7\s]*$/.test(text) && text.replace(/[\s\u00b7\u2500-\u257f]/g, '').length >= 8;
  }

  function rowsOf(glyphs, attrs, cols, rows) {
    const out = [];
    for (let y = 0; y < rows; y++) {
      const text = String.fromCodePoint(...glyphs.subarray(y * cols, (y + 1) * cols));
      out.push({ text, attrs: attrs.subarray(y * cols, (y + 1) * cols), picture: isPicture(text) });
    }
    return out;
  }

  // One element a row; a run of picture rows is one image, named by its size.
  function showRows(rows) {
    while (rowsBox.children.length > rows.length) rowsBox.lastChild.remove();
    while (rowsBox.children.length < rows.length) rowsBox.append(document.createElement('div'));
    rows.forEach((row, i) => {
      const e = rowsBox.children[i];
      let text = spoken(row.text);
      let label = null;
      if (row.picture) {
        text = '';
        if (!rows[i - 1]?.picture) {
          let n = 1;
          while (rows[i + n]?.picture) n++;
          label = `picture, ${n} row${n > 1 ? 's' : ''} of block art`;
        }
      }
      if (e.textContent !== text) e.textContent = text;
      if (e.getAttribute('aria-label') !== label) {
        if (label) {
          e.setAttribute('role', 'img');
          e.setAttribute('aria-label', label);
        } else {
          e.removeAttribute('role');
          e.removeAttribute('aria-label');
        }
      }
    });
  }

  // ------------------------------------------------------------ what is shown

  // A menu's items stand between ^[ and ]^; the lit one is drawn lighter.
  function menuOf(rows) {
    const items = [];
    for (const row of rows)
      for (const m of row.text.matchAll(/\^\[([^\]\[]+)\]\^/g))
        items.push({ text: spoken(m[1]), light: LIGHTNESS[row.attrs[m.index + 2] & 15] });
    if (items.length < 2) return null;
    const lightest = Math.max(...items.map((i) => i.light));
    const lit = items.filter((i) => i.light === lightest);
    if (lit.length !== 1) return null;
    return {
      name: MENU_NAMES[items[0].text] || 'menu',
      item: lit[0].text,
      position: `${items.indexOf(lit[0]) + 1} of ${items.length}`,
    };
  }

  // The answer field under the cursor: the cells between its brackets, the
  // fixed characters of a split field included; its question is the label
  // before it, or that of a row above where the answer goes on from there.
  function fieldOf(rows, x, y) {
    const text = rows[y].text;
    const open = text.lastIndexOf('[', x);
    const close = text.indexOf(']', x);
    if (open < 0 || close < 0 || text.slice(open + 1, x).includes(']')) return null;
    const inside = text.slice(open + 1, close);
    const typed = /[^\u00b7+\-\s]/.test(inside) ? inside.replace(/\u00b7+$/, '').replaceAll(PLACEHOLDER, ' ').trim() : '';
    let question = '';
    for (let r = y; r >= 0 && r > y - 3 && !question; r--) {
      const before = rows[r].text.slice(0, open);
      question = spoken(before.slice(before.lastIndexOf('<:') + 2).split('[')[0].replace(/:>/g, ' ')).replace(/:$/, '');
    }
    return { key: `${y}:${open}`, row: y, open, close, question, typed, cells: close - open - 1, held: typed };
  }

  function describe(rows, cursorX, cursorY, cursorType) {
    const bottom = rows.length - 1;
    const shown = cursorType !== 0 && cursorY >= 1 && cursorY <= rows.length && cursorX >= 1;
    const onBottom = shown && cursorY - 1 === bottom;
    return {
      rows,
      menu: menuOf(rows),
      field: shown && !onBottom ? fieldOf(rows, cursorX - 1, cursorY - 1) : null,
      bottom: spoken(rows[bottom].text),
      asking: onBottom,
      cursor: shown,
    };
  }

  // ------------------------------------------------------------ announcing

  let previous = null; // the screen of the last update
  let heard = null; // the screen as last announced
  let echoes = []; // answers the cursor left at once (a y or n), said first
  let events = []; // what the page did (a download), said last
  let menuMoved = false;
  let openingSeen = false;
  let quietTimer = 0;
  let burstStart = 0;

  function announce(text) {
    if (!text) return;
    const line = document.createElement('p');
    line.textContent = text;
    news.append(line);
    while (news.children.length > KEPT_ANNOUNCEMENTS) news.firstChild.remove();
  }

  const rowTexts = (s) => s.rows.map((r) => r.text);

  // The rows that came into view: the new row after a step, else the first
  // and last of the new rows.
  function scrolled(before, now) {
    const a = rowTexts(before);
    const b = rowTexts(now);
    let top = 0;
    while (top < b.length && a[top] === b[top]) top++;
    let end = b.length - 1;
    while (end > top && a[end] === b[end]) end--;
    if (top > end) return '';
    const same = (from, to, shift) => b.slice(from, to).every((t, i) => t === a[from + i + shift]);
    const say = (t) => spoken(t) || 'blank';
    if (end > top && same(top, end, 1)) return say(b[end]);
    if (end > top && same(top + 1, end + 1, -1)) return say(b[top]);
    const texts = now.rows.slice(top, end + 1).filter((r) => !r.picture).map((r) => spoken(r.text)).filter(Boolean);
    if (!texts.length) return 'blank';
    return texts.length === 1 ? texts[0] : `${texts[0]} \u2026 ${texts[texts.length - 1]}`;
  }

  // A screen with no question on it is read as it stands, its pictures
  // named; one that shows a picture and no cursor waits for a key.
  function whole(now) {
    const parts = [];
    const pictured = now.rows.some((r) => r.picture);
    if (pictured && !openingSeen) parts.push(`${program}: the opening picture.`);
    else if (pictured) parts.push('A picture.');
    for (const r of now.rows) if (!r.picture && spoken(r.text)) parts.push(spoken(r.text));
    if (pictured && !now.cursor) {
      if (parts.length) parts.push(parts.pop().replace(/[^.!?]$/, '$&.'));
      parts.push(PRESS_A_KEY);
    }
    if (pictured) openingSeen = true;
    return parts.join(' ');
  }

  // What is new since the last announcement.
  function newsSince(before, now) {
    if (program === 'relinfo') return scrolled(before || { rows: now.rows.map(() => ({ text: '' })) }, now);
    if (now.menu) {
      const entered = !before || !before.menu || before.menu.name !== now.menu.name;
      if (!entered && !menuMoved && before.menu.item === now.menu.item) return '';
      return `${entered ? now.menu.name + ': ' : ''}${now.menu.item}, ${now.menu.position}`;
    }
    if (now.asking) {
      const was = before && before.asking ? before.bottom : '';
      if (now.bottom === was) return '';
      return was && now.bottom.startsWith(was) ? now.bottom.slice(was.length).trim() : now.bottom;
    }
    if (now.field) {
      if (before && before.field && before.field.key === now.field.key) return '';
      return `${now.field.question}: ${now.field.held}`.trim();
    }
    const same = before && !before.menu && !before.field && !before.asking && rowTexts(before).join() === rowTexts(now).join();
    return same ? '' : whole(now);
  }

  function flush() {
    clearTimeout(quietTimer);
    quietTimer = 0;
    burstStart = 0;
    if (!previous) return;
    const said = [...echoes, newsSince(heard, previous), ...events].filter(Boolean);
    echoes = [];
    events = [];
    menuMoved = false;
    heard = previous;
    // Each part a sentence of its own, so the reader pauses between them.
    if (said.length) announce(said.map((t, i) => (i < said.length - 1 && !/[.!?:]$/.test(t) ? t + '.' : t)).join(' '));
  }

  function soon() {
    const now = performance.now();
    if (!burstStart) burstStart = now;
    clearTimeout(quietTimer);
    quietTimer = setTimeout(flush, Math.max(0, Math.min(QUIET_MS, burstStart + LONGEST_WAIT_MS - now)));
  }

  // What one update shows that a later one could hide: a one-cell answer
  // left (a y or n), a menu's highlight moved and back.
  function noteBetween(before, now) {
    if (!before) return;
    // What a field held as the cursor came in; what follows is typed.
    if (now.field && before.field && before.field.key === now.field.key) now.field.held = before.field.held;
    if (before.menu && now.menu && before.menu.item !== now.menu.item) menuMoved = true;
    const left = before.field;
    if (left && left.cells === 1 && (!now.field || now.field.key !== left.key)) {
      const row = now.rows[+left.key.split(':')[0]];
      const held = row && row.text[+left.key.split(':')[1] + 1];
      if (held && held !== PLACEHOLDER && held !== ' ') echoes.push(`${held}.`);
    }
  }

  function show(glyphs, attrs, cols, rowCount, cursorX, cursorY, cursorType) {
    const rows = rowsOf(glyphs, attrs, cols, rowCount);
    showRows(rows);
    const now = describe(rows, cursorX, cursorY, cursorType);
    // A bracket typed into a field hides its end: the field it was goes on.
    const was = previous && previous.field;
    if (now.cursor && !now.field && !now.asking && was && cursorY - 1 === was.row && cursorX - 1 > was.open && cursorX - 1 <= was.close)
      now.field = was;
    noteBetween(previous, now);
    previous = now;
    soon();
  }

  // Something the page did that the reader should hear, after what the
  // screen shows (a download).
  function tell(text) {
    events.push(text);
    soon();
  }

  qtxPage.on('screen', show);
  qtxPage.on('saved', (name) => tell(`${name} downloaded.`));
  window.qtxScreenText = { settled: () => !quietTimer };
})();
