// A headless Chromium driven through the DevTools protocol over a pipe
// (--remote-debugging-pipe: JSON messages ended by a NUL byte on fds 3 and
// 4), so the test needs nothing beyond node and Debian's chromium.
'use strict';

const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const COMMAND_SECONDS = 120;

class Browser {
  static async launch(executable, { width = 1280, height = 960 } = {}) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'korvel-chromium-'));
    const args = [
      '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--disable-extensions', '--mute-audio', '--remote-debugging-pipe',
      `--user-data-dir=${profile}`, `--window-size=${width},${height}`, 'about:blank',
    ];
    const child = spawn(executable, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    const b = new Browser(child, profile);
    const { targetInfos } = await b.send('Target.getTargets');
    const page = targetInfos.find((t) => t.type === 'page');
    const { sessionId } = await b.send('Target.attachToTarget', { targetId: page.targetId, flatten: true });
    b.session = sessionId;
    await b.page('Page.enable');
    await b.page('Runtime.enable');
    return b;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.waiting = new Map();
    this.listeners = [];
    this.stderr = '';
    this.exited = false;
    let buffer = Buffer.alloc(0);
    child.stdio[4].on('data', (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      let end;
      while ((end = buffer.indexOf(0)) >= 0) {
        const message = JSON.parse(buffer.subarray(0, end).toString('utf8'));
        buffer = buffer.subarray(end + 1);
        this.dispatch(message);
      }
    });
    child.stderr.on('data', (d) => { this.stderr = (this.stderr + d).slice(-4000); });
    const ended = (why) => {
      this.exited = true;
      for (const { reject } of this.waiting.values()) reject(new Error(`chromium ${why}: ${this.stderr}`));
      this.waiting.clear();
    };
    child.on('exit', () => ended('ended'));
    // A failed start gives an error and no exit.
    child.on('error', (e) => ended(`could not be started (${e.message})`));
  }

  dispatch(message) {
    if (message.id !== undefined) {
      const w = this.waiting.get(message.id);
      if (!w) return;
      this.waiting.delete(message.id);
      if (message.error) w.reject(new Error(`${w.method}: ${message.error.message}`));
      else w.resolve(message.result);
    } else {
      for (const l of this.listeners) l(message.method, message.params);
    }
  }

  send(method, params = {}, sessionId = undefined) {
    if (this.exited) return Promise.reject(new Error('chromium has ended: ' + this.stderr));
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    // No answer at all means a browser that hangs: fail rather than wait on.
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.waiting.delete(id);
        reject(new Error(`${method}: no answer from chromium in ${COMMAND_SECONDS} s`));
      }, COMMAND_SECONDS * 1000);
      const settle = (f) => (v) => { clearTimeout(timer); f(v); };
      this.waiting.set(id, { resolve: settle(resolve), reject: settle(reject), method });
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  // A command to the page's session.
  page(method, params = {}) { return this.send(method, params, this.session); }

  on(listener) { this.listeners.push(listener); }

  // The value of an expression in the page (awaited when it is a promise).
  async evaluate(expression) {
    const r = await this.page('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${JSON.stringify(r.exceptionDetails)}`);
    return r.result.value;
  }

  // Polls `expression` until it is truthy; its last value, or throws after `seconds`.
  async waitFor(expression, seconds, what) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      const v = await this.evaluate(expression);
      if (v) return v;
      if (Date.now() > end) throw new Error(`timed out after ${seconds} s waiting for ${what || expression}`);
      await new Promise((r) => setTimeout(r, 100));
    }
  }

  // The button is held as long as a hand holds it: the panel reads the
  // latest button state at its polling passes, one a frame in the page.
  async click(x, y, holdMs = 150) {
    const base = { x, y, button: 'left', clickCount: 1 };
    await this.page('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
    await this.page('Input.dispatchMouseEvent', { type: 'mousePressed', ...base, buttons: 1 });
    await new Promise((r) => setTimeout(r, holdMs));
    await this.page('Input.dispatchMouseEvent', { type: 'mouseReleased', ...base });
  }

  // A printable character as typed on a keyboard, or a named key ("Enter").
  // k: a character, 'Enter', 'Tab', 'ShiftTab' or 'Space'.
  async key(k) {
    const named = {
      Enter: { key: 'Enter', code: 'Enter', keyCode: 13, text: '\r' },
      Tab: { key: 'Tab', code: 'Tab', keyCode: 9 },
      ShiftTab: { key: 'Tab', code: 'Tab', keyCode: 9, modifiers: 8 },
      Space: { key: ' ', code: 'Space', keyCode: 32, text: ' ' },
    };
    const n = named[k];
    const down = n
      ? { type: 'keyDown', key: n.key, code: n.code, windowsVirtualKeyCode: n.keyCode, text: n.text,
          modifiers: n.modifiers || 0 }
      : { type: 'keyDown', key: k, text: k, code: 'Key' + k.toUpperCase(),
          windowsVirtualKeyCode: k.toUpperCase().charCodeAt(0) };
    await this.page('Input.dispatchKeyEvent', down);
    await this.page('Input.dispatchKeyEvent', { ...down, type: 'keyUp', text: undefined });
  }

  async close() {
    if (!this.exited) {
      try { await Promise.race([this.send('Browser.close'), new Promise((r) => setTimeout(r, 3000))]); } catch (_) { /* ending */ }
      if (!this.exited) this.child.kill('SIGTERM');
      await new Promise((r) => (this.exited ? r() : this.child.on('exit', r)));
    }
    // The browser's helper processes may still be writing to the profile for
    // a moment after the browser itself has ended.
    try {
      fs.rmSync(this.profile, { recursive: true, force: true, maxRetries: 20, retryDelay: 250 });
    } catch (e) {
      console.log(`# left the browser profile ${this.profile}: ${e.message}`);
    }
  }
}

module.exports = { Browser };
