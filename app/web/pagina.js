// The page around the program: its two canvases, the console under them with
// the Enter button, the beep, and a fresh start of the program (back to the
// launcher) whenever it ends, as a new process would be on the desktop.
// Its address may open a circuit at a setting (?c=07&U=0.45&M=5&ritmo=1/10;
// the program checks it as korvel-batch checks --set), show only the screen
// for a frame in another page (&embed=1), and the control under the screen
// gives the address of the setting on the screen.
'use strict';

(function () {
  const consoleBox = document.getElementById('console');
  const enterButton = document.getElementById('enter');
  const notice = document.getElementById('aviso');
  const address = new URLSearchParams(window.location.search);

  // The link's own names: the circuit, the pace, the palette and the panel's
  // one-letter keys. Longer names belong to the page (embed) or to other
  // parts of it (lang) and are left to them. A letter is one character of
  // the address, whatever its script ("ŕ" too), so that the program refuses
  // it rather than the page dropping it unsaid.
  function isLinkName(name) {
    return name === 'c' || name === 'ritmo' || name === 'paleta' || Array.from(name).length === 1;
  }
  // A control character cannot go into a line of the link as it is (a line
  // break would start a line of its own, a NUL would end the text), so it
  // goes as the address spells it, %0A: no name or value the program takes
  // holds a "%", so it refuses that line and shows it as it was typed.
  function spelled(text) {
    return text.replace(/[\u0000-\u001f\u007f]/g, function (c) {
      return '%' + c.charCodeAt(0).toString(16).toUpperCase().padStart(2, '0');
    });
  }
  const linkLines = [];
  for (const [name, value] of address) {
    if (isLinkName(name)) linkLines.push(spelled(name) + '=' + spelled(value));
  }
  let linkPending = linkLines.length > 0;
  // The program ends with this code when it cannot follow the link.
  const LINK_REFUSED = 3;

  // Embedded in another page, the screen takes no key, wheel or focus until
  // it is clicked: the outer page keeps its scrolling and its keys.
  const embedded = address.get('embed') === '1';
  let engaged = !embedded;
  if (embedded) document.body.classList.add('embed');

  // What a test (or a curious lecturer) can read from outside.
  const state = window.korvel = {
    launcherMs: null,  // page load to the launcher's first picture
    launcherShown: false,  // the launcher of the present run is on the page
    starts: 0,         // times the program started
    exits: [],         // exit codes, in order
    sweeps: 0,         // sweeps of the circuit running now
    screenOpen: false,
    waitingForEnter: false,
    linkRefused: null,  // the reason a link with a setting was not followed
    engaged,           // the screen takes keys (at once, unless embedded)
    // The address of the setting on the screen (see linkToSetting).
    setting: null,
    // At full speed: pictures of whole sweeps shown, and for each picture
    // caught in a sweep, the milliseconds since the screen was shown before.
    wholePictures: 0,
    partialPictures: [],
  };

  let compiled = null;  // the WebAssembly module, compiled once
  let audio = null;
  let enterWaiter = null;

  function line(text) {
    consoleBox.textContent += text + '\n';
    consoleBox.scrollTop = consoleBox.scrollHeight;
  }

  function canvas(id) { return document.getElementById(id); }

  // The graphics screen as large as the window allows, its shape kept.
  function fit() {
    const screen = canvas('screen');
    const room = document.getElementById('stage').getBoundingClientRect();
    const scale = Math.min(room.width / screen.width, room.height / screen.height);
    if (scale > 0) {
      screen.style.width = Math.floor(screen.width * scale) + 'px';
      screen.style.height = Math.floor(screen.height * scale) + 'px';
      // Enlarged, the pixels stay sharp; shrunk, thin lines must not vanish.
      screen.style.imageRendering = scale >= 1 ? 'pixelated' : 'auto';
    }
  }
  window.addEventListener('resize', fit);
  // The room also changes without a resize of the window: a scroll bar that
  // comes or goes, the notice or the link box shown or hidden.
  if (window.ResizeObserver) new ResizeObserver(fit).observe(document.getElementById('stage'));

  function engage() {
    if (engaged) return;
    engaged = state.engaged = true;
    if (state.screenOpen) canvas('screen').focus();
    else if (!canvas('form').hidden) canvas('form').focus();
  }
  // Until the click, keys and wheel turns meant for the outer page stop here,
  // before the program's handlers on the canvases see them.
  for (const type of ['keydown', 'keyup', 'keypress', 'wheel']) {
    window.addEventListener(type, function (e) { if (!engaged) e.stopImmediatePropagation(); }, true);
  }
  window.addEventListener('pointerdown', engage, true);
  function takeFocus(element) { if (engaged) element.focus(); }

  // The page may play sound only after the user has done something in it.
  function unlockAudio() {
    if (!audio && window.AudioContext) audio = new AudioContext();
    if (audio && audio.state === 'suspended') audio.resume();
  }
  window.addEventListener('pointerdown', unlockAudio, true);
  window.addEventListener('keydown', unlockAudio, true);

  function pressEnter() {
    if (!enterWaiter) return false;
    const wake = enterWaiter;
    enterWaiter = null;
    state.waitingForEnter = false;
    enterButton.hidden = true;
    // The keys belong to the screen again, as they did before the wait.
    if (state.screenOpen) takeFocus(canvas('screen'));
    wake();
    return true;
  }
  enterButton.addEventListener('click', pressEnter);
  // Captured before the canvas sees it: while the console waits, Enter is
  // the console's.
  window.addEventListener('keydown', function (e) {
    if (e.key === 'Enter' && pressEnter()) {
      e.preventDefault();
      e.stopPropagation();
    }
  }, true);

  const page = {
    openScreen(width, height, title) {
      const screen = canvas('screen');
      screen.width = width;
      screen.height = height;
      document.title = title;
      canvas('form').hidden = true;
      screen.hidden = false;
      state.screenOpen = true;
      document.body.classList.remove('lanzador');
      document.getElementById('enlace').hidden = embedded;
      notice.hidden = true;
      fit();
      takeFocus(screen);
    },
    closeScreen() {
      canvas('screen').hidden = true;
      canvas('form').hidden = false;
      state.screenOpen = false;
      document.body.classList.add('lanzador');
      document.getElementById('enlace').hidden = true;
      takeFocus(canvas('form'));
    },
    showForm(width, height) {
      const form = canvas('form');
      form.width = width;
      form.height = height;
      form.hidden = state.screenOpen;
      // The launcher's line on the guide points to the links under it, which
      // an embedded page shows while the launcher is up.
      document.body.classList.toggle('lanzador', !form.hidden);
      // The launcher takes Tab, Space and Enter at once, as a desktop form does.
      if (!form.hidden) takeFocus(form);
    },
    closeForm() {
      canvas('form').hidden = true;
      document.body.classList.remove('lanzador');
    },
    put(which, pixels, width, height, x, y, w, h) {
      const target = canvas(which === 0 ? 'screen' : 'form');
      const data = new Uint8ClampedArray(pixels.buffer, pixels.byteOffset, width * height * 4);
      target.getContext('2d').putImageData(new ImageData(data, width, height), 0, 0, x, y, w, h);
      if (which === 1) state.launcherShown = true;
      if (which === 1 && state.launcherMs === null) {
        state.launcherMs = performance.now();
        console.log('Korvel: launcher shown ' + state.launcherMs.toFixed(0) + ' ms after the page was requested');
      }
    },
    beep(frequency, ms) {
      if (!audio || audio.state !== 'running') return;
      const tone = audio.createOscillator();
      const gain = audio.createGain();
      tone.type = 'square';
      tone.frequency.value = frequency;
      gain.gain.value = 0.05;
      tone.connect(gain).connect(audio.destination);
      tone.start();
      tone.stop(audio.currentTime + ms / 1000);
    },
    waitForEnter() {
      return new Promise(function (resolve) {
        enterWaiter = resolve;
        state.waitingForEnter = true;
        enterButton.hidden = false;
      });
    },
    sweeps(count) { state.sweeps = count; },
    presented(whole, ms) {
      if (whole) state.wholePictures += 1;
      else if (state.partialPictures.length < 1000) state.partialPictures.push(ms);
    },
  };

  // The previous run's event handlers go with its canvases.
  function freshCanvases() {
    for (const id of ['screen', 'form']) {
      const old = canvas(id);
      const fresh = old.cloneNode(false);
      old.replaceWith(fresh);
    }
    canvas('screen').hidden = true;
    canvas('screen').addEventListener('contextmenu', function (e) { e.preventDefault(); });
    canvas('screen').addEventListener('mousedown', function () { canvas('screen').focus(); });
  }

  function compile() {
    if (!compiled) {
      compiled = fetch('korvel.wasm')
        .then(function (r) {
          if (!r.ok) throw new Error('korvel.wasm: ' + r.status);
          return r.arrayBuffer();
        })
        .then(function (bytes) { return WebAssembly.compile(bytes); });
    }
    return compiled;
  }

  let ending = false;
  let running = null;  // the Module object of the present run

  // The address that opens the running circuit as it is now: its panel
  // values, pace and palette from the program, the rest of this page's
  // address (embed, lang) kept as it is.
  function linkToSetting() {
    if (!running || !running._korvel_enlace || !state.screenOpen) return null;
    const lines = running.UTF8ToString(running._korvel_enlace()).split('\n').filter(Boolean);
    const query = new URLSearchParams();
    for (const line of lines) {
      const i = line.indexOf('=');
      query.append(line.slice(0, i), line.slice(i + 1));
    }
    for (const [name, value] of address) {
      if (!isLinkName(name)) query.append(name, value);
    }
    // A bare "/" stays legible in a slide: 1/10 rather than 1%2F10.
    const text = query.toString().replace(/%2F/g, '/');
    return window.location.href.split(/[?#]/)[0] + '?' + text;
  }
  state.linkToSetting = linkToSetting;

  document.getElementById('enlace-boton').addEventListener('click', function () {
    const link = linkToSetting();
    if (!link) return;
    const box = document.getElementById('enlace-texto');
    box.value = link;
    box.hidden = false;
    box.select();
    state.setting = link;
    if (navigator.clipboard && window.isSecureContext) {
      navigator.clipboard.writeText(link).then(
        function () { document.getElementById('enlace-copiado').hidden = false; },
        function () { /* the address stays selected in the box, to copy by hand */ });
    }
    // The focus stays in the box for a copy by hand; a click on the screen
    // gives the keys back to the circuit.
  });

  // The palette the page asks for (?paleta=propia), handed to the program
  // as its environment variable would be on the desktop.
  const paleta = address.get('paleta');
  // The language, chosen once for the page and the program (idioma.js): the
  // page's own words follow it, and the gallery opens in the language asked for.
  const idioma = window.korvelIdioma;
  idioma.traducir(document);
  if (idioma.pedido) document.querySelector('#guias a[href="gallery.html"]').setAttribute('href', 'gallery.html?lang=' + idioma.codigo);

  // The program's environment is written one byte for each character of
  // these strings, so a text goes in as its UTF-8 bytes: the program reads
  // "İ" as the two bytes the desktop would hand it, never as its low byte.
  function utf8(text) {
    return Array.from(new TextEncoder().encode(text), function (b) { return String.fromCharCode(b); }).join('');
  }

  function start() {
    ending = false;
    // A fresh start is a new process: the last run's console lines go with it.
    consoleBox.textContent = '';
    // A language the page does not know is said once, as the program says it
    // once on the desktop's console (and so it is in the notice of a link
    // that this first run refuses).
    if (state.starts === 0 && idioma.aviso) line(idioma.aviso);
    freshCanvases();
    const link = linkPending ? linkLines.join('\n') : '';
    linkPending = false;
    document.getElementById('enlace-texto').hidden = true;
    document.getElementById('enlace-copiado').hidden = true;
    state.sweeps = 0;
    state.screenOpen = false;
    state.launcherShown = false;
    state.starts += 1;
    running = {
      korvelPage: page,
      preRun: [function (module) {
        // A refused link leaves nothing behind, its palette included.
        if (paleta && state.linkRefused === null) module.ENV.KORVEL_PALETA = utf8(spelled(paleta));
        if (link) module.ENV.KORVEL_ENLACE = utf8(link);
        module.ENV.KORVEL_LANG = idioma.codigo;
      }],
      print: line,
      printErr: function (text) { line(text); console.warn(text); },
      instantiateWasm: function (imports, done) {
        compile()
          .then(function (module) {
            return WebAssembly.instantiate(module, imports).then(function (instance) {
              done(instance, module);
            });
          })
          .catch(function (e) { line('Korvel: ' + e); });
        return {};
      },
      // The program ended (a circuit's exit or a fatal error): the page
      // starts it again, which brings the launcher back. (Not called when
      // main only handed the page its turn.)
      onExit: function (status) {
        if (ending) return;
        ending = true;
        state.exits.push(status);
        running = null;
        if (link && status === LINK_REFUSED) {
          state.linkRefused = consoleBox.textContent.trim();
          notice.textContent = state.linkRefused;
          notice.hidden = false;
        }
        setTimeout(start, 0);
      },
    };
    createKorvel(running);
  }

  // The end of a run unwinds the program's stack with an exception of its
  // own; it is no error of the page.
  function isExit(reason) { return reason && reason.name === 'ExitStatus'; }
  window.addEventListener('error', function (e) { if (isExit(e.error)) e.preventDefault(); });
  window.addEventListener('unhandledrejection', function (e) { if (isExit(e.reason)) e.preventDefault(); });

  start();
})();
