// The page in headless Chromium, served from 127.0.0.1: the launcher and its
// keys, the guides, circuit 01 with its frames, panel and keys, the same panel
// pixels as the desktop (korvel-batch's screenshot), whole sweeps, the return
// to the launcher with a clean console, circuit 07 where it is built, the
// projector palette, and the fatal error report in the page.
//
//   node pagina_test.js SITE FAILING_SITE KORVEL_BATCH CHROMIUM
//
// SITE is build-web/ (make web); FAILING_SITE the same page around the
// launcher whose Sim01 runs an impossible network.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync, spawnSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { Browser } = require('./cdp');
const png = require('./png');

const [site, failingSite, batch, chromium] = process.argv.slice(2);
const WIDTH = 1024, HEIGHT = 768;
const PANEL_X = 768;  // the panel column, right of the oscillograph square
const PALETTE = [
  [0, 0, 0], [0, 0, 168], [0, 168, 0], [0, 168, 168], [168, 0, 0], [168, 0, 168], [168, 84, 0],
  [168, 168, 168], [84, 84, 84], [132, 132, 252], [84, 252, 84], [84, 252, 252], [252, 84, 84],
  [252, 84, 252], [252, 252, 84], [252, 252, 252]];
const AZUL = 1, AMARILLO = 14;

// ---- a static server for the two sites ------------------------------------------

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
let server, base;

function serve(req, res) {
  const url = new URL(req.url, 'http://127.0.0.1');
  const [root, rest] = url.pathname.startsWith('/fallo/')
    ? [failingSite, url.pathname.slice('/fallo'.length)] : [site, url.pathname];
  const file = path.join(root, path.normalize(rest === '/' ? '/index.html' : rest));
  fs.readFile(file, (err, body) => {
    if (err) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
    res.end(body);
  });
}

// ---- pictures ---------------------------------------------------------------------

// The screen canvas as palette indices (-1 for a colour not in the palette).
async function screen(browser) {
  const b64 = await browser.evaluate(`(() => {
    const c = document.getElementById('screen');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const out = new Uint8Array(c.width * c.height);
    const key = new Map(${JSON.stringify(PALETTE)}.map((p, i) => [(p[0] << 16) | (p[1] << 8) | p[2], i]));
    for (let i = 0; i < out.length; ++i) {
      const k = key.get((d[4 * i] << 16) | (d[4 * i + 1] << 8) | d[4 * i + 2]);
      out[i] = k === undefined ? 255 : k;
    }
    let s = '';
    for (let i = 0; i < out.length; i += 0x8000) s += String.fromCharCode.apply(null, out.subarray(i, i + 0x8000));
    return btoa(s);
  })()`);
  return new Uint8Array(Buffer.from(b64, 'base64'));
}

function count(pic, x0, y0, x1, y1, colour) {
  let n = 0;
  for (let y = y0; y <= y1; ++y) for (let x = x0; x <= x1; ++x) n += pic[y * WIDTH + x] === colour;
  return n;
}

// Pixels of the panel column that differ between two pictures.
function panelDifference(a, b) {
  let n = 0;
  for (let y = 0; y < HEIGHT; ++y) for (let x = PANEL_X; x < WIDTH; ++x) n += a[y * WIDTH + x] !== b[y * WIDTH + x];
  return n;
}

