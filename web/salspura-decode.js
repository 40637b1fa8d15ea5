// The page's decoding worker: runs the show's module (the same libmpg123 build the show uses)
// on the music as the page downloads it, and hands back the samples part by part, both as the
// show's interleaved 16-bit frames and as two float channels for an AudioBuffer, so the page can
// start the show on the opening seconds and its thread never holds still for the decode.
// It also compiles the wasm for the page and downloads the music itself: a compile ends with a
// long task on the thread that asked for it, and a fast download hands megabytes to the thread
// that reads it, both tasks that would hold the page's first screen still on a phone.
// In:  { compile: URL } (optional, first), { fetch: { url, name, size } } (the music; size: the
//      length the build wrote down, or 0), { init: { module, script } } (before or after).
// Out: { compiled: module } or { compileFailed: { status } or { message } } for compile;
//      { progress: bytes } as the music comes (bytes since the last), then { fetched: bytes } or
//      { fetchFailed: message };
//      { first, frames, pcm, left, right } a part, { done: true, frames } at the end, or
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

async function compile(url) {
  try {
    const response = await fetch(url, { credentials: 'same-origin' });
    if (!response.ok) {
      self.postMessage({ compileFailed: { status: response.status } });
      return;
    }
    let compiled = null;
    if (WebAssembly.compileStreaming) {
      try {
        compiled = await WebAssembly.compileStreaming(response.clone());
      } catch (e) { /* served with another type: compiled from the bytes below */ }
    }
    if (!compiled) compiled = await WebAssembly.compile(await response.arrayBuffer());
    self.postMessage({ compiled });
  } catch (e) {
    self.postMessage({ compileFailed: { message: String(e.message || e) } });
  }
}

// The music, fed to the decoder as it arrives; checked against the length the build wrote down
// (or the server announced), so a cut-off file is named rather than played short.
async function fetchMusic({ url, name, size }) {
  const stop = (message) => {
    self.postMessage({ fetchFailed: message });
    over = true;
  };
  let response;
  try {
    response = await fetch(url);
  } catch (e) {
    stop(`${name}: cannot be fetched (${e.message})`);
    return;
  }
  if (!response.ok) {
    stop(`${name}: ${response.status === 404 ? 'missing' : 'refused'} (HTTP ${response.status})`);
    return;
  }
  const announced = response.headers.get('Content-Encoding') ? NaN : Number(response.headers.get('Content-Length'));
  if (size > 0 && announced > 0 && announced !== size) {
    stop(`${name}: damaged (${announced} bytes where the build made ${size})`);
    return;
  }
  const expected = size > 0 ? size : announced;
  let got = 0;
  let told = 0;
  const reader = response.body.getReader();
  for (;;) {
    let next;
    try {
      next = await reader.read();
    } catch (e) {
      stop(`${name}: cannot be fetched (${e.message})`);
      return;
    }
    if (next.done) break;
    got += next.value.length;
    pending.push({ bytes: next.value });
    drain();
    if (got - told >= 1 << 16) {
      self.postMessage({ progress: got - told });
      told = got;
    }
  }
  if (got > told) self.postMessage({ progress: got - told });
  if (expected > 0 && got !== expected) {
    stop(`${name}: damaged (${got} bytes where ${expected} were due)`);
    return;
  }
  self.postMessage({ fetched: got });
  pending.push({ end: true });
  drain();
}

self.onmessage = (event) => {
  const message = event.data;
  if (message.compile) {
    compile(message.compile);
    return;
  }
  if (message.fetch) {
    fetchMusic(message.fetch);
    return;
  }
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
