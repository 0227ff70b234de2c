// The page in headless Chromium, served from 127.0.0.1: the launcher and its
// keys, the guides, circuit 01 with its frames, panel and keys, the same panel
// pixels as the desktop (korvel-batch's screenshot), whole sweeps, the return
// to the launcher with a clean console, circuit 07 where it is built, the
// language from the address or the browser, the projector palette, the fatal
// error report in the page, links that open a circuit at a setting, the link
// to the setting on the screen, the screen embedded in another page, the
// gallery in either language, with the folder served from a sub-path, and the
// pause button holding a whole sweep at full speed.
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
const ROJO = 4, AMARILLO = 14;  // colour numbers of the program's own palette

// ---- a static server for the two sites ------------------------------------------

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
let server, base;

// The site is also served under /curso/korvel/, as a course's pages would
// hold it; /marco.html is such a course page with the screen in a frame.
const SUB = '/curso/korvel';
const FRAME = { width: 520, height: 260 };
const OUTER_PAGE = `<!DOCTYPE html><html><head><meta charset="utf-8"><title>curso</title></head>
<body style="margin:0"><input id="campo"><div style="height:300px"></div>
<iframe id="marco" src="${SUB}/index.html?c=01&embed=1" width="${FRAME.width}" height="${FRAME.height}"
  style="border:0;display:block"></iframe><div style="height:3000px"></div></body></html>`;

function serve(req, res) {
  const url = new URL(req.url, 'http://127.0.0.1');
  if (url.pathname === '/marco.html') {
    res.writeHead(200, { 'Content-Type': 'text/html' });
    res.end(OUTER_PAGE);
    return;
  }
  const [root, rest] = url.pathname.startsWith('/fallo/')
    ? [failingSite, url.pathname.slice('/fallo'.length)]
    : url.pathname.startsWith(SUB + '/') ? [site, url.pathname.slice(SUB.length)] : [site, url.pathname];
  const file = path.join(root, path.normalize(rest === '/' ? '/index.html' : rest));
  fs.readFile(file, (err, body) => {
    if (err) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
    res.end(body);
  });
}

// ---- pictures ---------------------------------------------------------------------

