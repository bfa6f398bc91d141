// The browser build's figures, run by `make bench`: what a phone downloads, how soon the first
// frame is drawn, and what the game itself costs a frame in the page, in headless Chromium as a
// 390 x 844 touch phone (device pixel ratio 3) on loopback from swerve-lb.
//
//   node tests/web/bench.mjs              # prints the figures and the targets beside them
//
// - download: the bytes that crossed the wire for one cold load of the page (gzip where the
//   server sends it), from Chromium's own network log; target at most 1.5 MB.
// - first frame: from the start of navigation to the end of the game's first frame, in the page's
//   own clock; target at most 1.5 s (the median of five cold loads).
// - frame time: the game's frame (simulation and GL submission, measured around the frame inside
//   the page) over 20 s of an autoplay run after a 3 s warm-up; targets median at most 2 ms and
//   no frame over 50 ms.
// Exits 1 when a figure misses its target, so a regression shows.

import {statSync} from 'node:fs';
import {join} from 'node:path';

import {launchBrowser, openPhonePage, readPage, startServer, waitForStatus, webDir} from './harness.mjs';

const targets = {downloadBytes: 1.5e6, firstFrameMs: 1500, medianFrameMs: 2, worstFrameMs: 50};

async function coldLoad(browser, url) {
  let bytes = 0;
  const page = await openPhonePage(browser, url, {beforeLoad: async (fresh) => {
    const session = await fresh.createCDPSession();
    await session.send('Network.enable');
    await session.send('Network.setCacheDisabled', {cacheDisabled: true});
    session.on('Network.loadingFinished', (event) => { bytes += event.encodedDataLength; });
  }});
  await waitForStatus(page, (s) => s.frames >= 1, {what: 'the first frame'});
  const firstFrameMs = await readPage(page, "Module.ccall('swerve_first_frame_milliseconds', 'number', [], [])");
  await page.browserContext().close();
  return {bytes, firstFrameMs};
}

async function frameTimes(browser, url) {
  const page = await openPhonePage(browser, `${url}?autoplay`);
  await waitForStatus(page, (s) => s.gameState === 1, {what: 'the autoplay run'});
  await page.evaluate(() => new Promise((done) => setTimeout(done, 3000)));
  const start = await page.evaluate(() => Module.ccall('swerve_frame_count', 'number', [], []));
  await page.evaluate(() => new Promise((done) => setTimeout(done, 20000)));
  const times = await page.evaluate((first) => {
    const count = Module.ccall('swerve_frame_count', 'number', [], []) - first;
    const read = [];
    for (let i = 0; i < count && i < 4096; ++i) read.push(Module.ccall('swerve_frame_milliseconds', 'number', ['number'], [i]));
    return read;
  }, start);
  await page.close();
  times.sort((a, b) => a - b);
  const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))];
  return {frames: times.length, median: at(0.5), p95: at(0.95), p99: at(0.99), worst: times[times.length - 1]};
}

const dir = webDir();
const server = await startServer();
const browser = await launchBrowser();
let failed = false;
const report = (label, value, target, unit) => {
  const ok = value <= target;
  failed ||= !ok;
  console.log(`${label.padEnd(38)} ${value.toFixed(unit === 'MB' ? 3 : 2).padStart(9)} ${unit}   (target <= ${target} ${unit})${ok ? '' : '   MISSED'}`);
};
try {
  const sizes = ['swerve.wasm', 'swerve.js', 'swerve.data'].map((file) => [file, statSync(join(dir, file)).size,
                                                                           statSync(join(dir, `${file}.gz`)).size]);
  for (const [file, plain, gzip] of sizes) {
    console.log(`web: ${file.padEnd(12)} ${(plain / 1e6).toFixed(3)} MB, gzip ${(gzip / 1e6).toFixed(3)} MB`);
  }
  const loads = [];
  for (let i = 0; i < 5; ++i) loads.push(await coldLoad(browser, server.url));
  loads.sort((a, b) => a.firstFrameMs - b.firstFrameMs);
  report('web: page download, cold (gzip)', loads[0].bytes / 1e6, targets.downloadBytes / 1e6, 'MB');
  report('web: navigation to first frame (median)', loads[2].firstFrameMs, targets.firstFrameMs, 'ms');
  const frames = await frameTimes(browser, server.url);
  console.log(`web: game frame over ${frames.frames} frames: p95 ${frames.p95.toFixed(2)} ms, p99 ${frames.p99.toFixed(2)} ms`);
  report('web: game frame, median', frames.median, targets.medianFrameMs, 'ms');
  report('web: game frame, worst after warm-up', frames.worst, targets.worstFrameMs, 'ms');
} finally {
  await browser.close();
  await server.stop();
}
process.exit(failed ? 1 : 0);