// The desktop's screen after `sweeps` sweeps of a circuit, keys as korvel-batch takes them.
function desktop(circuit, sweeps, keys, lang) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'korvel-web-'));
  try {
    const file = path.join(dir, 'pantalla.png');
    const args = [String(circuit), '--sweeps', String(sweeps), '--png', file];
    if (keys) args.push('--keys', keys);
    if (lang) args.push('--lang', lang);
    execFileSync(batch, args, { cwd: dir, stdio: 'ignore', timeout: 300000 });
    const p = png.readIndexed(file);
    assert.equal(p.width, WIDTH);
    return p.index;
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// Where a launcher button (form pixels) is on the page.
async function formPoint(browser, x, y) {
  const r = await browser.evaluate(`(() => { const b = document.getElementById('form').getBoundingClientRect();
    return [b.left, b.top, b.width / document.getElementById('form').width]; })()`);
  return [r[0] + x * r[2], r[1] + y * r[2]];
}

// The four trace frames of SUBPLOT(2, 2) and their titles are whole.
function missingFrame(pic) {
  const areas = [[48, 48, 383], [48, 431, 383], [431, 48, 766], [431, 431, 766]];
  for (const [x0, y0, x1] of areas) {
    if (count(pic, x0, y0, x1, y0, AZUL) <= (x1 - x0 + 1) * 0.7) return `top border at ${x0},${y0}`;
    if (count(pic, x0, y0 - 24, x0 + 200, y0 - 3, AZUL) <= 20) return `title at ${x0},${y0}`;
  }
  return '';
}

// ---- the run ------------------------------------------------------------------------

let browser;
const consoleLines = [];

before(async () => {
  server = http.createServer(serve);
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  base = `http://127.0.0.1:${server.address().port}`;
  browser = await Browser.launch(chromium);
  browser.on((method, params) => {
    if (method === 'Runtime.consoleAPICalled') {
      const text = params.args.map((a) => a.value).join(' ');
      consoleLines.push(text);
      if (text.startsWith('Korvel:')) console.log('# page: ' + text);
    } else if (method === 'Runtime.exceptionThrown') {
      consoleLines.push('exception: ' + JSON.stringify(params.exceptionDetails).slice(0, 400));
    }
  });
});

// The server goes first: were it left listening, node would never end.
after(async () => {
  if (server) {
    server.closeAllConnections();
    server.close();
  }
  if (browser) await browser.close();
});

async function openLauncher(url) {
  await browser.page('Page.navigate', { url });
  await browser.waitFor('window.korvel && window.korvel.launcherMs !== null', 60, 'the launcher');
}

async function clickLauncher(x, y) {
  const [px, py] = await formPoint(browser, x, y);
  await browser.click(px, py);
}

test('the launcher comes up with the window title Korvel', async () => {
  await openLauncher(base + '/?lang=es');
  const ms = await browser.evaluate('window.korvel.launcherMs');
  console.log(`# page load to launcher: ${ms.toFixed(0)} ms`);
  assert.equal(await browser.evaluate('document.title'), 'Korvel');
  // The form's title strip is in the highlight colour, its buttons carry text.
  const highlight = await browser.evaluate(`(() => {
    const d = document.getElementById('form').getContext('2d').getImageData(0, 0, 385, 250).data;
    let n = 0; for (let i = 0; i < d.length; i += 4) n += d[i] === 0 && d[i + 1] === 120 && d[i + 2] === 215;
    return n; })()`);
  assert.ok(highlight > 5000, `highlight pixels: ${highlight}`);
});

test('the guides are linked from the page and served with it, rendered', async () => {
  const links = await browser.evaluate(`Array.from(document.querySelectorAll('#guias a')).map((a) => a.getAttribute('href'))`);
  assert.deepEqual(links, ['guia.html', 'guide.html']);
  for (const [page, heading] of [['guia.html', 'Guía de uso de Korvel'], ['guide.html', 'Korvel user guide']]) {
    const html = await browser.evaluate(`fetch('${page}').then((r) => r.ok ? r.text() : 'status ' + r.status)`);
    assert.ok(html.includes('<h1'), `${page}: ${html.slice(0, 80)}`);
    assert.ok(html.includes(heading), `${page} has no heading "${heading}"`);
    assert.ok(html.includes('<table>'), `${page}: the keys' table is not rendered`);
    assert.ok(html.includes('src="img/sim01.png"'), `${page}: no screenshot`);
    const picture = await browser.evaluate(`fetch('img/sim01.png').then((r) => r.status)`);
    assert.equal(picture, 200);
  }
});

// The launcher takes the keyboard at once: the focus is on Sim01 and shows;
// Tab, Shift+Tab move it and Enter presses the focused button.
test('circuit 01 from the launcher\'s keyboard; frames, panel, keys and displays as on the desktop; whole sweeps; S returns to the launcher', async () => {
  for (const k of ['Tab', 'Tab', 'ShiftTab', 'ShiftTab']) await browser.key(k);
  assert.equal(await browser.evaluate('window.korvel.screenOpen'), false, 'Tab pressed a button');
  await browser.key('Enter');  // Sim01, focused again
  await browser.waitFor('window.korvel.screenOpen', 30, 'the graphics screen');
  assert.equal(await browser.evaluate('document.title'), 'Korvel');
  await browser.waitFor('window.korvel.sweeps >= 4', 120, 'four sweeps');

  // Every frame whole in some picture: a sweep end redraws them.
  let pic = await screen(browser);
  for (let i = 0; i < 100 && missingFrame(pic); ++i) {
    await new Promise((r) => setTimeout(r, 50));
    pic = await screen(browser);
  }
  assert.equal(missingFrame(pic), '');
  assert.ok(count(pic, PANEL_X, 0, WIDTH - 1, HEIGHT - 1, AMARILLO) > 200, 'the panel has its lines');

  // At full speed the page shows whole sweeps: pictures handed over at a
  // sweep's end, in which the live current (red, channel 1) reaches the right
  // edge of its frame. A picture caught in a sweep is shown only when a tenth
  // of a second has passed without one (a slow sweep on a loaded machine).
  const seen = await browser.evaluate('({ whole: window.korvel.wholePictures, partial: window.korvel.partialPictures })');
  assert.ok(seen.whole > 0, 'no whole sweep shown');
  for (const ms of seen.partial) assert.ok(ms >= 100, `a part-drawn sweep shown ${ms.toFixed(1)} ms after the last picture`);
  if (seen.partial.length === 0) {
    assert.ok(count(pic, 370, 432, 382, 740, 4) > 0, 'the picture shows a part-drawn sweep');
  }
  console.log(`# full speed: ${seen.whole} whole pictures, ${seen.partial.length} caught in a slow sweep`);

  // The panel (parameters and displays) reads pixel for pixel as the desktop's.
  const before = desktop(1, 3);
  assert.equal(panelDifference(pic, before), 0, 'panel differs from the desktop');

  // F three times moves F.P.; the panel then matches the desktop given the same keys.
  for (const k of 'FFF') await browser.key(k);
  const start = await browser.evaluate('window.korvel.sweeps');
  await browser.waitFor(`window.korvel.sweeps >= ${start + 3}`, 120, 'three more sweeps');
  const afterKeys = desktop(1, 4, '2:FFF');
  assert.ok(panelDifference(before, afterKeys) > 0, 'F changes nothing on the desktop either');
  const pic2 = await screen(browser);
  assert.equal(panelDifference(pic2, afterKeys), 0, 'panel after FFF differs from the desktop');

  // S leaves the circuit: the page goes back to the launcher.
  const starts = await browser.evaluate('window.korvel.starts');
  await browser.key('S');
  await browser.waitFor(`window.korvel.starts > ${starts} && window.korvel.launcherShown`, 30, 'the launcher again');
  assert.deepEqual(await browser.evaluate('window.korvel.exits'), [0]);
  assert.equal(await browser.evaluate('window.korvel.screenOpen'), false);
});

test('circuit 02: the panel\'s exit button on the scaled screen, then the page\'s Enter', async () => {
  await browser.waitFor(`!document.getElementById('form').hidden`, 30, 'the launcher form');
  await clickLauncher(85, 140);  // Sim02
  await browser.waitFor('window.korvel.sweeps >= 1', 120, 'a sweep of circuit 02');
  // " SALIR": GetMaxX - 69 .. GetMaxX - 15, GetMaxY - 100 .. GetMaxY - 88, on
  // a canvas the page has scaled to fit its window.
  const [x, y] = await browser.evaluate(`(() => { const c = document.getElementById('screen');
    const b = c.getBoundingClientRect();
    return [b.left + (${WIDTH - 1 - 42} + 0.5) * b.width / c.width, b.top + (${HEIGHT - 1 - 94} + 0.5) * b.height / c.height]; })()`);
  assert.notEqual(await browser.evaluate(`document.getElementById('screen').getBoundingClientRect().width`), WIDTH,
    'the screen is not scaled in this window, so the test shows nothing about scaling');
  await browser.click(x, y);
  await browser.waitFor('window.korvel.waitingForEnter', 30, 'the Enter button');
  assert.equal(await browser.evaluate('window.korvel.screenOpen'), true);
  await browser.evaluate(`document.getElementById('enter').click()`);
  await browser.waitFor('window.korvel.exits.length === 2', 30, 'the end of circuit 02');
  assert.deepEqual(await browser.evaluate('window.korvel.exits'), [0, 0]);
  // The launcher comes back as from a new process: no console line is left.
  await browser.waitFor('window.korvel.launcherShown', 30, 'the launcher again');
  assert.equal(await browser.evaluate(`document.getElementById('console').textContent`), '');
});

// Circuit 07 builds its switching table in its run procedure; it is on this
// branch's list only once the circuit exists, so the check waits for it.
test('circuit 07 builds its table and runs where it is built', async (t) => {
  const built = spawnSync(batch, ['7', '--sweeps', '1', '--no-draw'], { stdio: 'ignore', timeout: 300000 }).status === 0;
  if (!built) { t.skip('circuit 07 is not built in this tree'); return; }
  await browser.waitFor(`!document.getElementById('form').hidden`, 30, 'the launcher form');
  await clickLauncher(181, 172);  // Sim07
  await browser.waitFor('window.korvel.sweeps >= 3', 180, 'three sweeps of circuit 07');
  let pic = await screen(browser);
  for (let i = 0; i < 100 && missingFrame(pic); ++i) {
    await new Promise((r) => setTimeout(r, 50));
    pic = await screen(browser);
  }
  assert.equal(missingFrame(pic), '');
  assert.equal(await browser.evaluate('window.korvel.exits.length'), 2, 'circuit 07 ended');
});

// ?lang=en: the page starts in English; circuit 01's panel reads pixel for
// pixel as korvel-batch --lang en draws it, and differs from the Spanish one.
test('the page in English', async () => {
  await openLauncher(base + '/?lang=en');
  await clickLauncher(85, 108);  // Sim01
  await browser.waitFor('window.korvel.sweeps >= 4', 120, 'four sweeps');
  const pic = await screen(browser);
  const english = desktop(1, 3, null, 'en');
  assert.ok(panelDifference(english, desktop(1, 3)) > 0, 'the English panel is the Spanish one');
  assert.equal(panelDifference(pic, english), 0, 'the panel differs from korvel-batch --lang en');
  const starts = await browser.evaluate('window.korvel.starts');
  await browser.key('S');
  await browser.waitFor(`window.korvel.starts > ${starts} && window.korvel.launcherShown`, 30, 'the launcher again');
});

// ?paleta=proyector: the circuit draws its traces in the projector palette.
test('the page in the projector palette', async () => {
  await openLauncher(base + '/?paleta=proyector&lang=es');
  await clickLauncher(85, 108);  // Sim01
  await browser.waitFor('window.korvel.sweeps >= 2', 120, 'two sweeps');
  const n = await browser.evaluate(`(() => {
    const d = document.getElementById('screen').getContext('2d').getImageData(0, 0, ${WIDTH}, ${HEIGHT}).data;
    let light = 0;
    for (let i = 0; i < d.length; i += 4) light += d[i] === 60 && d[i + 1] === 150 && d[i + 2] === 255;
    return light; })()`);
  assert.ok(n > 500, `pixels in the projector's trace blue: ${n}`);
  await browser.key('S');
  await browser.waitFor('window.korvel.exits.length === 1 && window.korvel.launcherShown', 30, 'the launcher again');
});

test('the fatal error report shows its lines in the page and Enter ends the run', async () => {
  await openLauncher(base + '/fallo/?lang=es');
  await clickLauncher(85, 108);  // Sim01: an impossible network here
  await browser.waitFor('window.korvel.waitingForEnter', 60, 'the report');
  const text = await browser.evaluate(`document.getElementById('console').textContent`);
  assert.ok(text.includes('Horror! $#@$#%^&*&^%\n\nlib_basi.vg, bucle de generadores de voltaje\n... ENTER para finalizar\n'),
    `console: ${JSON.stringify(text)}`);
  await browser.key('Enter');
  await browser.waitFor('window.korvel.exits.length === 1', 30, 'the end of the run');
  assert.deepEqual(await browser.evaluate('window.korvel.exits'), [1]);
  await browser.waitFor('window.korvel.launcherShown && !document.getElementById("form").hidden', 30, 'the launcher again');
});

test('the page raised no exception and lacked no font', () => {
  assert.deepEqual(consoleLines.filter((l) => l.startsWith('exception') || l.includes('no baked glyphs')), []);
});
