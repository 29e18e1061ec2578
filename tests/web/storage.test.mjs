// The page's profile in the browser's storage: one tab plays it at a time
// (a second tab says so and never starts, so it changes nothing), and a
// write-back the browser never answers (as with a full quota) is told
// as a failed save is on the desktop, once per run, and the next save tries
// again; and a reload in the middle of a spin loses no decided win.
//
//   node tests/web/storage.test.mjs build/web
import assert from 'node:assert/strict';
import path from 'node:path';
import * as b from './browser.mjs';

const dir = path.resolve(process.argv[2] || path.join(b.repo, 'build/web'));
const server = await b.serve(dir);
const browser = await b.launch();
let step = 'start';
let debugLog = [];

const alertTitle = (page) => page.evaluate(() => Module.ccall('morvane_alert', 'string'));
const lines = (log, start) => log.filter((l) => l.text.startsWith(start));

async function run() {
  const context = await browser.createBrowserContext();
  const first = await b.openPage(context, b.laptop);
  debugLog = first.log;
  await first.page.goto(server.url, { waitUntil: 'load' });
  await b.waitForScene(first.page, 'SceneMenu', 30000);
  await first.page.evaluate(() => Module.storageSettled());

  step = 'a second tab says the game is open and changes nothing';
  const stored = await b.storedProfile(first.page);
  const second = await b.openPage(context, b.laptop);
  await second.page.goto(server.url, { waitUntil: 'load' });
  await b.waitFor('the second tab\'s message', () =>
    lines(second.log, 'Morvane Casino is already open in another tab').length > 0, 30000);
  const message = await second.page.$eval('#status', (e) => e.textContent);
  assert.match(message, /already open in another tab/, 'the page shows it');
  assert.equal(await second.page.evaluate(() => !!Module.calledRun), false, 'the second tab never starts the game');
  await second.page.close();
  await first.page.evaluate(() => Module.storageSettled());
  assert.deepEqual(await b.storedProfile(first.page), stored, 'the first tab\'s profile is as it was');

  step = 'a write-back never answered: the failed save is told once and the game goes on';
  // A full quota leaves IndexedDB's write-back unanswered in this browser
  // (its callback never comes). The test browser's quota cannot be set, so
  // IndexedDB is made to stall the same way: no transaction ever finishes.
  await first.page.evaluate(() => {
    window.realTransaction = IDBDatabase.prototype.transaction;
    const inert = () => new Proxy(function () {}, {
      get: (t, k) => (k === 'then' ? undefined : inert()),
      apply: () => inert(),
      set: () => true,
    });
    IDBDatabase.prototype.transaction = function () { return inert(); };
  });
  await b.click(first.page, 'SceneBoardTavik');
  await b.waitForScene(first.page, 'SceneBoardTavik');
  await b.sleep(500);
  await b.click(first.page, 'Spin');
  await b.waitFor('the failed save told', () =>
    lines(first.log, 'Profile not saved (browser storage): no answer').length > 0, 20000);
  await b.waitFor('the alert', async () => (await alertTitle(first.page)) === 'Progress Not Saved', 5000);
  await b.click(first.page, 'OK');
  await b.sleep(11000); // the round plays out, and its settlement is not stored either
  await b.waitFor('the second failure told', () =>
    lines(first.log, 'Profile not saved (browser storage): no answer').length > 1, 20000);
  assert.equal(await alertTitle(first.page), '', 'told once per run');

  step = 'with the storage answering again, the next save is stored';
  await first.page.evaluate(() => { IDBDatabase.prototype.transaction = window.realTransaction; });
  await b.click(first.page, 'Spin');
  await b.sleep(11000);
  await first.page.evaluate(() => Module.storageSettled());
  const kept = (await b.storedProfile(first.page)).totalSpinTimes.SceneBoardTavik;
  await first.page.reload({ waitUntil: 'load' });
  await b.waitFor('the game again', async () => (await b.scene(first.page)) !== '', 30000);
  const reloaded = await b.storedProfile(first.page);
  assert.equal(reloaded.totalSpinTimes.SceneBoardTavik, kept, 'both spins are in IndexedDB after a reload');
  assert.equal(kept, 2);
  await context.close();

  step = 'a reload 1.5 s into a spin keeps its decided win';
  const fresh = await browser.createBrowserContext();
  const tab = await b.openPage(fresh, b.laptop);
  await tab.page.goto(server.url, { waitUntil: 'load' });
  await b.waitForScene(tab.page, 'SceneMenu', 30000);
  await b.click(tab.page, 'SceneBoardTavik');
  await b.waitForScene(tab.page, 'SceneBoardTavik');
  await b.sleep(500);
  await b.click(tab.page, 'Spin');
  await b.sleep(1500);
  await tab.page.evaluate(() => Module.storageSettled());
  const cut = await b.storedProfile(tab.page);
  assert.ok(cut.pendingRound && !cut.pendingRound.settled, 'the stake\'s write holds the decided round');
  assert.ok(cut.pendingRound.win > 0, 'the first spin wins');
  await tab.page.reload({ waitUntil: 'load' });
  await b.waitFor('the game again', async () => (await b.scene(tab.page)) !== '', 30000);
  await tab.page.evaluate(() => Module.storageSettled());
  const after = await b.storedProfile(tab.page);
  assert.equal(after.totalAmount, cut.totalAmount + cut.pendingRound.win + cut.pendingRound.levelUpBonus,
    'the win is paid at the next start');
  assert.ok(!after.pendingRound || after.pendingRound.settled, 'and only once');
  assert.ok(lines(tab.log, 'round left unfinished on SceneBoardTavik settled').length > 0);
  await fresh.close();
}

await b.finish('storage', run, { browser, server, at: () => step, log: () => debugLog });
