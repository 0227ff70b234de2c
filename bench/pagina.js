// The page's figures in headless Chromium: page load to launcher, circuit 01's
// speed with drawing (the page measures it over 300 sweeps), and the size of
// the .wasm.   node bench/pagina.js [build-web] [reports]
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const { Browser } = require('../tests/web/cdp');

const site = path.resolve(process.argv[2] || 'build-web');
const reports = Number(process.argv[3] || 3);
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

(async () => {
  const server = http.createServer((req, res) => {
    const file = path.join(site, path.normalize(req.url === '/' ? '/index.html' : req.url));
    fs.readFile(file, (err, body) => {
      if (err) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
      res.end(body);
    });
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const browser = await Browser.launch('/usr/bin/chromium');
  const speeds = [];
  browser.on((method, params) => {
    if (method !== 'Runtime.consoleAPICalled') return;
    const text = params.args.map((a) => a.value).join(' ');
    const m = /([\d.]+) x real time/.exec(text);
    if (m) { speeds.push(Number(m[1])); console.log(text); }
  });
  try {
    console.log(`korvel.wasm: ${fs.statSync(path.join(site, 'korvel.wasm')).size} bytes`);
    await browser.page('Page.navigate', { url: `http://127.0.0.1:${server.address().port}/` });
    await browser.waitFor('window.korvel && window.korvel.launcherShown', 60);
    console.log(`page load to launcher: ${(await browser.evaluate('window.korvel.launcherMs')).toFixed(0)} ms`);
    const [x, y] = await browser.evaluate(`(() => { const b = document.getElementById('form').getBoundingClientRect();
      return [b.left + 85, b.top + 108]; })()`);
    await browser.click(x, y);
    const end = Date.now() + 600000;
    while (speeds.length < reports && Date.now() < end) await new Promise((r) => setTimeout(r, 200));
    if (speeds.length) {
      const sorted = [...speeds].sort((a, b) => a - b);
      console.log(`circuit 01, drawing: median ${sorted[sorted.length >> 1]} x real time over ${speeds.length} x 300 sweeps`);
    }
  } finally {
    await browser.close();
    server.close();
  }
})().catch((e) => { console.error(e); process.exit(1); });