// The screen canvas as indices of a palette (255 for a colour not in it):
// by default the palette korvel-batch draws in when none is named, as the
// page does when its address names none.
async function screen(browser, palette = palettes.default) {
  const b64 = await browser.evaluate(`(() => {
    const c = document.getElementById('screen');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const out = new Uint8Array(c.width * c.height);
    const key = new Map(${JSON.stringify(palette)}.map((p, i) => [(p[0] << 16) | (p[1] << 8) | p[2], i]));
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
function desktop(circuit, sweeps, keys, sets = [], lang, paleta) {
  return desktopPng(circuit, sweeps, keys, sets, lang, paleta).index;
}

function desktopPng(circuit, sweeps, keys, sets = [], lang, paleta) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'korvel-web-'));
  try {
    const file = path.join(dir, 'pantalla.png');
    const args = [String(circuit), '--sweeps', String(sweeps), '--png', file];
    if (keys) args.push('--keys', keys);
    for (const set of sets) args.push('--set', set);
    if (lang) args.push('--lang', lang);
    if (paleta) args.push('--paleta', paleta);
    execFileSync(batch, args, { cwd: dir, stdio: 'ignore', timeout: 300000 });
    const p = png.readIndexed(file);
    assert.equal(p.width, WIDTH);
    return p;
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

// The colours of a box of a picture, the most frequent first.
function colours(pic, x0, y0, x1, y1) {
  const n = new Map();
  for (let y = y0; y <= y1; ++y) for (let x = x0; x <= x1; ++x) n.set(pic[y * WIDTH + x], (n.get(pic[y * WIDTH + x]) || 0) + 1);
  return [...n.keys()].sort((a, b) => n.get(b) - n.get(a));
}

// The four trace frames of SUBPLOT(2, 2) and their titles are whole, in the
// colours the desktop draws them in: `desk` is korvel-batch's screen of the
// same circuit, whose border rows are in the grid's colour and whose title
// boxes hold the letters' colours on their ground.
function missingFrame(pic, desk) {
  const areas = [[48, 48, 383], [48, 431, 383], [431, 48, 766], [431, 431, 766]];
  for (const [x0, y0, x1] of areas) {
    const [grid] = colours(desk, x0, y0, x1, y0);
    if (count(pic, x0, y0, x1, y0, grid) <= (x1 - x0 + 1) * 0.7) return `top border at ${x0},${y0}`;
    const letters = colours(desk, x0, y0 - 24, x0 + 200, y0 - 3).slice(1);
    let n = 0;
    for (const c of letters) n += count(pic, x0, y0 - 24, x0 + 200, y0 - 3, c);
    if (n <= 20) return `title at ${x0},${y0}`;
  }
  return '';
}

// The colour a palette draws a box's pixels of the program's own colour `own`
// in: read where korvel-batch's screens of a circuit in the two palettes put
// them (a box, since the palette may draw the panel's and the traces' pixels
// of one colour number apart).
function tintOf(own, ownPic, pic, x0, y0, x1, y1) {
  const n = new Map();
  for (let y = y0; y <= y1; ++y) {
    for (let x = x0; x <= x1; ++x) {
      const i = y * WIDTH + x;
      if (ownPic[i] === own) n.set(pic[i], (n.get(pic[i]) || 0) + 1);
    }
  }
  return [...n.keys()].sort((a, b) => n.get(b) - n.get(a))[0];
}

// ---- the run ------------------------------------------------------------------------

let browser;
const consoleLines = [];
// The colours korvel-batch writes in its screenshots: by default, and in the
// program's own palette.
const palettes = {};

before(async () => {
  palettes.default = desktopPng(1, 1).palette;
  palettes.own = desktopPng(1, 1, null, [], undefined, 'own').palette;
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
  // The gallery opens in the language the address asked for.
  assert.deepEqual(links, ['guia.html', 'guide.html', 'gallery.html?lang=es']);
  // Each guide shows the screens in its own language.
  for (const [page, heading, shot] of [['guia.html', 'Guía de uso de Korvel', 'img/sim01.png'],
    ['guide.html', 'Korvel user guide', 'img/en/sim01.png']]) {
    const html = await browser.evaluate(`fetch('${page}').then((r) => r.ok ? r.text() : 'status ' + r.status)`);
    assert.ok(html.includes('<h1'), `${page}: ${html.slice(0, 80)}`);
    assert.ok(html.includes(heading), `${page} has no heading "${heading}"`);
    assert.ok(html.includes('<table>'), `${page}: the keys' table is not rendered`);
    assert.ok(html.includes(`src="${shot}"`), `${page}: no screenshot ${shot}`);
    const picture = await browser.evaluate(`fetch('${shot}').then((r) => r.status)`);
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
  const before = desktop(1, 3);

  // Every frame whole in some picture: a sweep end redraws them.
  let pic = await screen(browser);
  for (let i = 0; i < 100 && missingFrame(pic, before); ++i) {
    await new Promise((r) => setTimeout(r, 50));
    pic = await screen(browser);
  }
  assert.equal(missingFrame(pic, before), '');
  assert.ok(count(pic, PANEL_X, 0, WIDTH - 1, HEIGHT - 1, AMARILLO) > 200, 'the panel has its lines');

  // At full speed the page shows whole sweeps: pictures handed over at a
  // sweep's end, in which the live current (channel 1, red in the program's
  // own colours) reaches the right edge of its frame. A picture caught in a sweep is shown only when a tenth
  // of a second has passed without one (a slow sweep on a loaded machine).
  const seen = await browser.evaluate('({ whole: window.korvel.wholePictures, partial: window.korvel.partialPictures })');
  assert.ok(seen.whole > 0, 'no whole sweep shown');
  for (const ms of seen.partial) assert.ok(ms >= 100, `a part-drawn sweep shown ${ms.toFixed(1)} ms after the last picture`);
  if (seen.partial.length === 0) {
    const red = tintOf(ROJO, desktop(1, 3, null, [], undefined, 'own'), before, 48, 431, 383, 766);
    assert.ok(count(before, 370, 432, 382, 740, red) > 0, 'the desktop\'s current does not reach the edge either');
    assert.ok(count(pic, 370, 432, 382, 740, red) > 0, 'the picture shows a part-drawn sweep');
  }
  console.log(`# full speed: ${seen.whole} whole pictures, ${seen.partial.length} caught in a slow sweep`);

  // The panel (parameters and displays) reads pixel for pixel as the desktop's.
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
  // The middle of " SALIR" (GetMaxX - 69 .. GetMaxX - 15, GetMaxY - 106 ..
  // GetMaxY - 82), on a canvas the page has scaled to fit its window.
  const [x, y] = await screenPoint(WIDTH - 1 - 42, HEIGHT - 1 - 94);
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
  const desk = desktop(7, 3);
  let pic = await screen(browser);
  for (let i = 0; i < 100 && missingFrame(pic, desk); ++i) {
    await new Promise((r) => setTimeout(r, 50));
    pic = await screen(browser);
  }
  assert.equal(missingFrame(pic, desk), '');
  assert.equal(await browser.evaluate('window.korvel.exits.length'), 2, 'circuit 07 ended');
});

