// The browser page end to end, on a phone's screen with touch: the lobby,
// a Tavik round by touch, auto-spin by a long touch, the profile kept over
// a reload, an unreadable stored profile kept aside, and a quiet console.
//
//   node tests/web/page.test.mjs build/web
//
// Screenshots go to build/web-shots/.
import assert from 'node:assert/strict';
import path from 'node:path';
import * as b from './browser.mjs';

const dir = path.resolve(process.argv[2] || path.join(b.repo, 'build/web'));
const shots = b.shotsDir();
const server = await b.serve(dir);
const browser = await b.launch();
let failed = false;
let step = 'start';

async function run() {
  const context = await browser.createBrowserContext();
  const { page, log } = await b.openPage(context, b.phone);
  const consoleLines = () => log.filter((l) => l.type === 'log').map((l) => l.text);

  step = 'the lobby appears';
  await page.goto(server.url, { waitUntil: 'load' });
  await b.waitForScene(page, 'SceneMenu', 30000);
  assert.ok(consoleLines().includes('Default settings created'), 'a first visit starts a first-run profile');
  const canvasPixels = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  assert.deepEqual(canvasPixels, [844 * 3, 390 * 3], 'the canvas is drawn at the screen\'s own pixels');
  await page.screenshot({ path: path.join(shots, 'phone-lobby.png') });

  step = 'held upright the page asks to turn, and the canvas follows the screen';
  const canvasIs = (w, h) => b.waitFor(`a ${w}x${h} canvas`,
    () => page.evaluate((w, h) => Module.canvas.width === w && Module.canvas.height === h, w, h));
  const rotatePrompt = () => page.evaluate(() => getComputedStyle(document.getElementById('rotate')).display);
  await page.setViewport({ ...b.phone, width: 390, height: 844 });
  await canvasIs(390 * 3, 844 * 3);
  assert.equal(await rotatePrompt(), 'flex', 'the rotate prompt shows in portrait');
  await page.screenshot({ path: path.join(shots, 'phone-portrait.png') });
  await page.setViewport(b.phone);
  await canvasIs(844 * 3, 390 * 3);
  assert.equal(await rotatePrompt(), 'none', 'no rotate prompt in landscape');
  await b.sleep(300);

  step = 'a touch on the Tavik tile opens its board';
  await b.touch(page, 'SceneBoardTavik');
  await b.waitForScene(page, 'SceneBoardTavik');
  await b.sleep(600);
  await page.screenshot({ path: path.join(shots, 'phone-tavik.png') });

  step = 'a touch on Spin plays a round';
  const before = (await b.storedProfile(page)).totalAmount;
  await b.touch(page, 'Spin');
  const during = await b.waitFor('the bet taken', async () => {
    const p = await b.storedProfile(page);
    return p && p.totalAmount !== before ? p.totalAmount : 0;
  });
  assert.ok(during < before, `the bet is taken (${before} -> ${during})`);
  await b.sleep(1500);
  await page.screenshot({ path: path.join(shots, 'phone-tavik-spinning.png') });
  // The first round of a profile runs about ten seconds (its expanding wild).
  await b.waitFor('the round paid', async () => (await b.storedProfile(page)).totalAmount > during, 20000);
  await b.sleep(500);
  await page.screenshot({ path: path.join(shots, 'phone-tavik-paid.png') });

  step = 'a reload keeps the balance';
  // The frames stop, so the balance read is the last one saved.
  const afterRound = await page.evaluate(async () => {
    Module.pauseMainLoop();
    await Module.storageSettled();
    return JSON.parse(FS.readFile('/profile/gamesettings.json', { encoding: 'utf8' })).totalAmount;
  });
  assert.notEqual(afterRound, before, 'the round changed the balance');
  const linesBefore = log.length;
  await page.reload({ waitUntil: 'load' });
  await b.waitForScene(page, 'SceneMenu', 30000);
  const reloaded = log.slice(linesBefore).filter((l) => l.type === 'log').map((l) => l.text);
  assert.ok(!reloaded.includes('Default settings created'), 'the stored profile is loaded, not a new one');
  assert.equal((await b.storedProfile(page)).totalAmount, afterRound, 'the balance after the reload');

  step = 'a long touch on Spin starts auto-spin';
  await b.touch(page, 'SceneBoardTavik');
  await b.waitForScene(page, 'SceneBoardTavik');
  await b.sleep(600);
  const seen = new Set([(await b.storedProfile(page)).totalAmount]);
  await b.hold(page, 'Spin', 2500);
  // No finger on the screen now: only auto-spin plays more rounds.
  await b.waitFor('two more rounds', async () => {
    seen.add((await b.storedProfile(page)).totalAmount);
    return seen.size >= 3;
  }, 30000, 100);
  await page.screenshot({ path: path.join(shots, 'phone-tavik-autospin.png') });

  step = 'an unreadable stored profile is kept aside';
  const junk = '{"totalAmount": 12, this is not JSON';
  await page.evaluate(async (text) => {
    Module.pauseMainLoop(); // no save may overwrite the junk before the reload
    FS.writeFile('/profile/gamesettings.json', text);
    await new Promise((resolve, reject) => FS.syncfs(false, (e) => (e ? reject(e) : resolve())));
  }, junk);
  const linesAtJunk = log.length;
  await page.reload({ waitUntil: 'load' });
  await b.waitForScene(page, 'SceneMenu', 30000);
  const fresh = log.slice(linesAtJunk).filter((l) => l.type === 'log').map((l) => l.text);
  const aside = fresh.find((l) => l.startsWith('Profile file unreadable, moved aside to /profile/gamesettings.json.unreadable-'));
  assert.ok(aside, `the console names the kept file (got: ${fresh.slice(0, 5).join(' | ')})`);
  assert.ok(fresh.includes('Default settings created'), 'the game starts afresh');
  const asideFile = aside.slice(aside.indexOf('/profile/'));
  const kept = await page.evaluate((f) => FS.readFile(f, { encoding: 'utf8' }), asideFile);
  assert.equal(kept, junk, 'the kept file holds what was stored, unchanged');
  assert.equal((await b.storedProfile(page)).totalAmount, 300000, 'a first-run balance');
  await page.evaluate(() => Module.storageSettled());
  await page.screenshot({ path: path.join(shots, 'phone-lobby-fresh.png') });

  step = 'offline, the page starts from its service worker';
  await b.waitFor('the service worker', () => page.evaluate(() => !!navigator.serviceWorker.controller), 30000);
  await page.setOfflineMode(true);
  await page.reload({ waitUntil: 'load' });
  await b.waitForScene(page, 'SceneMenu', 30000);
  await page.setOfflineMode(false);

  step = 'the console shows no error';
  const bad = log.filter((l) => ['error', 'pageerror', 'requestfailed', 'assert'].includes(l.type));
  assert.deepEqual(bad, [], 'console errors');
  await context.close();
}

try {
  await run();
  console.log('web page: ok');
} catch (e) {
  failed = true;
  console.error(`web page: FAILED at "${step}": ${e.message}`);
} finally {
  await browser.close();
  server.stop();
}
process.exit(failed ? 1 : 0);
