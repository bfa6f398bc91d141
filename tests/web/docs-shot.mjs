// Takes the README's picture of the browser build: a run on a 390 x 844 phone (drawn at two
// device pixels per CSS pixel), a few seconds into an autoplay run, into docs/shot-phone.png.
//
//   node tests/web/docs-shot.mjs          # after make web (and a built swerve-lb)

import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

import {launchBrowser, openPhonePage, phone, startServer, waitForStatus} from './harness.mjs';

const out = join(resolve(dirname(fileURLToPath(import.meta.url)), '..', '..'), 'docs', 'shot-phone.png');
const server = await startServer();
const browser = await launchBrowser();
try {
  const page = await openPhonePage(browser, `${server.url}?autoplay`);
  await page.setViewport({...phone, deviceScaleFactor: 2});
  await waitForStatus(page, (s) => s.gameState === 1 && s.score >= 6, {what: 'six seconds of the run'});
  await page.screenshot({path: out, type: 'png'});
  console.log(`docs-shot: wrote ${out}`);
} finally {
  await browser.close();
  await server.stop();
}
