// The program's cursor, drawn over its canvas as a one-pixel canvas of its
// own that a worker blinks: at each blink only that canvas changes on the
// page, and neither the program, the page's thread nor the screen's canvas
// wakes. Without workers that draw, the page's thread blinks it.
'use strict';

(function () {
  const PICTURE_WIDTH = 720; // the canvas's picture, in its own pixels
  const PICTURE_HEIGHT = 400;

  const canvas = document.getElementById('screen');
  const cursor = document.createElement('canvas');
  cursor.id = 'cursor';
  cursor.width = 1;
  cursor.height = 1;
  cursor.setAttribute('aria-hidden', 'true');
  cursor.hidden = true;
  document.body.append(cursor);
  let box = null; // in picture pixels

  // ------------------------------------------------------------ the blink

  // Made at the first cursor, so that a page that shows none starts no worker.
  function makeBlinker() {
    if (typeof cursor.transferControlToOffscreen === 'function' && typeof Worker === 'function') {
      try {
        const worker = new Worker('cursor-blink.js');
        const offscreen = cursor.transferControlToOffscreen();
        worker.postMessage({ canvas: offscreen }, [offscreen]);
        return (colour, halfPeriodMs) => worker.postMessage({ colour, halfPeriodMs });
      } catch {
        // falls through to the page's own blink
      }
    }
    const context = cursor.getContext('2d');
    let timer = 0;
    return (colour, halfPeriodMs) => {
      clearInterval(timer);
      context.clearRect(0, 0, 1, 1);
      if (!colour) return;
      context.fillStyle = colour;
      context.fillRect(0, 0, 1, 1);
      cursor.style.visibility = 'visible';
      timer = setInterval(() => {
        cursor.style.visibility = cursor.style.visibility === 'hidden' ? 'visible' : 'hidden';
      }, halfPeriodMs);
    };
  }
  let blinker = null;

  // ------------------------------------------------------------ its place

  // Over the canvas wherever the page puts and scales it.
  function place() {
    if (!box) return;
    const r = canvas.getBoundingClientRect();
    const sx = r.width / PICTURE_WIDTH;
    const sy = r.height / PICTURE_HEIGHT;
    cursor.style.left = `${r.left + window.scrollX + box.x * sx}px`;
    cursor.style.top = `${r.top + window.scrollY + box.y * sy}px`;
    cursor.style.width = `${box.w * sx}px`;
    cursor.style.height = `${box.h * sy}px`;
  }
  // The canvas's size is watched; the page's layout, which moves the canvas
  // on a resize, calls qtxCursor.place().
  new ResizeObserver(place).observe(canvas);

  // x, y, w, h: the cursor in picture pixels (w 0: none); its colour as
  // 0xRRGGBB; it shows for `halfPeriodMs`, then hides as long.
  function show(x, y, w, h, rgb, halfPeriodMs) {
    box = w > 0 ? { x, y, w, h } : null;
    // Placed before it shows: where it would first stand could lengthen the
    // page and move the canvas under it.
    place();
    cursor.hidden = !box;
    // What the blinker has is kept on the element, where tests read it too.
    const colour = box ? `#${rgb.toString(16).padStart(6, '0')}` : '';
    const period = box ? String(halfPeriodMs) : '';
    if (colour === cursor.dataset.colour && period === cursor.dataset.halfPeriodMs) return;
    if (!blinker && colour) blinker = makeBlinker();
    if (blinker) blinker(colour, halfPeriodMs);
    cursor.dataset.colour = colour;
    cursor.dataset.halfPeriodMs = period;
  }

  window.qtxCursor = { show, place, hide: () => show(0, 0, 0, 0, 0, 1), at: () => box };
})();
