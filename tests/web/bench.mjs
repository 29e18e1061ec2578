// The page's load figures on a phone: 844 x 390 with touch, the CPU slowed
// 4x (a mid-range phone) and Chromium's own network emulation, three runs
// of each, medians printed as a table with the bytes of every pack.
//
//   node tests/web/bench.mjs build/web        (make web-bench)
//
// Bytes are counted where they leave the server (scripts/serve.py --log),
// so the service worker's downloads count as much as the page's; those
// before the first frame are the ones the page had fetched by then.
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import * as b from './browser.mjs';

const dir = path.resolve(process.argv[2] || path.join(b.repo, 'build/web'));
const RUNS = Number(process.env.RUNS || 3);
const work = mkdtempSync(path.join(os.tmpdir(), 'morvane-bench-'));
const logFile = path.join(work, 'served.log');
writeFileSync(logFile, '');
const served = () => readFileSync(logFile, 'utf8').split('\n').filter(Boolean)
  .map((l) => { const [p, n] = l.split(' '); return { path: p, bytes: Number(n) }; });
const server = await b.serve(dir, ['--log', logFile]);
const browser = await b.launch();

const kbit = (n) => (n * 1000) / 8; // bytes a second
const links = {
  localhost: null,
  good4G: { offline: false, latency: 60, downloadThroughput: kbit(9000), uploadThroughput: kbit(1500) },
  // Lighthouse's mobile preset (its "slow 4G").
  lighthouse: { offline: false, latency: 150, downloadThroughput: kbit(1638.4), uploadThroughput: kbit(750) },
};

// Marks the first animation frame in which the game shows a scene: the
// lobby, or on a later visit the board of a bonus game left under way,
// which the game resumes (once its packs are read, the loading screen gone).
const watchLobby = () => {
  // Start-up tasks over 50 ms and the first paint, for the blocking time.
  window.startTasks = [];
  window.firstPaintMs = 0;
  new PerformanceObserver((list) => { for (const e of list.getEntries()) window.startTasks.push([e.startTime, e.duration]); })
    .observe({ type: 'longtask', buffered: true });
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) if (e.name === 'first-contentful-paint') window.firstPaintMs = e.startTime;
  }).observe({ type: 'paint', buffered: true });
  const look = () => {
    const m = window.Module;
    if (m && m.calledRun && m.ccall('morvane_scene', 'string') && document.getElementById('loading').hidden) {
      window.firstLobbyMs = performance.now();
      // What the page had fetched by then: the server sends a file into the
      // socket faster than the emulated link delivers it, so a pack asked for
      // just after this frame would otherwise count as needed before it.
      window.fetchedBeforeLobby = performance.getEntriesByType('resource')
        .filter((e) => e.responseEnd <= window.firstLobbyMs)
        .map((e) => { const u = new URL(e.name); return u.pathname + u.search; });
      return;
    }
    requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
};

async function phonePage(context, link, cpu) {
  const page = await context.newPage();
  await page.setViewport(b.phone);
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
  await cdp.send('Network.enable');
  if (link) await cdp.send('Network.emulateNetworkConditions', link);
  await page.evaluateOnNewDocument(watchLobby);
  return { page, cdp };
}

const lobbyShown = (page, ms = 240000) => b.waitFor('the lobby', () => page.evaluate(() => window.firstLobbyMs), ms, 20);
const allPacks = (page) => b.waitFor('every pack', () => page.evaluate(
  () => typeof packs !== 'undefined' && [...packs.values()].every((p) => p.state === 'ready')), 240000, 100);
const sumFrom = (mark) => served().slice(mark).reduce((a, r) => a + r.bytes, 0);
// The page itself and what it had fetched by its first frame.
const sumBeforeLobby = async (page, mark) => {
  const fetched = new Set(await page.evaluate(() => window.fetchedBeforeLobby));
  return served().slice(mark).filter((r) => r.path === '/' || fetched.has(r.path)).reduce((a, r) => a + r.bytes, 0);
};

