// Blinks the cursor's one-pixel canvas, handed over by cursor.js, off the
// page's thread. The phase runs from the worker's start, as the VGA's runs
// from its frames, so that a move of the cursor does not restart it; each
// change is timed from the clock, so that late timers do not add up.
'use strict';

let context = null;
let colour = '';
let halfPeriodMs = 0;
let timer = 0;
const origin = performance.now();

function draw(on) {
  context.clearRect(0, 0, 1, 1);
  if (!on) return;
  context.fillStyle = colour;
  context.fillRect(0, 0, 1, 1);
}

function tick() {
  // A timer may fire a little early: within a millisecond counts as on time.
  const phase = Math.floor((performance.now() - origin + 1) / halfPeriodMs);
  draw(phase % 2 === 0);
  timer = setTimeout(tick, Math.max(1, origin + (phase + 1) * halfPeriodMs - performance.now()));
}

onmessage = ({ data }) => {
  if (data.canvas) {
    context = data.canvas.getContext('2d');
    return;
  }
  clearTimeout(timer);
  colour = data.colour;
  halfPeriodMs = data.halfPeriodMs;
  if (colour) tick();
  else draw(false);
};
