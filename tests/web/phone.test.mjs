// The browser build as a player meets it on a touch phone: the real game from swerve-lb in
// headless Chromium at 390 x 844, device pixel ratio 3, through real touch events. The tests
// run in order on one page, as one player's session: the title, a run, steering, a hidden page,
// the crash, the daily reward, a reload, and the leaderboard.

import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {holdTouch, launchBrowser, openPhonePage, phone, pixelAt, readPage, startServer, status, tapUntil,
        waitForSound, waitForStatus, waitFrames}
    from './harness.mjs';

// The gameplay screen's layout: a 1080 x 1920 canvas, centre origin, y up, scaled to fit the
// screen (content/GameplayUi.cpp); these are its points in the page's CSS pixels.
const scale = Math.min(phone.width / 1080, phone.height / 1920);
const at = (x, y) => ({x: phone.width / 2 + x * scale, y: phone.height / 2 - y * scale});
// The title menu's service buttons keep to the bottom edge: the reference screen's centre sits
// half a reference height above it.
const atBottom = (x, y) => ({x: phone.width / 2 + x * scale, y: phone.height - 960 * scale - y * scale});
const ranksButton = atBottom(120, -352);
const playButton = at(0, 40);         // PLAY, and RESTART on the game-over panel
const dailyRewardButton = at(0, -220);
const resumeButton = at(0, 80);       // RESUME on the pause panel
// The leaderboard view's name entry: a panel 100 units above the centre (content/LeaderboardView.cpp).
const nameField = at(0, 100 + 80);
const confirmButton = at(0, 100 - 220);
const closeButton = at(400, 820);     // the view's X

let server;
let browser;
let page;

