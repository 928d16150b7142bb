// The program's screen as text for screen readers: every row in an element
// that can be read line by line, and a polite announcement of what changed
// and matters: the lit menu item, the question the cursor is in with what has
// been typed, and the bottom row's question or message. The canvas stays the
// only thing drawn; this text is kept out of sight.
'use strict';

(function () {
  const PLACEHOLDER = '\u00b7'; // the dot of empty answer cells and of gaps in labels
  // How light each of the 16 text colours looks, to tell a lit item from the others.
  const LIGHTNESS = [0, 1, 2, 3, 2, 3, 4, 6, 5, 7, 8, 9, 8, 9, 10, 11];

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
  news.setAttribute('aria-atomic', 'true');
  main.append(rowsBox, news);

  let last = null; // the screen sent before, as rows of text and attributes
  let said = '';

  // Gaps in labels (dots, carets) as spaces, for speaking.
  const spoken = (text) => text.replace(/[\u00b7^]+/g, ' ').replace(/\s+/g, ' ').trim();

  function rowsOf(glyphs, attrs, cols, rows) {
    const out = [];
    for (let y = 0; y < rows; y++)
      out.push({ text: String.fromCodePoint(...glyphs.subarray(y * cols, (y + 1) * cols)), attrs: attrs.subarray(y * cols, (y + 1) * cols) });
    return out;
  }

  // A menu's items are bracketed; the lit one is drawn lighter than the rest.
  function litItem(rows) {
    const items = [];
    for (const row of rows)
      for (const m of row.text.matchAll(/\[([^\]\[]+)\]/g))
        items.push({ text: spoken(m[1]), light: LIGHTNESS[row.attrs[m.index + 1] & 15] });
    const lightest = Math.max(...items.map((i) => i.light));
    const lit = items.filter((i) => i.light === lightest);
    return lit.length === 1 && items.length > 1 ? lit[0].text : '';
  }

  // The answer field under the cursor: the run of cells in the cursor's
  // colour; its label is the text before it, back to the row's last "<:",
  // or the label of a row above when the field goes on from there.
  function field(rows, x, y) {
    const row = rows[y];
    const colour = row.attrs[x];
    let start = x;
    while (start > 0 && row.attrs[start - 1] === colour) start--;
    const typed = row.text.slice(start, x).replace(new RegExp(`${PLACEHOLDER}+$`), '');
    for (let r = y; r >= 0 && r > y - 3; r--) {
      const before = rows[r].text.slice(0, start);
      const label = spoken(before.slice(before.lastIndexOf('<:') + 1).split('[')[0].replace(/[<:>]/g, ' '));
      if (label) return `${label}: ${typed}`.trim();
    }
    return typed;
  }

  // What a listener needs to hear of this change, or nothing.
  function newsOf(rows, cursorX, cursorY, cursorType) {
    const bottom = rows.length - 1;
    const sameShape = last && last.length === rows.length;
    // The bottom row's question or message, where the rest of the screen stayed.
    const changed = sameShape ? rows.filter((r, i) => r.text !== last[i].text).length : rows.length;
    const bottomChanged = sameShape && rows[bottom].text !== last[bottom].text && changed <= 3;
    const cursorShown = cursorType !== 0 && cursorY >= 1 && cursorY <= rows.length && cursorX >= 1 && cursorX <= rows[0].attrs.length;
    if (bottomChanged || (cursorShown && cursorY - 1 === bottom)) return spoken(rows[bottom].text);
    return cursorShown ? field(rows, cursorX - 1, cursorY - 1) : litItem(rows);
  }

  function show(glyphs, attrs, cols, rows, cursorX, cursorY, cursorType) {
    const now = rowsOf(glyphs, attrs, cols, rows);
    while (rowsBox.children.length > rows) rowsBox.lastChild.remove();
    while (rowsBox.children.length < rows) rowsBox.append(document.createElement('div'));
    now.forEach((row, i) => {
      const text = row.text.trimEnd();
      if (rowsBox.children[i].textContent !== text) rowsBox.children[i].textContent = text;
    });
    const heard = newsOf(now, cursorX, cursorY, cursorType);
    last = now;
    if (heard && heard !== said) news.textContent = heard;
    said = heard;
  }

  window.qtxScreenText = { show };
})();
