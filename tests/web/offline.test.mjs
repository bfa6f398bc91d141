// The browser build once it has loaded: its service worker keeps it playable without a network,
// and a new build's worker takes over from the old one.

import assert from 'node:assert/strict';
import {cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, test} from 'node:test';

import {launchBrowser, openPhonePage, startServer, waitForStatus, webDir} from './harness.mjs';

// A copy of the page, so that a "new build" can be made by changing its worker.
const site = mkdtempSync(join(tmpdir(), 'swerve-web-site-'));
let server;
let browser;
let page;

before(async () => {
  cpSync(webDir(), site, {recursive: true});
  rmSync(join(site, 'sw.js.gz'), {force: true});  // the worker is edited below: serve the file itself
  server = await startServer({dir: site});
  browser = await launchBrowser();
  page = await openPhonePage(browser, server.url);
});

after(async () => {
  await browser?.close();
  await server?.stop();
  rmSync(site, {recursive: true, force: true});
});

const cacheNames = () => page.evaluate(() => caches.keys());

test('after its first load the game starts and plays with the network gone', async () => {
  await waitForStatus(page, (s) => s.scene === 'Gameplay', {what: 'the first load'});
  const build = await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    return registration.active.scriptURL;
  });
  assert.match(build, /sw\.js$/);
  // The worker controls the page once it has claimed it; its cache then holds every game file.
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 20000});
  const cached = await page.evaluate(async () => {
    const names = await caches.keys();
    const cache = await caches.open(names.find((name) => name.startsWith('swerve-')));
    return (await cache.keys()).map((request) => new URL(request.url).pathname);
  });
  for (const file of ['/swerve.js', '/swerve.wasm', '/swerve.data', '/index.html']) {
    assert.ok(cached.includes(file), `${file} is kept for offline play: ${cached}`);
  }

  await page.setOfflineMode(true);
  try {
    await page.reload({waitUntil: 'load'});
    // The title menu, ready to play: state 0 once the gameplay scene's start steps have run (a
    // busy machine may still be showing the boot scene after any fixed number of frames).
    const offline = await waitForStatus(page, (s) => s.scene === 'Gameplay' && s.gameState === 0,
                                        {what: 'the title menu to show offline'});
    assert.equal(offline.gameState, 0, 'the title menu, ready to play');
  } finally {
    await page.setOfflineMode(false);
  }
});

test('a new build\'s worker replaces the old one and its cache', async () => {
  const [oldCache] = (await cacheNames()).filter((name) => name.startsWith('swerve-'));
  assert.ok(oldCache, 'the first build\'s cache');
  const worker = join(site, 'sw.js');
  writeFileSync(worker, readFileSync(worker, 'utf8').replace(/const BUILD = '[^']*';/, "const BUILD = 'next-build';"));
  await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
  await page.waitForFunction(async () => {
    const names = await caches.keys();
    return names.includes('swerve-next-build') && names.filter((name) => name.startsWith('swerve-')).length === 1;
  }, {timeout: 30000, polling: 200});
  assert.deepEqual((await cacheNames()).filter((name) => name.startsWith('swerve-')), ['swerve-next-build']);
});