// ?lang=en: the page starts in English; circuit 01's panel reads pixel for
// pixel as korvel-batch --lang en draws it, and differs from the Spanish one.
// A checksum of a box of the launcher's canvas, to compare two launchers.
function launcherBox(x0, y0, x1, y1) {
  return browser.evaluate(`(() => {
    const d = document.getElementById('form').getContext('2d').getImageData(${x0}, ${y0}, ${x1 - x0}, ${y1 - y0}).data;
    let h = 0; for (let i = 0; i < d.length; i++) h = (h * 31 + d[i]) >>> 0;
    return h; })()`);
}

// The page's words, the language it hands the program and its notice about
// the language, as the page shows them now.
function pageLanguage() {
  return browser.evaluate(`({ lang: document.documentElement.lang,
    button: document.getElementById('enlace-boton').textContent,
    gallery: document.querySelector('#guias a[href^="gallery.html"]').textContent,
    console: document.getElementById('console').textContent })`);
}

const WORDS = {
  es: { lang: 'es', button: 'Enlace a este ajuste', gallery: 'Galería' },
  en: { lang: 'en', button: 'Link to this setting', gallery: 'Gallery' },
};
const TITLE = [25, 10, 289, 50];  // the launcher's title, in its language

test('the page in English', async () => {
  // The launcher: its title, lines and language button in English, the
  // circuits' buttons as they are; the page's own words too. A locale names
  // the language as well as its code does.
  const boxes = [TITLE, [175, 55, 270, 90], [30, 95, 100, 125]];
  await openLauncher(base + '/?lang=es');
  const spanish = [];
  for (const b of boxes) spanish.push(await launcherBox(...b));
  await openLauncher(base + '/?lang=en-US');
  const english = [];
  for (const b of boxes) english.push(await launcherBox(...b));
  assert.notEqual(english[0], spanish[0], 'the title is the Spanish one');
  assert.notEqual(english[1], spanish[1], 'the language button is the Spanish one');
  assert.equal(english[2], spanish[2], 'the button Sim01 changed');
  assert.deepEqual(await pageLanguage(), { ...WORDS.en, console: '' });
  await clickLauncher(85, 108);  // Sim01
  await browser.waitFor('window.korvel.sweeps >= 4', 120, 'four sweeps');
  const pic = await screen(browser);
  const batch = desktop(1, 3, null, [], 'en');
  assert.ok(panelDifference(batch, desktop(1, 3)) > 0, 'the English panel is the Spanish one');
  assert.equal(panelDifference(pic, batch), 0, 'the panel differs from korvel-batch --lang en');
  const starts = await browser.evaluate('window.korvel.starts');
  await browser.key('S');
  await browser.waitFor(`window.korvel.starts > ${starts} && window.korvel.launcherShown`, 30, 'the launcher again');
});

// The page and the program take one language, decided by the page as the
// program decides it from KORVEL_LANG: ?lang= in either case or as a locale,
// else the browser's language; Spanish for one Korvel lacks, said once in the
// console when the address asked for it.
test('the language from ?lang= in any form, else the browser\'s; an unknown one said once', async () => {
  const reference = {};
  for (const code of ['es', 'en']) {
    await openLauncher(`${base}/?lang=${code}`);
    reference[code] = await launcherBox(...TITLE);
  }
  // The page knows the languages the program has catalogues for.
  const catalogues = fs.readdirSync(path.join(__dirname, '../../po')).filter((f) => f.endsWith('.po'))
    .map((f) => f.slice(0, -3)).sort();
  assert.deepEqual(await browser.evaluate('window.korvelIdioma.IDIOMAS'), ['es', ...catalogues]);
  const unknown = 'lang="xx" no es un idioma de Korvel (son es y en); se usa el español.';
  const own = { userAgent: await browser.evaluate('navigator.userAgent'),
    acceptLanguage: await browser.evaluate('navigator.languages.join(",")') };
  const cases = [
    // address, the browser's language (null: as it is), language, console
    ['?lang=EN', null, 'en', ''],
    ['?lang=es_ES.UTF-8', null, 'es', ''],
    ['?lang=xx', null, 'es', unknown + '\n'],
    ['', 'en-GB', 'en', ''],
    ['', 'es-AR', 'es', ''],
    ['', 'fr-FR', 'es', ''],
    ['?lang=en', 'es-AR', 'en', ''],
  ];
  try {
    for (const [search, accepted, code, said] of cases) {
      await browser.page('Network.setUserAgentOverride', accepted ? { ...own, acceptLanguage: accepted } : own);
      await openLauncher(`${base}/${search}`);
      const what = `${search} in a ${accepted || 'default'} browser`;
      assert.deepEqual(await pageLanguage(), { ...WORDS[code], console: said }, what);
      assert.equal(await launcherBox(...TITLE), reference[code], `${what}: the launcher is not in ${code}`);
    }
  } finally {
    await browser.page('Network.setUserAgentOverride', own);
  }
});