// A first visit: the lobby's first frame, the bytes before it, and (when
// asked) Tavik tapped at once until Spin can be tapped, then every pack.
async function firstVisit(link, { tapTavik = false } = {}) {
  const context = await browser.createBrowserContext();
  const { page } = await phonePage(context, link, 4);
  const mark = served().length;
  await page.goto(server.url);
  const lobbyMs = await lobbyShown(page);
  const before = await sumBeforeLobby(page, mark);
  const out = { lobbyMs, bytesBeforeLobby: before };
  if (!tapTavik) {
    // Blocking time as a page-speed audit counts it: what each task over
    // 50 ms took beyond 50, from the first paint to 5 s after the lobby.
    await b.sleep(5000);
    out.blockingMs = await page.evaluate(() => window.startTasks
      .filter(([at]) => at >= window.firstPaintMs && at <= window.firstLobbyMs + 5000)
      .reduce((sum, [, ms]) => sum + Math.max(0, ms - 50), 0));
    out.longestStartTaskMs = await page.evaluate(() => Math.max(0, ...window.startTasks.map(([, ms]) => ms)));
  }
  if (tapTavik) {
    const t0 = Date.now();
    await b.touch(page, 'SceneBoardTavik');
    await b.waitFor('Spin', async () => (await b.scene(page)) === 'SceneBoardTavik' && await b.locate(page, 'Spin'), 60000, 20);
    // The board takes a touch once its fade has run (a tap on Spin plays then).
    await b.waitFor('a round', async () => {
      await b.touch(page, 'Spin');
      return page.evaluate(() => JSON.parse(FS.readFile('/profile/gamesettings.json', { encoding: 'utf8' })).totalAmount !== 300000);
    }, 60000, 50);
    out.tavikToSpinMs = Date.now() - t0;
  }
  await allPacks(page);
  // The service worker's own downloads, once it is installed.
  await b.waitFor('the service worker', () => page.evaluate(() => navigator.serviceWorker.ready.then(() => true)), 60000);
  await b.sleep(1000);
  out.bytesWholeVisit = sumFrom(mark);
  return { out, context, page };
}

// Auto-spin on the Tavik board: each frame loop step's main-thread time and
// the long tasks (over 50 ms) the browser saw.
async function autoSpinSteps(page) {
  await b.sleep(12000); // the first round's expanding wild plays out
  await page.evaluate(() => {
    window.longTasks = [];
    new PerformanceObserver((list) => { for (const e of list.getEntries()) window.longTasks.push(e.duration); })
      .observe({ type: 'longtask', buffered: false });
  });
  await b.hold(page, 'Spin', 2500);
  return page.evaluate((ms) => new Promise((resolve) => {
    const costs = [];
    let start = 0;
    Module.preMainLoop = () => { start = performance.now(); };
    Module.postMainLoop = () => { costs.push(performance.now() - start); };
    window.longTasks = [];
    setTimeout(() => {
      Module.preMainLoop = Module.postMainLoop = undefined;
      const s = [...costs].sort((x, y) => x - y);
      const q = (f) => s[Math.min(s.length - 1, Math.floor(f * s.length))];
      resolve({ medianMs: q(0.5), p95Ms: q(0.95), maxStepMs: s[s.length - 1], longTasks: window.longTasks.length,
        longestTaskMs: Math.max(0, ...window.longTasks) });
    }, ms);
  }), 8000);
}

const median = (xs) => { const s = [...xs].sort((x, y) => x - y); return s[Math.floor(s.length / 2)]; };
const results = { localhost: [], good4G: [], lighthouse: [], second: [], offline: [], tavik: [], steps: [] };
for (let run = 0; run < RUNS; ++run) {
  for (const name of ['localhost', 'lighthouse']) {
    const { out, context } = await firstVisit(links[name]);
    results[name].push(out);
    await context.close();
  }
  // 4G: the first visit taps Tavik; the same profile then comes back, and
  // comes back offline.
  const { out, context, page } = await firstVisit(links.good4G, { tapTavik: true });
  results.good4G.push(out);
  results.tavik.push(out.tavikToSpinMs);
  results.steps.push(await autoSpinSteps(page));
  await page.close();
  for (const [name, link] of [['second', links.good4G], ['offline', { ...links.good4G, offline: true }]]) {
    const again = await phonePage(context, link, 4);
    const mark = served().length;
    await again.page.goto(server.url);
    const lobbyMs = await lobbyShown(again.page);
    results[name].push({ lobbyMs, bytesBeforeLobby: await sumBeforeLobby(again.page, mark), scene: await b.scene(again.page) });
    await again.page.close();
  }
  await context.close();
}

