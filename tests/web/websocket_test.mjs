// The DevTools driver's WebSocket client against a small server written
// here byte by byte: the upgrade, every length form, a message in pieces with
// a ping between them, reads split anywhere, masked frames out, close.
//   node tests/web/websocket_test.mjs
import { createHash } from 'node:crypto';
import { createServer } from 'node:net';
import { PATIENCE_MS } from './lib/cdp.mjs';
import { WebSocketClient, parseFrame } from './lib/websocket.mjs';

function assert(ok, message) {
  if (!ok) throw new Error(message);
}

// A server frame: unmasked, the length in the form its size needs.
function serverFrame(opcode, text, { fin = true } = {}) {
  const payload = Buffer.from(text);
  const n = payload.length;
  const first = (fin ? 0x80 : 0) | opcode;
  let head;
  if (n < 126) head = Buffer.from([first, n]);
  else if (n < 0x10000) head = Buffer.from([first, 126, n >> 8, n & 0xff]);
  else {
    head = Buffer.alloc(10);
    head[0] = first;
    head[1] = 127;
    head.writeUInt32BE(n, 6);
  }
  return Buffer.concat([head, payload]);
}

const LONG_16 = 'x'.repeat(300);
const LONG_64 = 'é'.repeat(40000); // 80000 bytes of UTF-8
const SENT = [
  // [what the server writes, in these reads; the messages the client must see]
  { name: 'short', reads: [serverFrame(1, 'hello')], messages: ['hello'] },
  { name: '16-bit length', reads: [serverFrame(1, LONG_16)], messages: [LONG_16] },
  { name: '64-bit length, in 1000-byte reads', reads: chop(serverFrame(1, LONG_64), 1000), messages: [LONG_64] },
  {
    name: 'in three pieces with a ping between, byte by byte',
    reads: chop(Buffer.concat([serverFrame(1, 'one ', { fin: false }), serverFrame(9, 'p'),
                               serverFrame(0, 'two ', { fin: false }), serverFrame(0, 'three')]), 1),
    messages: ['one two three'],
    pong: 'p',
  },
  { name: 'two in one read', reads: [Buffer.concat([serverFrame(1, 'a'), serverFrame(1, 'b')])], messages: ['a', 'b'] },
];

function chop(buffer, size) {
  const out = [];
  for (let i = 0; i < buffer.length; i += size) out.push(buffer.subarray(i, i + size));
  return out;
}

// A server that upgrades (with a wrong accept value when `lying`) and then
// hands every client frame to `onFrame`.
function startServer({ lying = false, onFrame = () => {}, onSocket = () => {} } = {}) {
  const server = createServer((socket) => {
    let buffered = Buffer.alloc(0);
    let upgraded = false;
    socket.on('data', (chunk) => {
      buffered = Buffer.concat([buffered, chunk]);
      if (!upgraded) {
        const end = buffered.indexOf('\r\n\r\n');
        if (end < 0) return;
        const key = /Sec-WebSocket-Key: (\S+)/i.exec(buffered.toString('latin1'))[1];
        const accept = createHash('sha1').update(key + (lying ? '' : '258EAFA5-E914-47DA-95CA-C5AB0DC85B11')).digest('base64');
        socket.write(`HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: ${accept}\r\n\r\n`);
        buffered = buffered.subarray(end + 4);
        upgraded = true;
        onSocket(socket);
      }
      for (let frame; (frame = parseFrame(buffered)); buffered = buffered.subarray(frame.end)) onFrame(frame, buffered[1] & 0x80, socket);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const url = (server) => `ws://127.0.0.1:${server.address().port}/devtools/browser/x`;
const writeSlowly = async (socket, reads) => {
  for (const r of reads) {
    socket.write(r);
    await new Promise((done) => setImmediate(done));
  }
};

let failed = 0;
async function check(name, fn) {
  try {
    await fn();
    console.log(`ok    websocket: ${name}`);
  } catch (e) {
    failed++;
    console.log(`FAIL  websocket: ${name}\n      ${e.message}`);
  }
}

for (const c of SENT)
  await check(`receives ${c.name}`, async () => {
    const pongs = [];
    const server = await startServer({
      onSocket: (socket) => writeSlowly(socket, c.reads),
      onFrame: (f) => f.opcode === 0xa && pongs.push(f.payload.toString()),
    });
    const got = [];
    let ws;
    await new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`got ${got.length} of ${c.messages.length} messages`)), PATIENCE_MS);
      const onmessage = (text) => got.push(text) === c.messages.length && (clearTimeout(timer), resolve());
      WebSocketClient.open(url(server), { onmessage }).then((w) => (ws = w), reject);
    });
    ws.close();
    server.close();
    assert(JSON.stringify(got) === JSON.stringify(c.messages), `messages differ: ${got.map((m) => m.length)}`);
    if (c.pong) assert(pongs.join() === c.pong, `pongs: ${pongs}`);
  });

await check('sends masked text frames of every length form, then a close', async () => {
  const texts = ['{"id":1}', 'y'.repeat(1000), 'z'.repeat(70000)];
  const frames = [];
  let closed;
  const done = new Promise((resolve) => (closed = resolve));
  const server = await startServer({
    onFrame: (f, maskBit) => {
      frames.push({ ...f, masked: maskBit !== 0 });
      if (f.opcode === 8) closed();
    },
  });
  const ws = await WebSocketClient.open(url(server), { onmessage: () => {} });
  for (const t of texts) ws.send(t);
  ws.close();
  await done;
  server.close();
  assert(frames.every((f) => f.masked && f.fin), 'a frame went out unmasked or in pieces');
  assert(JSON.stringify(frames.map((f) => f.opcode)) === '[1,1,1,8]', `opcodes: ${frames.map((f) => f.opcode)}`);
  for (let i = 0; i < texts.length; i++) assert(frames[i].payload.toString() === texts[i], `text ${i} arrived as ${frames[i].payload.length} bytes`);
});

await check('the server closing ends the connection', async () => {
  const server = await startServer({ onSocket: (socket) => socket.write(Buffer.from([0x88, 0])), onFrame: (f, m, socket) => f.opcode === 8 && socket.end() });
  await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('still open')), PATIENCE_MS);
    const onclose = () => (clearTimeout(timer), resolve());
    WebSocketClient.open(url(server), { onmessage: () => {}, onclose }).catch(reject);
  });
  server.close();
});

await check('refuses a server whose accept value is wrong', async () => {
  const server = await startServer({ lying: true });
  const opened = await WebSocketClient.open(url(server), { onmessage: () => {} }).then(
    () => true,
    () => false,
  );
  server.close();
  assert(!opened, 'opened anyway');
});

console.log(failed ? `${failed} websocket test(s) failed` : 'all websocket tests passed');
process.exit(failed ? 1 : 0);
