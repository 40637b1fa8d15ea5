// The page's decoding worker: runs the show's module (the same libmpg123 build the show uses)
// on the music as the page downloads it, and hands back the samples part by part, both as the
// show's interleaved 16-bit frames and as two float channels for an AudioBuffer, so the page can
// start the show on the opening seconds and its thread never holds still for the decode.
// The module comes compiled from the page (it fetched and compiled the wasm once already).
// In:  { init: { module, script } }, { bytes } as they arrive (before or after init), then
//      { end: true }.
// Out: { first, frames, pcm, left, right } a part, { done: true, frames } at the end, or
//      { error, damaged } (damaged: the file holds no music, rather than this browser failing).
'use strict';
const partFrames = 1 << 16;
let module = null;
const pending = [];
let received = [];
let receivedBytes = 0;
let opened = false;
let nextTry = 1 << 16;
let decoded = 0;
let ended = false;
let over = false;
let notice = '';
let out = 0;

function fail(error, damaged) {
  if (over) return;
  over = true;
  self.postMessage({ error, damaged });
}

function withBytes(bytes, fn) {
  const at = module._malloc(bytes.length);
  module.HEAPU8.set(bytes, at);
  const result = fn(at, bytes.length);
  module._free(at);
  return result;
}

// Decodes what the bytes so far allow, sending a part whenever partFrames are ready (or
// whatever there is when the bytes run out, so a slow download still starts the show).
function decodeSome() {
  const left = new Float32Array(partFrames);
  const right = new Float32Array(partFrames);
  let pcm = new Int16Array(partFrames * 2);
  let have = 0;
  const send = () => {
    if (!have) return;
    const l = left.slice(0, have); const r = right.slice(0, have); const p = pcm.slice(0, 2 * have);
    self.postMessage({ first: decoded, frames: have, pcm: p, left: l, right: r }, [p.buffer, l.buffer, r.buffer]);
    decoded += have;
    have = 0;
  };
  for (;;) {
    const got = module._salspura_stream_decode(out + 4 * have, partFrames - have);
    if (got > 0) {
      const part = module.HEAP16.subarray((out >> 1) + 2 * have, (out >> 1) + 2 * (have + got));
      pcm.set(part, 2 * have);
      for (let i = 0; i < got; ++i) {
        left[have + i] = part[2 * i] / 32768;
        right[have + i] = part[2 * i + 1] / 32768;
      }
      have += got;
      if (have === partFrames) send();
      continue;
    }
    send();
    const hungry = module._salspura_stream_hungry() === 1;
    if (hungry && !ended) return;
    // The end of the music, or of the bytes.
    if (decoded === 0) fail(notice || 'holds no decodable MPEG audio', true);
    else self.postMessage({ done: true, frames: decoded });
    over = true;
    return;
  }
}

function take(bytes) {
  if (over) return;
  if (bytes) {
    received.push(bytes);
    receivedBytes += bytes.length;
  }
  if (!opened) {
    if (receivedBytes < nextTry && !ended) return;
    const all = new Uint8Array(receivedBytes);
    let at = 0;
    for (const b of received) { all.set(b, at); at += b.length; }
    received = [all];
    if (withBytes(all, (p, n) => module._salspura_stream_open(p, n)) !== 0) {
      // Not enough to tell yet; the whole file that does not open is no music.
      if (ended) fail(notice || 'holds no decodable MPEG audio', true);
      nextTry = receivedBytes * 2;
      return;
    }
    opened = true;
    received = [];
    out = module._malloc(partFrames * 4);
  } else if (bytes) {
    received = [];
    if (withBytes(bytes, (p, n) => module._salspura_stream_feed(p, n)) !== 0) {
      fail('the decoder refused the music\'s bytes', true);
      return;
    }
  }
  decodeSome();
}

// Bytes may come before the module: they wait, in order, until it is there.
function drain() {
  while (module && pending.length) {
    const next = pending.shift();
    if (next.end) ended = true;
    take(next.bytes);
  }
}

self.onmessage = (event) => {
  const message = event.data;
  if (!message.init) {
    pending.push(message);
    drain();
    return;
  }
  (async () => {
    try {
      importScripts(message.init.script);
      module = await createSalspura({
        instantiateWasm: (imports, receive) => {
          WebAssembly.instantiate(message.init.module, imports).then((instance) => receive(instance, message.init.module));
          return {};
        },
        salspuraNotice: (text) => { notice = text; },
        print: () => {},
        printErr: () => {},
      });
      drain();
    } catch (e) {
      fail(`the music could not be decoded here (${e.message || e})`, false);
    }
  })();
};
