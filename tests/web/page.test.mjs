// The browser page end to end, on a phone's screen with touch: the loading
// screen and its Retry, the lobby while the machines and its music still
// download, a machine tapped before its pack came, a Tavik round by touch, auto-spin by
// a long touch, the profile kept over a reload, an unreadable stored
// profile kept aside, every visited machine offline, a new build fetching
// only its changed pack, and a quiet console.
//
//   node tests/web/page.test.mjs build/web
//
// Screenshots go to build/web-shots/. The page is served from a copy, which
// the test changes as a new build would.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import * as b from './browser.mjs';

const built = path.resolve(process.argv[2] || path.join(b.repo, 'build/web'));
const dir = mkdtempSync(path.join(os.tmpdir(), 'morvane-page-'));
cpSync(built, dir, { recursive: true });
const shots = b.shotsDir();
const server = await b.serve(dir);
const browser = await b.launch();
let step = 'start';

async function run() {
  const context = await browser.createBrowserContext();
  const { page, log } = await b.openPage(context, b.phone);
  const consoleLines = () => log.filter((l) => l.type === 'log').map((l) => l.text);

  // Requests for the packs matching `held` wait until released; the first
  // lobby pack request fails, as a dropped connection would.
  let held = /packs\/(lobby|lobby-music|board|tavik|rumel|skorra|olvex)\./;
  let dropLobby = true;
  const waiting = [];
  const fetched = [];
  let intercepting = true;
  await page.setRequestInterception(true);
  page.on('request', (r) => {
    fetched.push(r.url());
    if (!intercepting) return;
    if (dropLobby && /packs\/lobby\./.test(r.url())) { dropLobby = false; r.abort(); return; }
    if (held && held.test(r.url())) waiting.push(r);
    else r.continue();
  });
  const release = (pattern) => {
    for (let i = waiting.length; i-- > 0;) if (pattern.test(waiting[i].url())) waiting.splice(i, 1)[0].continue();
  };
  // A tap on the lobby's backdrop between two tiles: a gesture that opens nothing.
  const tapLobby = async () => {
    const at = await page.evaluate(() => {
      const r = Module.canvas.getBoundingClientRect();
      return { x: r.left + 0.672 * r.width, y: r.top + 0.44 * r.height };
    });
    await page.touchscreen.tap(at.x, at.y);
  };
  const loadingShows = () => page.evaluate(() => !document.getElementById('loading').hidden);
  const statusText = () => page.evaluate(() => document.getElementById('status').textContent);

  step = 'a failed download says so and offers Retry';
  await page.goto(server.url, { waitUntil: 'load' });
  await b.waitFor('the Retry button', () => page.evaluate(() => !document.getElementById('retry').hidden));
  assert.match(await statusText(), /could not be downloaded/);
  await page.screenshot({ path: path.join(shots, 'web-loading-failed.png') });

  step = 'the loading screen counts the lobby pack\'s bytes';
  const dropped = log.length; // the failed request's own lines
  await page.tap('#retry');
  await b.waitFor('the lobby pack asked for', () => waiting.some((r) => /packs\/lobby\./.test(r.url())));
  await b.waitFor('the game\'s script and wasm', () => page.evaluate(() => /\d+%/.test(document.getElementById('status').textContent)));
  assert.ok(await loadingShows(), 'the loading screen shows');
  await page.screenshot({ path: path.join(shots, 'web-loading.png') });

  step = 'the lobby appears while the machines are still downloading';
  release(/packs\/lobby\./);
  await b.waitForScene(page, 'SceneMenu', 30000);
  assert.ok(consoleLines().includes('Default settings created'), 'a first visit starts a first-run profile');
  assert.ok(!(await loadingShows()), 'the loading screen goes with the first frame');
  await b.waitFor('the lobby music asked for', () => waiting.some((r) => /packs\/lobby-music\./.test(r.url())));
  const musicMixing = () => page.evaluate(() => Module.ccall('morvane_mixing', 'number', ['number'], [1]) === 1);
  assert.ok(!(await musicMixing()), 'no lobby music before its file');
  release(/packs\/lobby-music\./);
  await b.waitFor('the lobby music written', () => page.evaluate(() => !Module.fileComing('assets/sound/menubackground.wav')));
  await b.sleep(300);
  // The Retry reloaded the page: no gesture since, so no audio yet.
  assert.ok(!(await page.evaluate(() => !!(Module.SDL2 && Module.SDL2.audioContext))), 'no audio before the first tap');
  assert.ok(!(await musicMixing()), 'no lobby music before the first tap');
  await tapLobby();
  if (!consoleLines().includes('Sound is off: no audio device')) {
    await b.waitFor('the lobby music after the first tap', musicMixing);
    const rates = await page.evaluate(() => [Module.SDL2.audioContext.sampleRate, Module.ccall('morvane_mixer_rate', 'number', [], [])]);
    assert.deepEqual(rates, [44100, 44100], 'the page\'s audio and its mixer run at the sounds\' own rate');
  }
  await b.waitFor('the board pack asked for', () => waiting.some((r) => /packs\/board\./.test(r.url())));
  await b.touch(page, 'Buy');
  await b.waitFor('the shop', async () => (await b.scene(page)).includes('SceneBuy'));
  await b.sleep(800);
  await b.touch(page, 'Back');
  await b.waitForScene(page, 'SceneMenu');
  assert.deepEqual(consoleLines().filter((l) => l.startsWith('Missing')), [], 'the lobby pack holds all the lobby shows, and late music is not missing');

  step = 'a machine tapped before its pack came shows the download, and opens when it arrives';
  await b.touch(page, 'SceneBoardTavik');
  await b.waitFor('the loading screen', loadingShows);
  await b.sleep(300);
  assert.equal(await b.scene(page), 'SceneMenu', 'no board before its pack');
  assert.match(await statusText(), /MB/);
  await page.screenshot({ path: path.join(shots, 'web-tile-downloading.png') });
  held = null;
  release(/./);
  await b.waitForScene(page, 'SceneBoardTavik');
  assert.ok(!(await loadingShows()), 'the loading screen goes when the board opens');
  // The handler lets go first: a request that comes while interception is
  // being turned off is released by the browser, and must not be continued.
  intercepting = false;
  await page.setRequestInterception(false);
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
  const framesDrawn = () => page.evaluate(() => Module.ccall('morvane_frames_drawn', 'number'));
  const coveredFrames = await framesDrawn();
  await b.sleep(500);
  assert.equal(await framesDrawn(), coveredFrames, 'nothing is drawn beneath the prompt');
  await page.setViewport(b.phone);
  await canvasIs(844 * 3, 390 * 3);
  assert.equal(await rotatePrompt(), 'none', 'no rotate prompt in landscape');
  await b.waitFor('a frame drawn again', async () => (await framesDrawn()) > coveredFrames);
  await b.sleep(300);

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

  step = 'a hidden page is silent, and plays on when shown';
  const audioWhen = (hidden) => page.evaluate(async (hidden) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
    document.dispatchEvent(new Event('visibilitychange'));
    await new Promise((r) => setTimeout(r, 300));
    return Module.SDL2.audioContext.state;
  }, hidden);
  if (await page.evaluate(() => Module.SDL2.audioContext.state) === 'running') {
    assert.equal(await audioWhen(true), 'suspended');
    assert.equal(await audioWhen(false), 'running');
  }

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

  step = 'offline, the page starts from its service worker and opens every visited machine';
  await b.waitFor('the service worker', () => page.evaluate(() => !!navigator.serviceWorker.controller), 30000);
  const visited = ['SceneBoardTavik', 'SceneBoardRumel'];
  await b.touch(page, 'SceneBoardRumel');
  await b.waitForScene(page, 'SceneBoardRumel');
  await page.setOfflineMode(true);
  for (const machine of visited) {
    await page.reload({ waitUntil: 'load' });
    await b.waitForScene(page, 'SceneMenu', 30000);
    await b.touch(page, machine);
    await b.waitForScene(page, machine);
  }
  await page.setOfflineMode(false);

  step = 'a new build fetches only the pack that changed';
  const listed = readFileSync(path.join(dir, 'index.html'), 'utf8');
  const old = /packs\/rumel\.[0-9a-f]{16}\.pack/.exec(listed)[0];
  const renamed = old.replace(/\.[0-9a-f]{16}\./, '.00000000000000ff.');
  renameSync(path.join(dir, old), path.join(dir, renamed));
  for (const z of ['.gz', '.br']) rmSync(path.join(dir, old + z));
  writeFileSync(path.join(dir, 'index.html'), listed.replace(old, renamed));
  rmSync(path.join(dir, 'index.html.gz'));
  rmSync(path.join(dir, 'index.html.br'));
  // The first visit after it sees the page kept, which refreshes its copy behind.
  await page.reload({ waitUntil: 'load' });
  await b.waitForScene(page, 'SceneMenu', 30000);
  await b.sleep(1000);
  fetched.length = 0;
  await page.reload({ waitUntil: 'load' });
  await b.waitForScene(page, 'SceneMenu', 30000);
  await b.waitFor('the changed pack', () => fetched.some((u) => u.endsWith(renamed)), 30000);
  await b.sleep(1500); // the rest of the machines would be asked for by now
  const files = fetched.filter((u) => /\.(js|wasm|pack)$/.test(u) && !u.endsWith('/sw.js'));
  assert.deepEqual(files.map((u) => u.slice(server.url.length)), [renamed], 'only the changed pack is downloaded');

  step = 'the console shows no error';
  const bad = log.slice(dropped).filter((l) => ['error', 'pageerror', 'requestfailed', 'assert'].includes(l.type));
  assert.deepEqual(bad, [], 'console errors');
  await context.close();
}

await b.finish('page', run,
  { browser, server, at: () => step, afterwards: () => rmSync(dir, { recursive: true, force: true }) });
