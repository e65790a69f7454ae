#!/usr/bin/env node
// The browser build in headless Chromium, as a player meets it: the page
// loads, the menu shows, a stored chapter is still there after a reload, a
// tap on Play reaches the level, the first tap has unlocked sound, the jump
// key (the desktop's keyboard) plays the jump sound, and a click captures
// the mouse. Saves the menu (before and after the reload) and the level as PNG.
//
//   scripts/web/smoke.js BIN_DIR SHOT_DIR
//
// Chromium is driven over --remote-debugging-pipe (the DevTools protocol as
// NUL-separated JSON on file descriptors 3 and 4), so nothing beyond node
// and Debian's chromium is needed. WebGL 2 runs on SwiftShader.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { serve } = require('./serve.js');

const [binDir, shotDir] = process.argv.slice(2);
if (!binDir || !shotDir) {
  console.error('usage: smoke.js BIN_DIR SHOT_DIR');
  process.exit(2);
}
const WIDTH = 1280, HEIGHT = 720;
// The menu's Play button, as a share of the screen (the menu's layout).
const PLAY = { x: 0.604, y: 0.907 };
const CHAPTER_1 = { x: 0.208, y: 0.194 };
// The advert's close button: 176 px from the right edge, 16 from the top.
const CLOSE_AD = { x: (WIDTH - 96) / WIDTH, y: 44 / HEIGHT };
// SwiftShader draws a level frame in 1-10 s at full size on a busy machine,
// its cost following the pixels: frames no picture is taken of are drawn at
// a sixteenth of them.
const SMALL = { width: 320, height: 180 };
const LIMIT_MS = 1200000;

function fail(message) {
  console.error('smoke: FAIL: ' + message);
  process.exitCode = 1;
  throw new Error(message);
}