// The paces by their English screen names, and the palettes by their
// English names, are taken whatever the language.
test('a link takes the paces and palettes by their English names, and máxima with its accent', async () => {
  for (const search of ['?c=01&ritmo=max&lang=es', '?c=01&ritmo=max.&lang=en', '?c=01&paleta=projector&lang=en',
    '?c=01&ritmo=m%C3%A1xima&lang=en']) {
    await go(base + '/' + search);
    await browser.waitFor('window.korvel.screenOpen && window.korvel.sweeps >= 1 || window.korvel.linkRefused !== null', 120, search);
    assert.equal(await browser.evaluate('window.korvel.linkRefused'), null, search);
    assert.deepEqual(await browser.evaluate('window.korvel.exits'), [], search);
  }
});

// With no palette in the address the circuit draws its traces in the
// projector palette; ?paleta=own (the English name of propia) in the
// program's own, with the grid's dark blue never a trace's.
test('the page in the projector palette by default, and in its own colours', async () => {
  const contar = (r, g, b) => browser.evaluate(`(() => {
    const d = document.getElementById('screen').getContext('2d').getImageData(0, 0, ${WIDTH}, ${HEIGHT}).data;
    let n = 0;
    for (let i = 0; i < d.length; i += 4) n += d[i] === ${r} && d[i + 1] === ${g} && d[i + 2] === ${b};
    return n; })()`);
  await openLauncher(base + '/?lang=es');
  await clickLauncher(85, 108);  // Sim01
  await browser.waitFor('window.korvel.sweeps >= 2', 120, 'two sweeps');
  const proyector = await contar(60, 150, 255);
  assert.ok(proyector > 500, `pixels in the projector's trace blue: ${proyector}`);
  await browser.key('S');
  await browser.waitFor('window.korvel.exits.length === 1 && window.korvel.launcherShown', 30, 'the launcher again');

  await openLauncher(base + '/?paleta=own&lang=es');
  await clickLauncher(85, 108);  // Sim01
  await browser.waitFor('window.korvel.sweeps >= 2', 120, 'two sweeps');
  const propio = await contar(132, 132, 252);
  assert.ok(propio > 500, `pixels in the program's own light blue: ${propio}`);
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

// ---- links, embedding, gallery -------------------------------------------------------

// Pixels of the panel column of the page's screen after `sweeps` sweeps
// have passed since now, every frame whole, as indices of `palette`.
async function panelAfter(sweeps, palette) {
  const start = await browser.evaluate('window.korvel.sweeps');
  await browser.waitFor(`window.korvel.sweeps >= ${start + sweeps}`, 180, `${sweeps} more sweeps`);
  return screen(browser, palette);
}

// With KORVEL_WEB_CAPTURAS=DIR, the page as it looks at a step, as DIR/NAME.png.
async function capture(name) {
  const dir = process.env.KORVEL_WEB_CAPTURAS;
  if (!dir) return;
  const shot = await browser.page('Page.captureScreenshot', { format: 'png' });
  fs.writeFileSync(path.join(dir, name + '.png'), Buffer.from(shot.data, 'base64'));
}

function query(link) { return new URL(link).searchParams; }

// Opens an address and waits for its own page (not the one before) to start.
async function go(url) {
  await browser.page('Page.navigate', { url });
  await browser.waitFor(`location.href === ${JSON.stringify(new URL(url).href)} && window.korvel !== undefined`, 60, url);
}

test('a link with a setting opens its circuit with those panel values, as korvel-batch --set does', async () => {
  await go(base + '/?c=07&u=0.45&M=5&lang=xx');
  await browser.waitFor('window.korvel && window.korvel.screenOpen && window.korvel.sweeps >= 3', 180, 'circuit 07');
  assert.equal(await browser.evaluate('window.korvel.launcherShown'), false, 'the launcher came up first');
  const q = query(await browser.evaluate('window.korvel.linkToSetting()'));
  assert.equal(q.get('c'), '07');
  assert.equal(q.get('U'), '0.45');
  assert.equal(q.get('M'), '5');
  assert.equal(q.get('Q'), '2', 'a value the link did not name moved');
  assert.equal(q.get('lang'), 'xx', 'the parameter of another part of the page is lost');
  const pic = await panelAfter(1);
  await capture('enlace-con-ajuste');
  const batchPic = desktop(7, 3, '', ['U=0.45', 'M=5']);
  assert.ok(panelDifference(batchPic, desktop(7, 3)) > 0, 'the setting changes nothing on the desktop either');
  assert.equal(panelDifference(pic, batchPic), 0, 'panel differs from korvel-batch --set');
});

test('a link that cannot be followed shows why, naming the values, and the launcher; nothing runs', async () => {
  const cases = [
    ['?c=07&u=0.33&lang=es', ['U) u1 [p.u.] no toma 0.33', 'en pasos de 0.05 entre 0.1 y 0.75', '0.3 y 0.35']],
    ['?c=07&u=0.45&z=3&lang=es', ['ningún parámetro del panel tiene la tecla Z', 'U) u1 [p.u.]', 'M) M-1 [u]']],
    ['?c=01&ritmo=2x&lang=es', ['ritmo=2x no es un ritmo', '1/10, 1/100']],
    ['?c=03&lang=es', ['c=03 no es un circuito']],
    ['?f=30&lang=es', ['necesitan el circuito']],
    // In English the reason is English, the panel's labels too.
    ['?c=01&ritmo=2x&lang=en', ['the link cannot be followed: ritmo=2x is not a pace']],
    ['?c=07&u=0.45&z=3&lang=en', ['M) M-1 [-]', 'Q) MODE']],
    // Characters outside ASCII are what the address says, never their low
    // byte (İ is no 0, ŕ no U, Ċ no line break), and the reason shows them.
    ['?c=%C4%B07&lang=es', ['c=İ7 no es un circuito']],
    ['?c=07&%C5%95=0.45&lang=es', ['"ŕ=0.45" no es parte de un enlace']],
    ['?c=07&U=0.45%C4%8AM=5&lang=en', ['U=0.45ĊM=5: the value is not a number']],
    ['?c=01&paleta=%C3%A9&lang=es', ['paleta=é no es una paleta']],
    // A letter beyond the 16-bit characters is one letter too, not a name
    // the page leaves out.
    ['?c=01&%F0%9F%98%80=1&lang=es', ['"😀=1" no es parte de un enlace']],
    // A line break or a NUL in a value neither starts nor ends a line.
    ['?c=07&U=0.45%0AM=5&lang=es', ['U=0.45%0AM=5: el valor no es un número']],
    ['?c=07&U=0.45%00x&lang=es', ['U=0.45%00x: el valor no es un número']],
  ];
  for (const [search, parts] of cases) {
    await go(base + '/' + search);
    await browser.waitFor('window.korvel && (window.korvel.linkRefused !== null && window.korvel.launcherShown || window.korvel.screenOpen)',
      60, 'the refusal of ' + search);
    assert.equal(await browser.evaluate('window.korvel.screenOpen'), false, `${search}: a circuit opened`);
    const shown = await browser.evaluate(`(() => { const a = document.getElementById('aviso');
      return a.hidden ? '' : a.textContent; })()`);
    for (const part of parts) assert.ok(shown.includes(part), `${search}: "${part}" not in "${shown}"`);
    if (search === cases[0][0]) await capture('enlace-rechazado');
    assert.deepEqual(await browser.evaluate('window.korvel.exits'), [3], search);
    assert.equal(await browser.evaluate(`!document.getElementById('form').hidden && !window.korvel.screenOpen`), true, search);
    assert.equal(await browser.evaluate('window.korvel.sweeps'), 0, search);
  }
});

test('the link to this setting, after typed keys, opens the same panel', async () => {
  await go(base + '/?c=01&paleta=own');
  await browser.waitFor('window.korvel.sweeps >= 1', 120, 'circuit 01');
  const start = Number(query(await browser.evaluate('window.korvel.linkToSetting()')).get('F'));
  for (const k of 'FF-') await browser.key(k);  // - : from full speed to 10x
  const typed = await panelAfter(3, palettes.own);
  await browser.evaluate(`document.getElementById('enlace-boton').click()`);
  const link = await browser.evaluate(`document.getElementById('enlace-texto').value`);
  assert.equal(link, await browser.evaluate('window.korvel.setting'));
  const q = query(link);
  assert.equal(q.get('F'), String(start + 2), link);  // F.P. steps by 1
  assert.equal(q.get('ritmo'), '10x', link);
  assert.equal(q.get('paleta'), 'propia', link);  // the default palette is never written
  assert.ok(link.includes('ritmo=10x'), link);

  await go(link);
  await browser.waitFor('window.korvel.sweeps >= 1', 120, 'circuit 01 from the link');
  assert.equal(await browser.evaluate('window.korvel.linkToSetting()'), link);
  const opened = await panelAfter(3, palettes.own);
  assert.equal(panelDifference(opened, typed), 0, 'the link opens another panel');
});

test('embedded in a smaller frame: the screen alone, its shape kept; outer keys and wheel stay outside until a click', async () => {
  await browser.page('Page.navigate', { url: base + '/marco.html' });
  await browser.waitFor(`location.pathname === '/marco.html' && document.getElementById('marco') !== null`, 60, 'the course page');
  const inner = `document.getElementById('marco').contentWindow`;
  await browser.waitFor(`${inner} && ${inner}.korvel && ${inner}.korvel.screenOpen && ${inner}.korvel.sweeps >= 1`, 120, 'the embedded circuit');
  const box = await browser.evaluate(`(() => { const d = ${inner}.document;
    const r = d.getElementById('screen').getBoundingClientRect();
    const shown = (id) => { const e = d.getElementById(id); return !!(e && e.getClientRects().length); };
    return { w: r.width, h: r.height, left: r.left, top: r.top, console: shown('console'), guides: shown('guias'),
      link: shown('enlace'), focus: document.activeElement.id }; })()`);
  assert.ok(Math.abs(box.w / box.h - 4 / 3) < 0.01, `aspect ${box.w}x${box.h}`);
  assert.ok(Math.abs(box.h - FRAME.height) <= 1, `the screen does not fill the frame's height: ${box.h}`);
  assert.deepEqual([box.console, box.guides, box.link], [false, false, false], 'more than the screen shows');
  assert.notEqual(box.focus, 'marco', 'the frame took the focus');
  await capture('incrustado');

  // Keys typed in the outer page's field stay there.
  const before = await browser.evaluate(`${inner}.korvel.linkToSetting()`);
  const fp = Number(query(before).get('F'));
  await browser.evaluate(`document.getElementById('campo').focus()`);
  for (const k of 'FFF') await browser.key(k);
  assert.equal(await browser.evaluate(`document.getElementById('campo').value`), 'FFF');
  // A wheel turn over the frame scrolls the outer page.
  const frameTop = await browser.evaluate(`document.getElementById('marco').getBoundingClientRect().top`);
  await browser.page('Input.dispatchMouseEvent', { type: 'mouseWheel', x: 100 + box.left, y: frameTop + box.top + 100, deltaX: 0, deltaY: 200 });
  await browser.waitFor('window.scrollY > 0', 10, 'the outer page to scroll');
  const start = await browser.evaluate(`${inner}.korvel.sweeps`);
  await browser.waitFor(`${inner}.korvel.sweeps >= ${start + 2}`, 120, 'two sweeps');
  assert.equal(await browser.evaluate(`${inner}.korvel.linkToSetting()`), before, 'outer keys reached the circuit');

  // Clicked, the screen takes the keys.
  const r = await browser.evaluate(`(() => { const f = document.getElementById('marco').getBoundingClientRect();
    return [f.left + ${box.left} + 40, f.top + ${box.top} + 40]; })()`);
  await browser.click(r[0], r[1]);
  for (const k of 'FFF') await browser.key(k);
  await browser.waitFor(`new URL(${inner}.korvel.linkToSetting()).searchParams.get('F') === '${fp + 3}'`, 60, 'F.P. three steps up');
});

// In a language, the gallery puts that language's text first with its
// screenshots, and its links open the page in it.
test('the gallery, served from a sub-path: ten circuits with their pictures in the language asked for, each link opens its circuit', async () => {
  const cases = [
    // address, language, screenshot folder, heading
    ['?lang=es', 'es', 'img/', 'Korvel: galería de circuitos'],
    ['?lang=EN-us', 'en', 'img/en/', 'Korvel: circuit gallery'],
  ];
  for (const [search, code, folder, heading] of cases) {
    await browser.page('Page.navigate', { url: base + SUB + '/gallery.html' + search });
    await browser.waitFor(`location.search === '${search}' && document.readyState === 'complete'`, 30, 'the gallery');
    assert.deepEqual(await browser.evaluate(`[document.documentElement.lang, document.querySelector('h1').textContent]`),
      [code, heading], search);
    const cards = await browser.evaluate(`Array.from(document.querySelectorAll('article')).map((a) => ({
      id: a.id, href: a.querySelector('h2 a').href, img: a.querySelector('img').getAttribute('src'),
      first: a.querySelector('p').lang, text: a.querySelector('p').textContent }))`);
    assert.deepEqual(cards.map((c) => c.id), ['sim01', 'sim02', 'sim04', 'sim05', 'sim06', 'sim07', 'sim08', 'sim09', 'sim10', 'sim11']);
    for (const c of cards) {
      assert.equal(c.img, `${folder}${c.id}.png`);
      assert.equal(c.first, code, `${search} ${c.id}: the first text is not in ${code}`);
      assert.ok(c.text.length > 40, `${c.id}: "${c.text}"`);
      assert.equal(c.href, `${base}${SUB}/index.html?c=${c.id.slice(3)}&lang=${code}`);
      const status = await browser.evaluate(`fetch('${c.img}').then((r) => r.status)`);
      assert.equal(status, 200, c.img);
    }
    await browser.waitFor(`Array.from(document.images).every((i) => i.complete && i.naturalWidth > 0)`, 30, 'the pictures');
    if (code === 'es') await capture('galeria');
    // Each link opens its circuit; once is enough to show it.
    if (code !== 'es') continue;
    for (const c of cards) {
      const n = c.id.slice(3);
      await go(c.href);
      await browser.waitFor('window.korvel.screenOpen && window.korvel.sweeps >= 1', 180, 'circuit ' + n);
      assert.equal(query(await browser.evaluate('window.korvel.linkToSetting()')).get('c'), n);
    }
  }
  // The English link opens the page in English.
  await go(`${base}${SUB}/index.html?c=01&lang=en`);
  await browser.waitFor('window.korvel.screenOpen', 180, 'circuit 01 in English');
  assert.equal((await pageLanguage()).button, WORDS.en.button);
});

// ---- the pause ------------------------------------------------------------------------

// Where a pixel of the program's screen is on the page, however the page
// has scaled the canvas.
function screenPoint(x, y) {
  return browser.evaluate(`(() => { const c = document.getElementById('screen');
    const b = c.getBoundingClientRect();
    return [b.left + (${x} + 0.5) * b.width / c.width, b.top + (${y} + 0.5) * b.height / c.height]; })()`);
}

// The two time frames of circuit 04 (SUBPLOT(2, 2)), x0, y0, x1, y1.
const TIME_FRAMES = [[48, 48, 383, 359], [48, 431, 383, 742]];

// The share of a frame's columns inside its border with a pixel of `colour`
// off the grid's rows (in some palettes the grid and a trace share a colour).
function across(pic, [x0, y0, x1, y1], colour) {
  const grid = new Set();
  for (let k = 1; k < 10; ++k) grid.add(y0 + Math.floor(k * (y1 - y0) / 10));
  let columns = 0;
  for (let x = x0 + 1; x < x1; ++x) {
    let hit = false;
    for (let y = y0 + 1; y < y1 && !hit; ++y) hit = !grid.has(y) && pic[y * WIDTH + x] === colour;
    columns += hit;
  }
  return columns / (x1 - x0 - 1);
}

// The traces' colours of a frame of korvel-batch's screen: those inside it
// off the grid's rows but its ground (the most frequent) and the grid's (its
// top border's).
function traceColours(desk, frame) {
  const [x0, y0, x1, y1] = frame;
  const [grid] = colours(desk, x0, y0, x1, y0);
  const [ground, ...rest] = colours(desk, x0 + 1, y0 + 1, x1 - 1, y1 - 1);
  return rest.filter((c) => c !== grid && c !== ground && across(desk, frame, c) >= 0.95);
}

// The panel's pause button: its face, and a point to click in it.
const PAUSE_FACE = [WIDTH - 1 - 160, HEIGHT - 1 - 106, WIDTH - 1 - 78, HEIGHT - 1 - 82];
const PAUSE_CLICK = [WIDTH - 1 - 108, HEIGHT - 1 - 94];

function face(pic) {
  const [x0, y0, x1, y1] = PAUSE_FACE;
  const v = [];
  for (let y = y0; y <= y1; ++y) for (let x = x0; x <= x1; ++x) v.push(pic[y * WIDTH + x]);
  return v.join(',');
}

function square(pic) {
  const v = [];
  for (let y = 0; y < HEIGHT; ++y) v.push(Buffer.from(pic.subarray(y * WIDTH, y * WIDTH + PANEL_X)).toString('base64'));
  return v.join('');
}

// Seeded, so a failing pause comes again at the same moments.
function randomMs(seed, lo, hi) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6D2B79F5) >>> 0;
    let t = Math.imul(a ^ (a >>> 15), 1 | a);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return lo + Math.floor((((t ^ (t >>> 14)) >>> 0) / 4294967296) * (hi - lo + 1));
  };
}

