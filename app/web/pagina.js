// The page around the program: its two canvases, the console under them with
// the Enter button, the beep, and a fresh start of the program (back to the
// launcher) whenever it ends, as a new process would be on the desktop.
'use strict';

(function () {
  const consoleBox = document.getElementById('console');
  const enterButton = document.getElementById('enter');

  // What a test (or a curious lecturer) can read from outside.
  const state = window.korvel = {
    launcherMs: null,  // page load to the launcher's first picture
    launcherShown: false,  // the launcher of the present run is on the page
    starts: 0,         // times the program started
    exits: [],         // exit codes, in order
    sweeps: 0,         // sweeps of the circuit running now
    screenOpen: false,
    waitingForEnter: false,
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
    if (state.screenOpen) canvas('screen').focus();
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
      fit();
      screen.focus();
    },
    closeScreen() {
      canvas('screen').hidden = true;
      canvas('form').hidden = false;
      state.screenOpen = false;
      canvas('form').focus();
    },
    showForm(width, height) {
      const form = canvas('form');
      form.width = width;
      form.height = height;
      form.hidden = state.screenOpen;
      // The launcher takes Tab, Space and Enter at once, as a desktop form does.
      if (!form.hidden) form.focus();
    },
    closeForm() { canvas('form').hidden = true; },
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

  // The palette the page asks for (?paleta=proyector), handed to the program
  // as its environment variable would be on the desktop.
  const paleta = new URLSearchParams(window.location.search).get('paleta');
  // The language: ?lang=en (or es), else the browser's own, handed over as
  // KORVEL_LANG; the program falls back to Spanish for one it has no texts for.
  const idioma = new URLSearchParams(window.location.search).get('lang') ||
    ((navigator.language || '').toLowerCase().startsWith('en') ? 'en' : '');

  function start() {
    ending = false;
    // A fresh start is a new process: the last run's console lines go with it.
    consoleBox.textContent = '';
    freshCanvases();
    state.sweeps = 0;
    state.screenOpen = false;
    state.launcherShown = false;
    state.starts += 1;
    createKorvel({
      korvelPage: page,
      preRun: [function (module) {
        if (paleta) module.ENV.KORVEL_PALETA = paleta;
        if (idioma) module.ENV.KORVEL_LANG = idioma;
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
        setTimeout(start, 0);
      },
    });
  }

  // The end of a run unwinds the program's stack with an exception of its
  // own; it is no error of the page.
  function isExit(reason) { return reason && reason.name === 'ExitStatus'; }
  window.addEventListener('error', function (e) { if (isExit(e.error)) e.preventDefault(); });
  window.addEventListener('unhandledrejection', function (e) { if (isExit(e.reason)) e.preventDefault(); });

  start();
})();
