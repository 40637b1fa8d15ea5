// The page's decoding worker: runs the show's module (the same libmpg123 build the show uses)
// on the music the page fetched and hands back the samples, both as the show's interleaved
// 16-bit frames and as the AudioBuffer's two float channels, so the page's thread never holds
// still for the decode. One message in ({ mp3, name, names }), one out ({ frames, pcm, left,
// right } or { error }).
'use strict';
self.onmessage = async (event) => {
  const { mp3, name, names } = event.data;
  try {
    importScripts((names && names['salspura.js']) || 'salspura.js');
    let notice = '';
    const module = await createSalspura({
      locateFile: (file) => (names && names[file]) || file,
      salspuraNotice: (text) => { notice = text; },
      print: () => {},
      printErr: () => {},
    });
    const path = '/' + name;
    module.FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
    module.FS.writeFile(path, mp3);
    const frames = module._salspura_decode();
    if (frames <= 0) {
      self.postMessage({ error: notice || `${name}: holds no decodable MPEG audio` });
      return;
    }
    const pcm = new Int16Array(frames * 2);
    const left = new Float32Array(frames);
    const right = new Float32Array(frames);
    const block = 1 << 16;
    const at = module._malloc(block * 4);
    for (let first = 0; first < frames; first += block) {
      const n = Math.min(block, frames - first);
      module._salspura_decoded_read(first, n, at);
      const part = module.HEAP16.subarray(at >> 1, (at >> 1) + 2 * n);
      pcm.set(part, 2 * first);
      for (let i = 0; i < n; ++i) {
        left[first + i] = part[2 * i] / 32768;
        right[first + i] = part[2 * i + 1] / 32768;
      }
    }
    module._free(at);
    self.postMessage({ frames, pcm, left, right }, [pcm.buffer, left.buffer, right.buffer]);
  } catch (e) {
    self.postMessage({ error: `the music could not be decoded here (${e.message || e})`, soft: true });
  }
};
