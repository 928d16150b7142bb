// A WebSocket client of the size DevTools needs, on node's own `net`, so the
// driver runs on any node without a flag or a package: the HTTP upgrade,
// masked text frames out, text frames in (any length, in pieces or not),
// pings answered, close.
import { createHash, randomBytes } from 'node:crypto';
import { connect } from 'node:net';

const ACCEPT_SUFFIX = '258EAFA5-E914-47DA-95CA-C5AB0DC85B11';
const CONTINUATION = 0x0;
const TEXT = 0x1;
const CLOSE = 0x8;
const PING = 0x9;
const PONG = 0xa;

// One frame at the start of `data`: null while it is not all there yet, with
// the length wanted in `need.bytes`.
export function parseFrame(data, need = {}) {
  if (data.length < 2) return (need.bytes = 2), null;
  const fin = (data[0] & 0x80) !== 0;
  const opcode = data[0] & 0x0f;
  const masked = (data[1] & 0x80) !== 0;
  let length = data[1] & 0x7f;
  let at = 2;
  if (length === 126) {
    if (data.length < 4) return (need.bytes = 4), null;
    length = data.readUInt16BE(2);
    at = 4;
  } else if (length === 127) {
    if (data.length < 10) return (need.bytes = 10), null;
    length = Number(data.readBigUInt64BE(2));
    at = 10;
  }
  const mask = masked ? data.subarray(at, at + 4) : null;
  if (masked) at += 4;
  if (data.length < at + length) return (need.bytes = at + length), null;
  const body = data.subarray(at, at + length);
  const payload = mask ? masking(body, mask) : body;
  return { fin, opcode, payload, end: at + length };
}

// A frame as a client must send it: whole, and masked.
export function maskedFrame(opcode, payload) {
  const n = payload.length;
  const size = n < 126 ? 2 : n < 0x10000 ? 4 : 10;
  const head = Buffer.alloc(size);
  head[0] = 0x80 | opcode;
  head[1] = 0x80 | (size === 2 ? n : size === 4 ? 126 : 127);
  if (size === 4) head.writeUInt16BE(n, 2);
  if (size === 10) head.writeBigUInt64BE(BigInt(n), 2);
  const mask = randomBytes(4);
  return Buffer.concat([head, mask, masking(payload, mask)]);
}

function masking(payload, mask) {
  const out = Buffer.alloc(payload.length);
  for (let i = 0; i < payload.length; i++) out[i] = payload[i] ^ mask[i & 3];
  return out;
}

export class WebSocketClient {
  // Resolves once the server agreed to the upgrade. The handlers come first:
  // a message may arrive in the same read as the server's answer.
  static open(url, { onmessage, onclose = () => {} }) {
    const { hostname, port, pathname, search } = new URL(url);
    const key = randomBytes(16).toString('base64');
    const accept = createHash('sha1').update(key + ACCEPT_SUFFIX).digest('base64');
    return new Promise((resolve, reject) => {
      const socket = connect(Number(port) || 80, hostname);
      let head = Buffer.alloc(0);
      const fail = (e) => reject(new Error(`WebSocket ${url}: ${e.message || e}`));
      socket.on('error', fail);
      socket.on('connect', () =>
        socket.write(
          `GET ${pathname}${search} HTTP/1.1\r\nHost: ${hostname}:${port}\r\nUpgrade: websocket\r\n` +
            `Connection: Upgrade\r\nSec-WebSocket-Key: ${key}\r\nSec-WebSocket-Version: 13\r\n\r\n`,
        ),
      );
      const onHead = (chunk) => {
        head = Buffer.concat([head, chunk]);
        const end = head.indexOf('\r\n\r\n');
        if (end < 0) return;
        socket.off('data', onHead);
        socket.off('error', fail);
        const lines = head.subarray(0, end).toString('latin1').split('\r\n');
        const agreed = /^HTTP\/1\.1 101 /.test(lines[0]) && lines.some((l) => l.toLowerCase() === `sec-websocket-accept: ${accept.toLowerCase()}`);
        if (!agreed) {
          socket.destroy();
          return fail(lines[0]);
        }
        const ws = new WebSocketClient(socket, onmessage, onclose);
        resolve(ws);
        ws.receive(head.subarray(end + 4));
      };
      socket.on('data', onHead);
    });
  }

  constructor(socket, onmessage, onclose) {
    this.socket = socket;
    this.chunks = [];
    this.buffered = 0;
    this.wanted = 2;
    this.message = []; // the pieces of a text message sent in several frames
    this.onmessage = onmessage;
    this.onclose = onclose;
    socket.on('data', (chunk) => this.receive(chunk));
    socket.on('close', () => this.onclose());
    socket.on('error', () => {}); // a close follows
  }

  // Joins the pieces only once a whole frame is there: a screenshot of
  // several megabytes arrives in many reads.
  receive(chunk) {
    if (chunk.length) this.chunks.push(chunk);
    this.buffered += chunk.length;
    while (this.buffered >= this.wanted) {
      const data = this.chunks.length === 1 ? this.chunks[0] : Buffer.concat(this.chunks);
      const need = {};
      const frame = parseFrame(data, need);
      if (!frame) {
        this.chunks = [data];
        this.wanted = need.bytes;
        return;
      }
      const rest = data.subarray(frame.end);
      this.chunks = rest.length ? [rest] : [];
      this.buffered = rest.length;
      this.wanted = 2;
      this.frame(frame);
    }
  }

  frame({ fin, opcode, payload }) {
    if (opcode === PING) return this.socket.write(maskedFrame(PONG, payload));
    if (opcode === CLOSE) return this.close();
    if (opcode !== TEXT && opcode !== CONTINUATION) return;
    this.message.push(payload);
    if (!fin) return;
    const text = Buffer.concat(this.message).toString('utf8');
    this.message = [];
    this.onmessage(text);
  }

  send(text) {
    this.socket.write(maskedFrame(TEXT, Buffer.from(text, 'utf8')));
  }

  close() {
    if (this.closing) return;
    this.closing = true;
    if (this.socket.writable) this.socket.end(maskedFrame(CLOSE, Buffer.alloc(0)));
  }
}
