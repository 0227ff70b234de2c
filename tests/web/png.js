// Reads the 8-bit palette PNG files the desktop writes (korvel-batch --png):
// one palette index per pixel, so a page's canvas can be compared with them.
'use strict';

const fs = require('fs');
const zlib = require('zlib');

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// { width, height, index: Uint8Array (row by row), palette: [[r, g, b], ...] }
function readIndexed(file) {
  const data = fs.readFileSync(file);
  let at = 8;
  let width = 0, height = 0, depth = 0, type = 0, palette = [];
  const idat = [];
  while (at < data.length) {
    const length = data.readUInt32BE(at);
    const kind = data.toString('latin1', at + 4, at + 8);
    const body = data.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      type = body[9];
      if (body[12] !== 0) throw new Error(`${file}: interlaced PNG`);
    } else if (kind === 'PLTE') {
      for (let i = 0; i < length; i += 3) palette.push([body[i], body[i + 1], body[i + 2]]);
    } else if (kind === 'IDAT') {
      idat.push(body);
    }
    at += 12 + length;
  }
  if (type !== 3 || depth !== 8) throw new Error(`${file}: not an 8-bit palette PNG (type ${type}, depth ${depth})`);
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const index = new Uint8Array(width * height);
  let prev = new Uint8Array(width);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (width + 1)];
    const row = raw.subarray(y * (width + 1) + 1, (y + 1) * (width + 1));
    const out = index.subarray(y * width, (y + 1) * width);
    for (let x = 0; x < width; ++x) {
      const a = x > 0 ? out[x - 1] : 0, b = prev[x], c = x > 0 ? prev[x - 1] : 0;
      const pred = [0, a, b, (a + b) >> 1, paeth(a, b, c)][filter];
      out[x] = (row[x] + pred) & 255;
    }
    prev = out;
  }
  return { width, height, index, palette };
}

module.exports = { readIndexed };