before(async () => {
  server = await startServer();
  browser = await launchBrowser();
  page = await openPhonePage(browser, server.url);
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

const isOrange = ({r, g, b}) => r > 200 && g > 110 && g < 190 && b < 100;

test('the title screen is drawn with PLAY where the layout puts it', async () => {
  await waitForStatus(page, (s) => s.scene === 'Gameplay' && s.gameState === 0 && s.frames > 10,
                      {what: 'the title menu'});
  // The menu slides in: wait until the button's colour is under its centre.
  const deadline = Date.now() + 20000;
  let centre;
  do {
    centre = await pixelAt(page, playButton.x, playButton.y + 20);
  } while (!isOrange(centre) && Date.now() < deadline);
  assert.ok(isOrange(centre), `PLAY's orange at its place, got ${JSON.stringify(centre)}`);
  assert.ok(!isOrange(await pixelAt(page, 10, phone.height / 2)), 'the scenery beside the road is not the button');
});

test('a tap on PLAY starts a run, with the audio context running after it', async () => {
  assert.notEqual(await readPage(page, 'Module.swerveAudioState()'), 'running', 'no sound before the first touch');
  await page.touchscreen.tap(playButton.x, playButton.y);
  const playing = await waitForStatus(page, (s) => s.gameState === 1, {what: 'the run to start'});
  assert.equal(playing.scene, 'Gameplay');
  const audio = await readPage(page, 'Module.swerveAudioState()');
  assert.equal(audio, 'running', 'the first tap starts the page\'s sound');
});

test('holding the left half steers left, then the right half steers right', async () => {
  const start = (await status(page)).carX;
  const left = await holdTouch(page, phone.width * 0.2, phone.height * 0.7,
                               () => waitForStatus(page, (s) => s.carX < start - 0.5, {what: 'the car to move left'}));
  const right = await holdTouch(page, phone.width * 0.8, phone.height * 0.7,
                                () => waitForStatus(page, (s) => s.carX > left.carX + 0.5, {what: 'the car to move right'}));
  assert.ok(right.carX > left.carX && left.carX < start);
});

test('hiding the page pauses the game and its sound; shown again, the pause panel holds the run until RESUME', async () => {
  const setHidden = (hidden) => readPage(page, `(() => {
    Object.defineProperty(document, 'hidden', {value: ${hidden}, configurable: true});
    Object.defineProperty(document, 'visibilityState', {value: '${hidden ? 'hidden' : 'visible'}', configurable: true});
    document.dispatchEvent(new Event('visibilitychange'));
  })()`);
  await setHidden(true);
  const paused = await status(page);
  assert.equal(paused.paused, true);
  await waitForSound(page, false);  // the browser suspends it asynchronously
  // Frames still come in this headless page; game time must not.
  const later = await waitForStatus(page, (s) => s.frames >= paused.frames + 30, {what: '30 frames while hidden'});
  assert.equal(later.score, paused.score, 'the score clock stands still while hidden');
  assert.equal(later.carZ, paused.carZ, 'the car stands still while hidden');
  await setHidden(false);
  const shown = await waitForStatus(page, (s) => !s.paused, {what: 'the page to count as shown'});
  const held = await waitForStatus(page, (s) => s.frames >= shown.frames + 30, {what: '30 frames on the pause panel'});
  assert.equal(held.carZ, paused.carZ, 'the pause panel keeps the run still once the page shows again');
  assert.equal(held.score, paused.score);
  await tapUntil(page, resumeButton, (s) => s.carZ > paused.carZ, {what: 'RESUME to let the run go on'});
  await waitForSound(page, true);
});

test('after the crash the daily reward pays, and coins and best score survive a reload', async () => {
  // A car let go keeps its heading and may end up running along a wall, clear of the traffic:
  // it is steered back towards the middle, where the traffic drives, until it crashes.
  const deadline = Date.now() + 180000;
  for (let s = await status(page); s.gameState !== 3 && Date.now() < deadline; s = await status(page)) {
    const side = s.carX > 1.5 ? 0.2 : s.carX < -1.5 ? 0.8 : null;
    if (side === null) {
      await waitFrames(page, 10);
      continue;
    }
    // Held for up to two seconds of frames: a wall's touch takes the steering away for a while.
    await holdTouch(page, phone.width * side, phone.height * 0.7, async () => {
      for (let frames = 0; frames < 120; frames += 5) {
        const t = await waitFrames(page, 5);
        if (t.gameState === 3 || Math.abs(t.carX) < 0.5) return;
      }
    });
  }
  const over = await waitForStatus(page, (s) => s.gameState === 3, {timeoutMs: 1000, what: 'the crash'});
  assert.ok(over.bestScore >= 1 && over.bestScore === over.score);
  // The game-over panel appears half a second after the crash; its reward button then pays,
  // and the wallet counts the reward in.
  await tapUntil(page, dailyRewardButton, (s) => s.coins > over.coins, {what: 'the reward button to pay'});
  let paid = await waitForStatus(page, (s) => s.coins - over.coins >= 150, {what: 'the reward to be counted in'});
  for (let counted = null; counted !== paid.coins;) {
    counted = paid.coins;
    paid = await waitFrames(page, 30);
  }
  const reward = paid.coins - over.coins;
  assert.ok(reward >= 150 && reward <= 200 && reward % 5 === 0, `a daily reward of 150 to 200 coins, got ${reward}`);
  // The store's copy to IndexedDB has finished once no copy is running and none is waiting.
  await page.waitForFunction(() => Module.swerveStoreMirror && !Module.swerveStoreMirror.running &&
                                   !Module.swerveStoreMirror.again && Module.swerveStoreMirror.completed > 0,
                             {timeout: 20000});
  await page.reload({waitUntil: 'load'});
  const reloaded = await waitForStatus(page, (s) => s.scene === 'Gameplay' && s.gameState === 0, {what: 'the reloaded title'});
  assert.equal(reloaded.coins, paid.coins);
  assert.equal(reloaded.bestScore, over.bestScore);
});

test('a best score reaches swerve-lb and the leaderboard view lists it', async () => {
  const before = await status(page);
  await tapUntil(page, ranksButton, (s) => s.leaderboard.panel === 'name', {what: 'the name entry'});
  await page.touchscreen.tap(nameField.x, nameField.y);
  await page.waitForFunction(() => document.activeElement && document.activeElement.id === 'swerve-text',
                             {timeout: 10000});
  await page.keyboard.type('Phone Ann');
  await page.touchscreen.tap(confirmButton.x, confirmButton.y);
  await waitForStatus(page, (s) => s.leaderboard.panel === 'list', {what: 'the list after the name'});
  // The game sends the score and asks for the list at once, without waiting between them, so
  // the first list may come before the score is in: the board is read until it holds it.
  const expected = new RegExp(`^Phone Ann\\|${before.bestScore}\\|`, 'm');
  let board = '';
  for (const deadline = Date.now() + 30000; Date.now() < deadline; await waitFrames(page, 5)) {
    board = await (await fetch(`${server.url}lb/${server.publicCode}/pipe`)).text();
    if (expected.test(board)) break;
  }
  assert.match(board, expected, `the board holds the score: ${board}`);
  // Shown again, the view lists it.
  await tapUntil(page, closeButton, (s) => s.leaderboard.panel === 'hidden', {what: 'the view to close'});
  const listed = await tapUntil(page, ranksButton, (s) => s.leaderboard.panel === 'list' && s.leaderboard.rows.length > 0,
                                {what: 'the list with a row'});
  assert.ok(listed.leaderboard.rows.some(([name, score]) => name.includes('Phone Ann') && score.includes(String(before.bestScore))),
            JSON.stringify(listed.leaderboard));
});
