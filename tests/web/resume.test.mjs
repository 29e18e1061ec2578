// A reload in the middle of a free-spin series and in the middle of a pick
// game loses no decided win: a new player's fourth Tavik spin awards free
// spins and the ninth opens the pick game. Reloaded while a free spin is
// under way, the page pays that spin's decided win at its next start and
// plays the series on; reloaded after one pick, it keeps that pick's prize
// and opens the pick game again with the picks not yet made.
//
//   node tests/web/resume.test.mjs build/web
import assert from 'node:assert/strict';
import path from 'node:path';
import * as b from './browser.mjs';

const dir = path.resolve(process.argv[2] || path.join(b.repo, 'build/web'));
const server = await b.serve(dir);
const browser = await b.launch();
let step = 'start';
let debugLog = [];

const Tavik = 'SceneBoardTavik';
const PickGame = `${Tavik}/SceneMiniTavik`;
const alertTitle = (page) => page.evaluate(() => Module.ccall('morvane_alert', 'string'));
const lines = (log, start) => log.filter((l) => l.text.startsWith(start));
const comma = (n) => n.toLocaleString('en-US');

// What the browser's storage holds once every write asked for has landed.
async function settledProfile(page) {
  await page.evaluate(() => Module.storageSettled());
  return b.storedProfile(page);
}

// Plays on (Spin whenever the board is up with nothing over it) until
// `done` holds for the profile as stored.
async function playUntil(page, what, done, timeoutMs) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const stored = await b.storedProfile(page);
    if (stored && done(stored, await b.scene(page))) return stored;
    if (Date.now() > end) throw new Error(`timed out playing until ${what}`);
    const title = await alertTitle(page);
    if (title) throw new Error(`an alert came up: ${title}`);
    if ((await b.scene(page)) === Tavik) await b.click(page, 'Spin');
    await b.sleep(400);
  }
}

async function reload(tab) {
  await tab.page.reload({ waitUntil: 'load' });
  await b.waitFor('the game again', async () => (await b.scene(tab.page)) !== '', 30000);
}

async function run() {
  const context = await browser.createBrowserContext();
  const tab = await b.openPage(context, b.laptop);
  debugLog = tab.log;
  await tab.page.goto(server.url, { waitUntil: 'load' });
  await b.waitForScene(tab.page, 'SceneMenu', 30000);
  await b.click(tab.page, Tavik);
  await b.waitForScene(tab.page, Tavik);
  await b.sleep(500);

  step = 'a reload while a free spin is under way';
  const inSpin = (s) => s.pendingRound && s.pendingRound.freeSpinSeries && !s.pendingRound.settled &&
    s.pendingRound.freeSpinsLeft < 7;
  await playUntil(tab.page, 'a free spin under way', inSpin, 240000); // rounds run slower on a busy machine
  const cut = await settledProfile(tab.page);
  assert.ok(inSpin(cut), 'the stored record is cut in a free spin');
  await reload(tab);
  const owed = cut.pendingRound.win + cut.pendingRound.levelUpBonus;
  await b.waitFor('the series resumed', () =>
    lines(tab.log, `free-spin series left under way on ${Tavik} resumes`).length > 0, 30000);
  assert.equal(lines(tab.log, `round left unfinished on ${Tavik} settled: ${comma(owed)} coins paid`).length, 1,
    'the cut spin\'s decided win is paid at the next start');
  await b.waitForScene(tab.page, Tavik);
  const ended = await playUntil(tab.page, 'the series played out',
    (s) => !s.pendingRound || !s.pendingRound.freeSpinSeries, 120000);
  assert.equal(ended.totalSpinTimes[Tavik], cut.totalSpinTimes[Tavik], 'the resumed free spins are not counted');
  assert.ok(ended.totalAmount >= cut.totalAmount + owed, 'nothing decided was taken back');

  step = 'a reload after the first pick of the pick game';
  await playUntil(tab.page, 'the pick game', (s, scene) => scene === PickGame, 180000);
  await b.sleep(3500); // its title, then the items
  const beforePick = await settledProfile(tab.page);
  await b.click(tab.page, 'Item1');
  await b.sleep(500);
  const picked = await settledProfile(tab.page);
  assert.equal(picked.pendingRound?.bonusGame, 'SceneMiniTavik');
  assert.equal(picked.pendingRound.bonusClicks, 2, 'one pick made');
  assert.ok(picked.totalAmount > beforePick.totalAmount, 'its prize is stored with it');
  await reload(tab);
  await b.waitFor('the pick game resumed', () =>
    lines(tab.log, `bonus game left under way on ${Tavik} resumes`).length > 0, 30000);
  await b.waitForScene(tab.page, PickGame, 30000);
  assert.equal((await settledProfile(tab.page)).totalAmount, picked.totalAmount, 'the first prize is not paid again');
  await b.sleep(3500);
  for (const item of ['Item1', 'Item2', 'Item3']) {
    if ((await b.scene(tab.page)) !== PickGame) break;
    await b.click(tab.page, item);
    await b.sleep(400);
  }
  await b.waitFor('the pick game closed', async () => (await b.scene(tab.page)) === Tavik, 20000);
  const after = await settledProfile(tab.page);
  assert.ok(after.totalAmount > picked.totalAmount, 'the picks left pay');
  assert.ok(!after.pendingRound || !after.pendingRound.bonusGame, 'the offer ends as it pays');
  await context.close();
}

await b.finish('resume', run, { browser, server, at: () => step, log: () => debugLog });
