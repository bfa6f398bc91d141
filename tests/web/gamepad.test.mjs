// The browser build with a gamepad and a phone that vibrates: navigator.getGamepads and
// navigator.vibrate are replaced before the page loads by a pad the test holds (the Gamepad API's
// standard layout) and a recorder. The tests run in order on one page: the pad plugged in on the
// title, A on PLAY, the stick steering both ways, the pad unplugged and back, the crash's
// vibration, and A on RESTART.

import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {launchBrowser, openPhonePage, readPage, startServer, status, waitForStatus, waitFrames} from './harness.mjs';

let server;
let browser;
let page;

// Runs in the page before its own scripts: a pad that is not plugged in yet, and a vibrator.
function fakeGamepadAndVibrator() {
  const pad = {
    id: 'Test Pad (STANDARD GAMEPAD)', index: 0, connected: false, mapping: 'standard', timestamp: 0,
    axes: [0, 0, 0, 0],
    buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0})),
  };
  window.testPad = pad;
  window.testVibrations = [];
  Object.defineProperty(Navigator.prototype, 'getGamepads', {
    configurable: true, value: () => [pad.connected ? pad : null, null, null, null]});
  Object.defineProperty(Navigator.prototype, 'vibrate', {
    configurable: true, value: (pattern) => { window.testVibrations.push(pattern); return true; }});
}

const setPad = (change) => readPage(page, `(() => { const pad = window.testPad; ${change}; pad.timestamp += 1; })()`);
const holdButton = (index, down) => setPad(`pad.buttons[${index}] = {pressed: ${down}, touched: ${down}, value: ${down ? 1 : 0}}`);
const stick = (x) => setPad(`pad.axes[0] = ${x}`);
const A = 0;

async function pressA() {
  await holdButton(A, true);
  await waitFrames(page, 3);
  await holdButton(A, false);
  await waitFrames(page, 3);
}

before(async () => {
  server = await startServer();
  browser = await launchBrowser();
  page = await openPhonePage(browser, server.url, {beforeLoad: (p) => p.evaluateOnNewDocument(fakeGamepadAndVibrator)});
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

test('a pad plugged in on the title focuses PLAY and its A starts the run', async () => {
  await waitForStatus(page, (s) => s.scene === 'Gameplay' && s.gameState === 0 && s.frames > 10, {what: 'the title menu'});
  assert.equal((await status(page)).gamepad.attached, false);
  await setPad('pad.connected = true');
  await waitForStatus(page, (s) => s.gamepad.attached && s.gamepad.focus === 'PlayBtn', {what: 'the focus on PLAY'});
  await pressA();
  await waitForStatus(page, (s) => s.gameState === 1, {what: 'A to start the run'});
});

test('the stick steers left, then right, and a pad unplugged and plugged back in steers again', async () => {
  const start = (await status(page)).carX;
  await stick(-1);
  const left = await waitForStatus(page, (s) => s.carX < start - 0.5, {what: 'the car to move left'});
  await stick(1);
  const right = await waitForStatus(page, (s) => s.carX > left.carX + 0.5, {what: 'the car to move right'});
  assert.ok(right.carX > left.carX && left.carX < start);

  await setPad('pad.connected = false');  // the stick is still pushed right
  await waitForStatus(page, (s) => !s.gamepad.attached, {what: 'the pad to be gone'});
  await stick(0);
  await setPad('pad.connected = true');
  await waitForStatus(page, (s) => s.gamepad.attached, {what: 'the pad to be back'});
  const back = await status(page);
  await stick(-1);
  await waitForStatus(page, (s) => s.carX < back.carX - 0.5, {what: 'the pad to steer again'});
});

test('the crash vibrates the phone, and A on RESTART starts another run', async () => {
  assert.deepEqual(await readPage(page, 'window.testVibrations'), [], 'nothing vibrates before the crash');
  // Steered back towards the middle, where the traffic drives, until the car crashes.
  const deadline = Date.now() + 180000;
  for (let s = await status(page); s.gameState !== 3 && Date.now() < deadline; s = await waitFrames(page, 5)) {
    await stick(s.carX > 1.5 ? -1 : s.carX < -1.5 ? 1 : 0);
  }
  await stick(0);
  await waitForStatus(page, (s) => s.gameState === 3, {timeoutMs: 1000, what: 'the crash'});
  assert.deepEqual(await readPage(page, 'window.testVibrations'), [300]);

  await waitForStatus(page, (s) => s.gamepad.focus === 'RestartBtn', {what: 'the focus on RESTART'});
  await pressA();
  await waitForStatus(page, (s) => s.gameState === 1, {what: 'A on RESTART to start a run'});
});
