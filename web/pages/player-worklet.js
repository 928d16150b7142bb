// The song's audio thread: runs a player module (the desktop's player with its
// emulator at the chip's rate, resampled only where this context runs at
// another rate) and works off the program's player calls at the audio
// position that matches the moment the program made them. When the audio
// started late (the first key or click) or was held, the song is first played
// on unheard up to where the program is.
'use strict';

const BEHIND_MS = 30; // further behind the program than this: catch up first
const CATCH_UP_SPEED = 96; // song time played unheard per time of audio, while behind
const LEVEL_WINDOW = 4096; // samples a reported output level covers
const LOG_LENGTH = 200;
const MODULE_HEAD_BYTES = 1587; // instruments and order list: enough to tell songs apart

// A module made without the emscripten loader asks its system calls of the
// host: no environment, a clock, and nothing else it makes in use (each of
// the others answers "nothing done").
function importsFor(module, holder) {
  const view = () => new DataView(holder.memory.buffer);
  const known = {
    environ_sizes_get(count, size) {
      view().setUint32(count, 0, true);
      view().setUint32(size, 0, true);
      return 0;
    },
    environ_get: () => 0,
    clock_time_get(id, precision, at) {
      view().setBigUint64(at, BigInt(Math.round(currentTime * 1e9)), true);
      return 0;
    },
    proc_exit(code) {
      throw new Error(`player ended with ${code}`);
    },
  };
  const imports = {};
  for (const { module: from, name, kind } of WebAssembly.Module.imports(module)) {
    if (kind !== 'function') continue;
    imports[from] = imports[from] || {};
    imports[from][name] = known[name] || (() => 0);
  }
  return imports;
}

// Tells modules apart in the log (FNV-1a).
function fingerprint(bytes) {
  let h = 0x811c9dc5;
  for (const b of bytes) h = Math.imul(h ^ b, 0x01000193) >>> 0;
  return h;
}

