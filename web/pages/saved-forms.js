// The index page's list of the forms saved in this browser: each to download
// again, or to share where the device can share files (mail, a messenger).
'use strict';

(function () {
  let saved = null;
  try {
    saved = JSON.parse(localStorage.getItem('qtx-saved-forms'));
  } catch {
    return;
  }
  // Only the program's own file names; the rest of the storage is not ours to trust.
  const names = Object.keys(saved || {}).filter((n) => /^[A-Z]{2,8}\.QTX$/.test(n) && typeof saved[n].bytes === 'string');
  if (!names.length) return;

  const section = document.createElement('section');
  section.id = 'saved-forms';
  section.setAttribute('aria-labelledby', 'saved-forms-title');
  const title = document.createElement('h2');
  title.id = 'saved-forms-title';
  title.textContent = 'Forms saved in this browser';
  const list = document.createElement('ul');
  for (const name of names.sort()) {
    let bytes;
    try {
      bytes = Uint8Array.from(atob(saved[name].bytes), (c) => c.charCodeAt(0));
    } catch {
      continue;
    }
    const file = new File([bytes], name, { type: 'text/plain' });
    const item = document.createElement('li');
    const link = document.createElement('a');
    link.href = URL.createObjectURL(file);
    link.download = name;
    link.textContent = `Download ${name}`;
    const when = document.createElement('span');
    when.textContent = ` saved ${new Date(saved[name].when || 0).toLocaleString()} `;
    item.append(link, when);
    if (navigator.canShare && navigator.canShare({ files: [file] })) {
      const share = document.createElement('button');
      share.type = 'button';
      share.textContent = `Share ${name}`;
      share.addEventListener('click', () =>
        navigator.share({ files: [file], title: name }).catch((e) => e.name !== 'AbortError' && console.warn(`sharing ${name}: ${e}`)),
      );
      item.append(share);
    }
    list.append(item);
  }
  section.append(title, list);
  document.querySelector('main').append(section);
})();