const s = (ms) => (ms / 1000).toFixed(2) + ' s';
const mb = (n) => (n / 1e6).toFixed(2) + ' MB';
const range = (xs, f) => `${f(median(xs))} (${f(Math.min(...xs))}–${f(Math.max(...xs))})`;
const lobbyOf = (k) => results[k].map((r) => r.lobbyMs);
// A visit that opened on a board resumed a bonus game the auto-spin left under way.
const resumed = (k) => {
  const boards = results[k].filter((r) => r.scene !== 'SceneMenu').length;
  return boards ? ` (${boards} on a resumed board)` : '';
};
const page = JSON.parse(/const PAGE = (\{.*\});/.exec(readFileSync(path.join(dir, 'index.html'), 'utf8'))[1]);
const index = served().find((r) => r.path === '/');
const rows = [
  ['bytes before the first lobby frame (4G)', range(results.good4G.map((r) => r.bytesBeforeLobby), mb), '≤ 1.5 MB'],
  ['whole game, every pack (brotli)', mb(page.packs.reduce((a, p) => a + p.wire, 0) + page.js.wire + page.wasm.wire + (index ? index.bytes : 0)), '≤ 5 MB'],
  ['first lobby frame, localhost, 4× CPU', range(lobbyOf('localhost'), s), '—'],
  ['first lobby frame, 9 Mbit/s 60 ms, 4× CPU', range(lobbyOf('good4G'), s), '≤ 3 s'],
  ['first lobby frame, 1.6 Mbit/s 150 ms, 4× CPU', range(lobbyOf('lighthouse'), s), '≤ 10 s'],
  ['start-up blocking time (first paint → lobby + 5 s), localhost, 4× CPU',
    range(results.localhost.map((r) => r.blockingMs), (ms) => ms.toFixed(0) + ' ms'), '— (page-speed audits: ≤ 200 ms)'],
  ['longest start-up task, localhost, 4× CPU', range(results.localhost.map((r) => r.longestStartTaskMs), (ms) => ms.toFixed(0) + ' ms'), '—'],
  ['tap Tavik on a first visit → Spin plays, 9 Mbit/s', range(results.tavik, s), '≤ 3 s more'],
  [`second visit, 4× CPU${resumed('second')}`, range(lobbyOf('second'), s), '≤ 1.5 s'],
  ['second visit, bytes', range(results.second.map((r) => r.bytesBeforeLobby), mb), '—'],
  [`offline, 4× CPU${resumed('offline')}`, range(lobbyOf('offline'), s), '—'],
  ['bytes of a whole first visit (page + service worker)', range(results.good4G.map((r) => r.bytesWholeVisit), mb), '≤ 5 MB'],
  ['step time auto-spinning, 4× CPU: median / p95 / max',
    `${median(results.steps.map((x) => x.medianMs)).toFixed(1)} / ${median(results.steps.map((x) => x.p95Ms)).toFixed(1)} / ${median(results.steps.map((x) => x.maxStepMs)).toFixed(0)} ms`, 'p95 ≤ 16 ms'],
  ['long tasks auto-spinning (8 s): count / longest',
    `${median(results.steps.map((x) => x.longTasks))} / ${median(results.steps.map((x) => x.longestTaskMs)).toFixed(0)} ms`, 'none over 50 ms'],
];
const width = Math.max(...rows.map((r) => r[0].length));
console.log(`Load benchmark, ${RUNS} runs each (median, then range), 844x390 touch, CPU 4x slower:`);
for (const [what, value, goal] of rows) console.log(`  ${what.padEnd(width)}  ${value.padEnd(28)}  goal ${goal}`);
console.log('Packs (downloaded bytes, brotli):');
const files = [['page (index.html)', index ? index.bytes : 0], ['script', page.js.wire], ['wasm', page.wasm.wire],
  ...page.packs.map((p) => [`pack ${p.name}`, p.wire])];
for (const [what, n] of files) console.log(`  ${what.padEnd(20)} ${(n / 1e3).toFixed(0).padStart(6)} kB`);

await browser.close();
server.stop();
rmSync(work, { recursive: true, force: true });