class Browser {
  constructor() {
    this.profile = fs.mkdtempSync(path.join(os.tmpdir(), 'reach-chromium-'));
    const args = ['--headless=new', '--remote-debugging-pipe', '--no-first-run',
                  '--no-default-browser-check', `--user-data-dir=${this.profile}`,
                  '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
                  `--window-size=${WIDTH},${HEIGHT}`, '--hide-scrollbars'];
    // Chromium's sandbox refuses to run as root.
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    this.proc = spawn('chromium', args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    this.proc.stderr.on('data', () => {});
    this.next = 1;
    this.waiting = new Map();
    this.listeners = [];
    let buffer = '';
    this.proc.stdio[4].on('data', (chunk) => {
      buffer += chunk.toString('utf8');
      let end;
      while ((end = buffer.indexOf('\0')) >= 0) {
        const message = JSON.parse(buffer.slice(0, end));
        buffer = buffer.slice(end + 1);
        if (message.id && this.waiting.has(message.id)) {
          const { resolve, reject } = this.waiting.get(message.id);
          this.waiting.delete(message.id);
          if (message.error) reject(new Error(JSON.stringify(message.error)));
          else resolve(message.result);
        } else if (message.method) {
          for (const l of this.listeners) l(message);
        }
      }
    });
  }
  send(method, params = {}, sessionId) {
    const id = this.next++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    this.proc.stdio[3].write(JSON.stringify(message) + '\0');
    return new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject }));
  }
  // Chromium is asked to close, so its helper processes stop writing to the
  // profile before it goes; a profile that still won't go is only a temporary
  // directory left behind, never a failed check.
  async close() {
    if (this.proc.exitCode === null && this.proc.signalCode === null) {
      const exited = new Promise((resolve) => this.proc.once('exit', resolve));
      this.send('Browser.close').catch(() => {});
      const timer = setTimeout(() => this.proc.kill('SIGKILL'), 5000);
      await exited;
      clearTimeout(timer);
    }
    try {
      fs.rmSync(this.profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
    } catch (e) {
      console.log(`smoke: note: ${this.profile} left behind (${e.code || e})`);
    }
  }
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function main() {
  const server = await serve(binDir, '127.0.0.1', 0);
  const url = `http://127.0.0.1:${server.address().port}/index.html`;
  const browser = new Browser();
  const started = Date.now();
  const lines = [];
  let stopped = null;
  try {
    const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
    const page = (method, params) => browser.send(method, params, sessionId);
    browser.listeners.push((m) => {
      if (m.sessionId !== sessionId) return;
      if (m.method === 'Runtime.consoleAPICalled') {
        const text = m.params.args.map((a) => a.value !== undefined ? String(a.value) : a.description || '').join(' ');
        lines.push(text);
        if (process.env.SMOKE_VERBOSE) console.log('page: ' + text);
        if (text.startsWith('reach: stopped')) stopped = text;
      } else if (m.method === 'Runtime.exceptionThrown') {
        stopped = 'exception: ' + JSON.stringify(m.params.exceptionDetails.exception || m.params.exceptionDetails.text);
      }
    });
    await page('Runtime.enable');
    await page('Page.enable');
    const FULL = { width: WIDTH, height: HEIGHT };
    let size;
    const setSize = (s) => {
      size = s;
      return page('Emulation.setDeviceMetricsOverride',
                  { width: s.width, height: s.height, deviceScaleFactor: 1, mobile: false });
    };
    // Until the first picture, and between pictures, the screen is small.
    await setSize(SMALL);
    await page('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    // onStopped is the page's; a console line makes it visible here.
    await page('Page.addScriptToEvaluateOnNewDocument', {
      source: "addEventListener('DOMContentLoaded', () => { const s = Module.onStopped; Module.onStopped = (w) => { console.log('reach: stopped ' + w); s(w); }; });",
    });

    const evaluate = async (expression) => {
      const r = await page('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
      if (r.exceptionDetails) fail(`${expression}: ${JSON.stringify(r.exceptionDetails)}`);
      return r.result.value;
    };
    const waitFor = async (what, test) => {
      for (;;) {
        if (stopped) fail(`the game stopped (${stopped}) while waiting for ${what}`);
        if (await test()) return;
        if (Date.now() - started > LIMIT_MS) fail(`no ${what} in ${LIMIT_MS / 1000} s`);
        await sleep(250);
      }
    };
    const waitForLine = (line, from = 0) =>
      waitFor(`"${line}"`, async () => lines.slice(from).includes(line));
    const shot = async (name) => {
      const { data } = await page('Page.captureScreenshot', { format: 'png' });
      const file = path.join(shotDir, name + '.png');
      fs.writeFileSync(file, Buffer.from(data, 'base64'));
      console.log('smoke: screenshot ' + file);
    };
    const seconds = () => ((Date.now() - started) / 1000).toFixed(1);
    const tap = async (share) => {
      const point = { x: Math.round(share.x * size.width), y: Math.round(share.y * size.height), id: 1 };
      await page('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
      await sleep(150);
      await page('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    };
    // Frames drawn since the page started; the menu settles in a few.
    const call = (name, type) => evaluate(`typeof Module !== 'undefined' && Module.calledRun ? Module.ccall('${name}', '${type}', [], []) : null`);
    const frames = async () => (await call('ReachWebFrames', 'number')) || 0;
    const waitForScene = (scene) =>
      waitFor(`scene ${scene}`, async () => (await call('ReachWebScene', 'string')) === scene);
    const waitFrames = async (n) => {
      const start = await frames();
      const since = Date.now();
      let told = since;
      await waitFor(`${n} frames`, async () => {
        const now = await frames();
        if (process.env.SMOKE_VERBOSE && Date.now() - told > 5000) {
          told = Date.now();
          console.log(`smoke: ${now - start} frames in ${((told - since) / 1000).toFixed(0)} s`);
        }
        return now >= start + n;
      });
    };

    // The menu as the native picture shows it: 3 s after start-up (the title
    // card has gone), then a few frames at full size (its previews drawn).
    const menuShot = async (name) => {
      await waitForScene('MainScene');
      await waitFor('3 s of play', async () => ((await call('ReachWebSeconds', 'number')) || 0) >= 3);
      await setSize(FULL);
      await waitFrames(3);
      await shot(name);
      await setSize(SMALL);
    };

    fs.mkdirSync(shotDir, { recursive: true });
    await page('Page.navigate', { url });
    await menuShot('menu');
    console.log('smoke: menu after ' + seconds() + ' s');

    // A chapter stored through the game's settings store outlives a reload.
    await evaluate(`new Promise((resolve) => {
      Module.onSettingsStored = resolve;
      Module.ccall('ReachWebSetInt', null, ['string', 'number'], ['TotalPassChapter', 3]);
      Module.ccall('ReachWebSetInt', null, ['string', 'number'], ['chapter', 3]);
    })`);
    const loaded = new Promise((resolve) => browser.listeners.push((m) => {
      if (m.sessionId === sessionId && m.method === 'Page.loadEventFired') resolve();
    }));
    await page('Page.reload', { ignoreCache: false });
    await loaded;
    await waitForScene('MainScene');
    const chapter = await evaluate("Module.ccall('ReachWebGetInt', 'number', ['string', 'number'], ['chapter', -1])");
    if (chapter !== 3) fail(`the stored chapter reads ${chapter} after the reload, not 3`);
    await menuShot('menu_after_reload');
    console.log('smoke: chapter 3 kept across the reload');

    // The first tap, on Chapter 1 (so the level is the first chapter's, as in
    // the native pictures), also resumes the audio. At full size: adverts
    // keep their size in pixels, so a small screen puts the banner there.
    await setSize(FULL);
    await waitFrames(2);
    await tap(CHAPTER_1);
    await waitFrames(3);
    const picked = await evaluate("Module.ccall('ReachWebGetInt', 'number', ['string', 'number'], ['chapter', -1])");
    if (picked !== 0) fail(`the tap on Chapter 1 picked chapter ${picked}, not 0`);
    // Frames no picture is taken of are drawn small; the menu's buttons and
    // the level's scale with the screen, so taps as shares still land.
    await setSize(SMALL);
    await waitFrames(2);
    const audio = await evaluate('Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"');
    if (audio !== 'running') fail(`sound is "${audio}" after the first tap, not running`);
    // A meter on the audio thread after SDL2's output node keeps the loudest
    // sample since it was last reset (the main thread is too busy to poll).
    const metered = await evaluate(`(async () => {
      const a = Module.SDL2.audio, ctx = Module.SDL2.audioContext;
      const node = a && (a.scriptProcessorNode || a.audioWorkletNode);
      if (!node) return false;
      const code = "registerProcessor('reach-meter', class extends AudioWorkletProcessor {" +
        "constructor() { super(); this.peak = 0; this.port.onmessage = (e) => {" +
        "  if (e.data === 'reset') this.peak = 0; else this.port.postMessage(this.peak); }; }" +
        "process(inputs) { for (const c of inputs[0] || []) for (const v of c) this.peak = Math.max(this.peak, Math.abs(v)); return true; } });";
      await ctx.audioWorklet.addModule(URL.createObjectURL(new Blob([code], { type: 'text/javascript' })));
      const meter = new AudioWorkletNode(ctx, 'reach-meter');
      node.connect(meter);
      meter.connect(ctx.destination);
      Module.reachMeter = meter;
      return true;
    })()`);
    if (!metered) fail('SDL2 has no audio output node');
    const resetPeak = () => evaluate("Module.reachMeter.port.postMessage('reset')");
    const peak = () => evaluate(`new Promise((resolve) => {
      Module.reachMeter.port.onmessage = (e) => resolve(e.data);
      Module.reachMeter.port.postMessage('read');
    })`);

    const before = lines.length;
    await tap(PLAY);
    await waitForLine('MC_maps ready', before);
    // The level opens with an app-open advert; past its countdown (5 s of
    // game time; a slow frame steps at most 0.1 s) the player closes it.
    await waitFrames(60);
    await setSize(FULL);
    await waitFrames(2);
    await tap(CLOSE_AD);
    await waitFrames(4);
    await shot('level');
    console.log('smoke: level after ' + seconds() + ' s');

    // The jump is heard over the level's ambience: the loudest sample of
    // the ambience alone, then of the frames after Space, the jump key.
    await setSize(SMALL);
    await waitFrames(2);
    await resetPeak();
    await sleep(1000);
    await waitFrames(2);
    const quiet = await peak();
    await resetPeak();
    const key = { key: ' ', code: 'Space', windowsVirtualKeyCode: 32, nativeVirtualKeyCode: 32 };
    await page('Input.dispatchKeyEvent', { type: 'keyDown', ...key });
    await waitFrames(1);
    await page('Input.dispatchKeyEvent', { type: 'keyUp', ...key });
    await waitFrames(2);
    await sleep(300);
    const loudest = await peak();
    console.log(`smoke: sound peak ${quiet.toFixed(3)} before the jump, ${loudest.toFixed(3)} after it (${seconds()} s)`);
    if (!(quiet > 0)) fail(`the level's ambience is silent at the output (peak ${quiet})`);
    if (!(loudest > quiet)) fail(`the jump key makes no louder sound (peak ${loudest}, ${quiet} before)`);


    // A click in the level captures the mouse (the browser's pointer lock);
    // the browser taking it back (its Escape) pauses the level, as Escape does.
    const CENTRE = { x: 0.5, y: 0.5 };
    const click = (type) => page('Input.dispatchMouseEvent', { type, button: 'left', clickCount: 1,
      x: Math.round(CENTRE.x * size.width), y: Math.round(CENTRE.y * size.height) });
    await click('mousePressed');
    await waitFrames(2);
    await click('mouseReleased');
    await waitFrames(2);
    const locked = await evaluate("document.pointerLockElement === Module.canvas");
    if (!locked) fail('a click in the level does not capture the mouse');
    await evaluate('document.exitPointerLock()');
    await waitFrames(3);
    if ((await call('ReachWebPaused', 'number')) !== 1) fail('the level runs on after the browser took the mouse back');
    console.log('smoke: the mouse is captured by a click, and the level pauses when the browser takes it back');
    console.log('smoke: 1 passed, 0 failed');
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((e) => {
  if (!process.exitCode) console.error('smoke: FAIL: ' + (e && e.stack || e));
  console.log('smoke: 0 passed, 1 failed');
  process.exit(1);
});