// At full speed the page shows whole sweeps; a pause clicked at any moment
// holds a whole one too (it waits for the sweep's end), the button pressed
// and reading so, and a second click goes on.
test('circuit 04 at full speed, paused at random moments by its button: each pause holds a whole sweep', async () => {
  const desk = desktop(4, 3);
  const traces = TIME_FRAMES.map((f) => traceColours(desk, f));
  for (const t of traces) assert.ok(t.length > 0, 'korvel-batch\'s screen of circuit 04 has no trace across a time frame');
  await go(base + '/?c=04&ritmo=max&lang=es');
  await browser.waitFor('window.korvel.screenOpen && window.korvel.sweeps >= 3', 180, 'three sweeps of circuit 04');
  const running = face(await screen(browser));
  const [cx, cy] = await screenPoint(...PAUSE_CLICK);
  const wait = randomMs(20261215, 100, 900);
  for (let pause = 0; pause < 6; ++pause) {
    await new Promise((r) => setTimeout(r, wait()));
    await browser.click(cx, cy);
    // Paused: no sweep ends and the oscillograph's square stays as it is
    // for 300 ms. The page queues the click, so one is enough.
    let pic = null;
    for (let i = 0; i < 30 && !pic; ++i) {
      const sweeps = await browser.evaluate('window.korvel.sweeps');
      const a = await screen(browser);
      await new Promise((r) => setTimeout(r, 300));
      const b = await screen(browser);
      if (square(a) === square(b) && await browser.evaluate('window.korvel.sweeps') === sweeps) pic = b;
    }
    assert.ok(pic, `pause ${pause}: the pause button did not pause the run`);
    const shares = TIME_FRAMES.map((f, i) => traces[i].map((c) => across(pic, f, c)));
    const shown = shares.map((s) => s.map((v) => (v * 100).toFixed(1) + ' %').join(' and '));
    console.log(`# paused ${pause}: traces across ${shown[0]} of the top time frame, ${shown[1]} of the bottom one`);
    for (const [i, s] of shares.entries()) {
      for (const v of s) assert.ok(v >= 0.95, `pause ${pause}: a trace across ${(v * 100).toFixed(1)} % of time frame ${i}`);
    }
    assert.notEqual(face(pic), running, `pause ${pause}: the pause button looks as it does running`);
    // Going on: the button as it was running, and sweeps again.
    const sweeps = await browser.evaluate('window.korvel.sweeps');
    await browser.click(cx, cy);
    await browser.waitFor(`window.korvel.sweeps >= ${sweeps + 2}`, 60, `pause ${pause}: sweeps after the second click`);
    let back = false;
    for (let i = 0; i < 100 && !back; ++i) {
      back = face(await screen(browser)) === running;
      if (!back) await new Promise((r) => setTimeout(r, 50));
    }
    assert.ok(back, `pause ${pause}: the pause button does not look as it does running`);
  }
});

test('the page raised no exception and lacked no font', () => {
  assert.deepEqual(consoleLines.filter((l) => l.startsWith('exception') || l.includes('no baked glyphs')), []);
});
