// The page's tools above the screen: the screen full screen (or fitted to
// the window where the browser has no full screen) at whole multiples; a
// short key help, also on ? outside a form; the program's text to copy or
// download as UTF-8: relinfo's whole release text, apply's screen (a filled
// form) as it stands.
'use strict';

(function () {
  const page = window.qtxPage;
  const program = page.program;
  const tools = document.getElementById('tools');
  const bar = document.getElementById('bar');
  if (!tools) return;
  bar.classList.add('page-controls');

  // The keys of each program, as its help lists them.
  const HELP = {
    apply: [
      ['Up, Down', 'choose in a menu'],
      ['Enter', 'take the lit item; in a form, go to the next question'],
      ['F1 to F10', 'change the music (in a form they are typed)'],
      ['Esc', 'back, or leave'],
      ['Backspace', 'rub out in a form'],
      ['Y, N', 'answer a yes-or-no question'],
      ['any key', 'go on from a picture'],
    ],
    relinfo: [
      ['Up, Down', 'scroll a row'],
      ['Page Up, Page Down', 'scroll a page'],
      ['Home, End', 'the top, the end'],
      ['Esc', 'leave'],
    ],
  };

  function button(label, onPress) {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = label;
    b.addEventListener('click', onPress);
    tools.append(b);
    return b;
  }

  // ------------------------------------------------------------ full screen

  const canFullscreen = !!(document.fullscreenEnabled && document.documentElement.requestFullscreen);
  const whole = button(canFullscreen ? 'Full screen' : 'Fit window', () => {
    if (canFullscreen) {
      if (document.fullscreenElement) document.exitFullscreen();
      else document.documentElement.requestFullscreen().catch((e) => console.warn(`no full screen: ${e}`));
    } else setWhole(!document.body.classList.contains('whole'));
  });
  whole.setAttribute('aria-pressed', 'false');
  function setWhole(on) {
    document.body.classList.toggle('whole', on);
    whole.setAttribute('aria-pressed', String(on));
    page.fitScreen();
    document.getElementById('screen').focus();
  }
  document.addEventListener('fullscreenchange', () => setWhole(!!document.fullscreenElement));

  // ------------------------------------------------------------ key help

  const help = document.createElement('dialog');
  help.id = 'help';
  help.className = 'page-controls';
  help.setAttribute('aria-labelledby', 'help-title');
  const title = document.createElement('h2');
  title.id = 'help-title';
  title.textContent = `${program}'s keys`;
  const list = document.createElement('dl');
  for (const [keys, what] of HELP[program] || []) {
    const dt = document.createElement('dt');
    dt.textContent = keys;
    const dd = document.createElement('dd');
    dd.textContent = what;
    list.append(dt, dd);
  }
  const close = document.createElement('button');
  close.type = 'button';
  close.textContent = 'Close';
  close.addEventListener('click', () => help.close());
  help.append(title, list, close);
  help.addEventListener('close', () => document.getElementById('screen').focus());
  document.querySelector('main').append(help);
  const openHelp = () => {
    if (!help.open) help.showModal();
  };
  button('Keys (?)', openHelp).setAttribute('aria-haspopup', 'dialog');
  // ? is a key the program reads only in a form.
  page.on('keydown', (event) => {
    if (event.key !== '?' || (window.qtxKeptForms && qtxKeptForms.inForm())) return;
    event.preventDefault();
    openHelp();
  });

  // ------------------------------------------------------------ the text

  let screenText = '';
  page.on('screen', (glyphs, attrs, cols, rows) => {
    const lines = [];
    for (let y = 0; y < rows; y++) lines.push(String.fromCodePoint(...glyphs.subarray(y * cols, (y + 1) * cols)).trimEnd());
    screenText = lines.join('\n').replace(/\n+$/, '') + '\n';
  });
  let module = null;
  page.on('start', (m) => (module = m));
  const text = () => (module && module._qtx_release_text ? module.UTF8ToString(module._qtx_release_text()) : screenText);

  const status = document.createElement('span');
  status.id = 'tool-news';
  status.className = 'unseen';
  status.setAttribute('role', 'status');
  tools.append(status);

  function copyText() {
    const done = () => (status.textContent = 'The text is copied.');
    const fallback = () => {
      const area = document.createElement('textarea');
      area.value = text();
      area.className = 'unseen';
      document.body.append(area);
      area.select();
      const ok = document.execCommand('copy');
      area.remove();
      status.textContent = ok ? 'The text is copied.' : 'The browser would not copy the text.';
      document.getElementById('screen').focus();
    };
    if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(text()).then(done, fallback);
    else fallback();
  }

  function downloadText() {
    const url = URL.createObjectURL(new Blob([text()], { type: 'text/plain;charset=utf-8' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = `${program}.txt`;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
    status.textContent = `${program}.txt downloaded.`;
  }
  button('Copy text', copyText);
  button('Save text', downloadText);
})();
