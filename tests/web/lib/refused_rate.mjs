// A page script, run before the page's own, that makes the browser one whose
// audio cannot run at a rate asked for: an AudioContext given a sampleRate
// fails as such a browser's does.
export const REFUSE_ASKED_AUDIO_RATE = `window.AudioContext = class extends AudioContext {
  constructor(options = {}) {
    if (options.sampleRate) throw new DOMException('no such rate here', 'NotSupportedError');
    super(options);
  }
};`;
