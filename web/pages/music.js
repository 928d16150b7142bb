// The music control beside the screen: the song that plays by its name, a
// mute button and a volume, kept for the next visit; F1-F10 still switch
// the songs in the program. The address's #song=N (1-10) starts with that
// song instead of the program's random pick, and follows each switch.
'use strict';

(function () {
  const page = window.qtxPage;
  const KEPT = 'qtx-music';
  const HEAD_BYTES = 1587; // instruments and order list: what tells the modules apart
  const tools = document.getElementById('tools');
  if (page.program !== 'apply' || !tools) return;

  const kept = (() => {
    try {
      return JSON.parse(localStorage.getItem(KEPT)) || {};
    } catch {
      return {};
    }
  })();
  let volume = Number.isFinite(kept.volume) ? Math.min(100, Math.max(0, kept.volume)) : 80;
  let muted = kept.muted === true;
  let gain = null;
  let songs = []; // [{ name, module }] as the program holds them
  let plays = 0;

  const asked = () => {
    const m = location.hash.match(/(?:^#|&)song=(\d+)/);
    const n = m ? Number(m[1]) : 0;
    return n >= 1 && n <= songs.length ? n - 1 : -1;
  };

  // ------------------------------------------------------------ the controls

  const group = document.createElement('div');
  group.id = 'music';
  group.className = 'page-controls';
  group.setAttribute('role', 'group');
  group.setAttribute('aria-label', 'music');
  const name = document.createElement('span');
  name.id = 'song-name';
  const mute = document.createElement('button');
  mute.type = 'button';
  mute.textContent = 'Mute';
  const level = document.createElement('input');
  level.type = 'range';
  level.min = '0';
  level.max = '100';
  level.value = String(volume);
  level.setAttribute('aria-label', 'Volume');
  group.append(name, mute, level);
  tools.append(group);

  function apply() {
    mute.setAttribute('aria-pressed', String(muted));
    level.value = String(volume);
    if (gain) gain.gain.value = muted ? 0 : (volume / 100) ** 2;
    try {
      localStorage.setItem(KEPT, JSON.stringify({ volume, muted }));
    } catch {
      // kept for this visit only
    }
  }
  mute.addEventListener('click', () => {
    muted = !muted;
    apply();
  });
  level.addEventListener('input', () => {
    volume = Number(level.value);
    if (volume > 0) muted = false;
    apply();
  });
  apply();

  // ------------------------------------------------------------ the songs

  page.on('start', (m) => {
    plays = 0;
    songs = [];
    if (!m._qtx_song_count) return;
    for (let i = 0; i < m._qtx_song_count(); i++) {
      const at = m._qtx_song_module(i);
      songs.push({ name: m.UTF8ToString(m._qtx_song_name(i)), module: m.HEAPU8.slice(at, at + m._qtx_song_size(i)) });
    }
  });

  const same = (a, b) => a.length >= HEAD_BYTES && b.length >= HEAD_BYTES && a.subarray(0, HEAD_BYTES).every((x, i) => x === b[i]);

  // The module a player call is to play: the one the address asks for at
  // the start, else the program's own.
  function played(kind, bytes) {
    if (kind !== 'play' || !bytes) return bytes;
    const first = plays++ === 0;
    const wanted = asked();
    if (first && wanted >= 0) bytes = songs[wanted].module;
    const n = songs.findIndex((s) => same(s.module, bytes));
    name.textContent = n >= 0 ? `\u266a ${n + 1} ${songs[n].name}` : '';
    // A song chosen with its key is the address's from now on.
    if (n >= 0 && !first) history.replaceState(null, '', `#song=${n + 1}`);
    return bytes;
  }

  // Where the player's sound goes: through the volume.
  function output(context) {
    gain = context.createGain();
    gain.connect(context.destination);
    apply();
    return gain;
  }

  // Where the browser gives no sound, the control says so and rests.
  window.addEventListener('qtx-no-sound', () => {
    name.textContent = 'no sound';
    mute.disabled = true;
    level.disabled = true;
  });

  window.qtxMusic = { played, output };
})();