class QtxPlayer extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.queue = [];
    this.clock = null; // page time at a context time
    this.position = null; // page time of the next frame rendered
    this.skipCarry = 0;
    this.playing = false;
    this.log = [];
    this.sumSquares = 0;
    this.counted = 0;
    this.level = 0;
    this.port.onmessage = (e) => this.receive(e.data);
    const bytes = options.processorOptions.wasm;
    const holder = {}; // the instance's memory, once there is one
    WebAssembly.compile(bytes)
      .then((module) => WebAssembly.instantiate(module, importsFor(module, holder)))
      .then((instance) => {
        const x = instance.exports;
        holder.memory = x.memory;
        if (x._initialize) x._initialize();
        x.qtx_player_start(sampleRate);
        this.x = x;
      });
  }

  receive(m) {
    if (m.type === 'sync') this.clock = m;
    else if (m.type === 'state') this.port.postMessage({ id: m.id, ...this.report() });
    else {
      // A call that came after its frame was rendered: from now on every
      // call plays that much later, so that each keeps its distance to
      // the next.
      const late = this.position === null || !this.clock ? 0 : this.position - m.t;
      if (late > 0) {
        this.clock.lateMs = (this.clock.lateMs || 0) + late;
        this.position -= late;
      }
      this.queue.push(m);
    }
  }

  // The page time the next frame rendered stands for. Calls are played
  // `lateMs` after they were made: a context renders ahead of its clock, a
  // whole buffer at a time, so a call that came within one would otherwise
  // land late by a varying part of it.
  pageNow() {
    return this.clock.pageMs + (currentTime - this.clock.contextTime) * 1000 - (this.clock.lateMs || 0);
  }

  playerState() {
    const f = new Float64Array(this.x.memory.buffer, this.x.qtx_player_state(), 7);
    return { playing: !!f[0], ticks: f[1], worked: f[2], fading: !!f[3], fadeStep: f[4], order: f[5], row: f[6] };
  }

  report() {
    if (!this.x) return { ready: false };
    return {
      ready: true,
      sampleRate,
      position: this.position,
      now: this.clock ? this.pageNow() : null,
      lateMs: this.clock ? this.clock.lateMs : null,
      level: this.level,
      player: this.playerState(),
      log: this.log,
    };
  }

  apply(m) {
    const x = this.x;
    // The log tells what each call found: the ticks and fade step before it.
    const before = this.playerState();
    const entry = { type: m.type, t: m.t, at: this.position, ticks: before.ticks, fadeStep: before.fadeStep };
    if (m.type === 'play') entry.module = fingerprint(m.bytes.subarray(0, MODULE_HEAD_BYTES));
    this.log.push(entry);
    if (this.log.length > LOG_LENGTH) this.log.shift();
    if (m.type === 'play') {
      const at = x.qtx_player_module(m.bytes.length);
      new Uint8Array(x.memory.buffer, at, m.bytes.length).set(m.bytes);
      x.qtx_player_play(m.polling);
    } else if (m.type === 'poll') x.qtx_player_poll();
    else if (m.type === 'stop') x.qtx_player_stop();
    else if (m.type === 'fade') x.qtx_player_fade();
    this.playing = this.playerState().playing;
  }

  applyDue() {
    while (this.queue.length && this.queue[0].t <= this.position) this.apply(this.queue.shift());
  }

  skip(ms) {
    if (!this.playing) return; // nothing plays, nothing moves on
    this.skipCarry += (ms * sampleRate) / 1000;
    const frames = Math.floor(this.skipCarry);
    this.skipCarry -= frames;
    if (frames > 0) this.x.qtx_player_skip(frames);
  }

  // Renders `frames` into `out` from `from`: silence where nothing plays.
  render(out, from, frames) {
    if (!this.playing) {
      out.fill(0, from, from + frames);
      return;
    }
    const at = this.x.qtx_player_render(frames);
    const r = this.rendered;
    if (!r || r.byteOffset !== at || r.length !== frames || r.buffer !== this.x.memory.buffer)
      this.rendered = new Float32Array(this.x.memory.buffer, at, frames);
    out.set(this.rendered, from);
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    if (!this.x || !this.clock) return true;
    const msPerFrame = 1000 / sampleRate;
    const now = this.pageNow();
    if (this.position === null) this.position = this.queue.length ? Math.min(this.queue[0].t, now) : now;

    if (this.position < now - BEHIND_MS) {
      let budget = CATCH_UP_SPEED * out.length * msPerFrame;
      while (this.position < now && budget > 0) {
        this.applyDue();
        const next = this.queue.length ? this.queue[0].t : Infinity;
        const until = Math.min(Math.max(next, this.position), now, this.position + budget);
        // A budget's last crumbs may add nothing to a large position.
        if (!(until > this.position)) break;
        this.skip(until - this.position);
        budget -= until - this.position;
        this.position = until;
      }
      this.applyDue();
      if (this.position < now - BEHIND_MS) return true; // still behind: silence this quantum
    }

    // A call due within the quantum takes effect at its own frame: a
    // quantum may be long (tens of milliseconds).
    for (let done = 0; done < out.length; ) {
      this.applyDue();
      let frames = out.length - done;
      if (this.queue.length) frames = Math.min(frames, Math.max(1, Math.ceil((this.queue[0].t - this.position) / msPerFrame)));
      this.render(out, done, frames);
      done += frames;
      this.position += frames * msPerFrame;
    }

    if (!this.playing) {
      this.level = 0;
      this.sumSquares = 0;
      this.counted = 0;
      return true;
    }
    let sum = 0;
    for (let i = 0; i < out.length; i++) sum += out[i] * out[i];
    this.sumSquares += sum;
    this.counted += out.length;
    if (this.counted >= LEVEL_WINDOW) {
      this.level = Math.sqrt(this.sumSquares / this.counted);
      this.sumSquares = 0;
      this.counted = 0;
    }
    return true;
  }
}

registerProcessor('qtx-player', QtxPlayer);
