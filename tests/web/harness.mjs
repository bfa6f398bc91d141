// What the browser tests and the browser benchmark share: a swerve-lb that serves the browser
// build and a board, headless Chromium as a touch phone (390 x 844 CSS pixels, device pixel
// ratio 3), and the game's own status read from the page.
//
//   const server = await startServer();                  // swerve-lb --web build/web, a fresh board
//   const browser = await launchBrowser();               // throws, saying why, when Chromium cannot start
//   const page = await openPhonePage(browser, server.url);
//   await waitForStatus(page, (s) => s.scene === 'Gameplay');
//
// Environment: SWERVE_WEB_DIR (default build/web), SWERVE_LB_BIN (default build/bin/swerve-lb,
// then build/debug/bin/swerve-lb), CHROMIUM (default: chromium on PATH).

import {spawn, spawnSync} from 'node:child_process';
import {randomBytes} from 'node:crypto';
import {existsSync, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import {PNG} from 'pngjs';
import puppeteer from 'puppeteer-core';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');

export const phone = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
const phoneUserAgent =
    'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0 Mobile Safari/537.36';

export function webDir() {
  const dir = resolve(process.env.SWERVE_WEB_DIR || join(repo, 'build', 'web'));
  if (!existsSync(join(dir, 'index.html')) || !existsSync(join(dir, 'swerve.wasm'))) {
    throw new Error(`no browser build in ${dir}: run 'make web' first`);
  }
  return dir;
}

function serverBinary() {
  const candidates = [process.env.SWERVE_LB_BIN, join(repo, 'build', 'bin', 'swerve-lb'),
                      join(repo, 'build', 'debug', 'bin', 'swerve-lb')].filter(Boolean);
  const found = candidates.find((path) => existsSync(path));
  if (!found) throw new Error(`swerve-lb not found (tried ${candidates.join(', ')}): build it or set SWERVE_LB_BIN`);
  return found;
}

// Waits for a line of the child's output that matches, or fails when it exits first.
function waitForLine(child, pattern, what) {
  return new Promise((resolvePromise, reject) => {
    let seen = '';
    const onData = (chunk) => {
      seen += chunk.toString();
      const match = seen.match(pattern);
      if (match) {
        child.stdout.off('data', onData);
        resolvePromise(match);
      }
    };
    child.stdout.on('data', onData);
    child.stderr.on('data', (chunk) => { seen += chunk.toString(); });
    child.once('exit', (code) => reject(new Error(`${what} exited (${code}) before it was ready:\n${seen}`)));
  });
}

// swerve-lb on a free loopback port serving the browser build and one fresh board.
export async function startServer({dir = webDir()} = {}) {
  const privateCode = randomBytes(24).toString('base64url').replace(/-/g, '_');
  const publicCode = randomBytes(12).toString('hex');
  const storeDir = mkdtempSync(join(tmpdir(), 'swerve-web-test-'));
  const child = spawn(serverBinary(), ['--listen', '127.0.0.1:0', '--store', `sqlite:${join(storeDir, 'lb.db')}`,
                                       '--web', dir, '--threads', '2'], {
    env: {...process.env, SWERVE_LB_BOARDS: `${privateCode}:${publicCode}`},
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const [, port] = await waitForLine(child, /serving the game from .* at http:\/\/127\.0\.0\.1:(\d+)\//, 'swerve-lb');
  const url = `http://127.0.0.1:${port}/`;
  return {
    url, privateCode, publicCode,
    async stop() {
      if (child.exitCode === null) {
        const exited = new Promise((done) => child.once('exit', done));
        child.kill('SIGTERM');
        await exited;
      }
      rmSync(storeDir, {recursive: true, force: true});
    },
  };
}

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    const found = spawnSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'}).stdout.trim();
    if (found) return found;
  }
  throw new Error('no Chromium on PATH (install Debian\'s chromium: scripts/install-deps.sh test) and CHROMIUM is not set');
}

// Headless Chromium drawing WebGL 2 in software. A failure to start says why; it is never a skip.
export async function launchBrowser() {
  const executablePath = chromiumPath();
  const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--disable-default-apps', '--mute-audio'];
  // Chromium refuses to run as root with its sandbox; the project's users are not root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  try {
    return await puppeteer.launch({executablePath, headless: true, args, protocolTimeout: 120000});
  } catch (error) {
    throw new Error(`Chromium (${executablePath}) could not start: ${error.message}`);
  }
}

// A fresh phone-sized page (its own storage) at the address, with its console kept;
// `beforeLoad(page)` runs just before the page is loaded (a benchmark's network log).
export async function openPhonePage(browser, url, {beforeLoad} = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.consoleLines = [];
  page.on('console', (message) => page.consoleLines.push(`${message.type()}: ${message.text()}`));
  page.on('pageerror', (error) => page.consoleLines.push(`pageerror: ${error.message}`));
  await page.emulate({viewport: phone, userAgent: phoneUserAgent});
  // The game is read through a session of its own that evaluates without a user gesture:
  // puppeteer's evaluate counts as one, and would start the page's sound before any tap.
  page.quietSession = await page.createCDPSession();
  if (beforeLoad) await beforeLoad(page);
  await page.goto(url, {waitUntil: 'load'});
  return page;
}

// Evaluates `expression` in the page without counting as a user gesture; its value, or throws.
export async function readPage(page, expression) {
  const {result, exceptionDetails} = await page.quietSession.send('Runtime.evaluate',
      {expression, returnByValue: true, userGesture: false, awaitPromise: true});
  if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
  return result.value;
}

// Waits (in the page, up to 10 s) until the page's sound is running (true) or not (false).
export function waitForSound(page, running) {
  return readPage(page, `new Promise((done, fail) => {
    const deadline = performance.now() + 10000;
    (function check() {
      if ((Module.swerveAudioState() === 'running') === ${running}) return done();
      if (performance.now() > deadline) return fail(new Error('the sound is ' + Module.swerveAudioState()));
      setTimeout(check, 20);
    })();
  })`);
}

// The game's status (apps/web/main.cpp), or null while the game has not started.
export async function status(page) {
  const text = await readPage(page,
      "(typeof Module !== 'undefined' && Module.calledRun) ? Module.ccall('swerve_game_status', 'string', [], []) : null");
  return text ? JSON.parse(text) : null;
}

// Polls the page's status until `predicate` holds; fails with the last status and the console.
export async function waitForStatus(page, predicate, {timeoutMs = 60000, what = 'the expected state'} = {}) {
  const deadline = Date.now() + timeoutMs;
  let last = null;
  while (Date.now() < deadline) {
    last = await status(page);
    if (last && predicate(last)) return last;
    await readPage(page, 'new Promise((done) => requestAnimationFrame(() => setTimeout(done, 50)))');
  }
  throw new Error(`timed out waiting for ${what}; last status ${JSON.stringify(last)}\n${page.consoleLines.join('\n')}`);
}

// Waits until `frames` more frames have been drawn, so input has been seen by the game.
export async function waitFrames(page, frames) {
  const start = (await status(page)).frames;
  return waitForStatus(page, (s) => s.frames >= start + frames, {what: `${frames} frames`});
}

// Taps (x, y) until the status shows what the tap should do: a button ignores taps while its
// screen slides in, and a panel's button appears a moment after the panel.
export async function tapUntil(page, point, predicate, {timeoutMs = 30000, what = 'the tap to work'} = {}) {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    await page.touchscreen.tap(point.x, point.y);
    const after = await waitFrames(page, 15);
    if (predicate(after)) return after;
  }
  return waitForStatus(page, predicate, {timeoutMs: 1, what});
}

// A touch held at (x, y) CSS pixels until `until` resolves, then lifted.
export async function holdTouch(page, x, y, until) {
  await page.touchscreen.touchStart(x, y);
  try {
    return await until();
  } finally {
    await page.touchscreen.touchEnd();
  }
}

// The colour at a CSS pixel of the page as drawn (the top-left device pixel of its square).
export async function pixelAt(page, x, y) {
  const png = PNG.sync.read(Buffer.from(await page.screenshot({clip: {x, y, width: 1, height: 1}, type: 'png'})));
  return {r: png.data[0], g: png.data[1], b: png.data[2], a: png.data[3]};
}
