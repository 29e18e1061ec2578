// The page's figures: download sizes, navigation to the first lobby frame,
// and the cost of a frame in the lobby and during a spin at 1280 x 720
// under Chromium's software GL. Prints one JSON object.
//
//   node tests/web/bench.mjs build/web        (make web-bench)
import { readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import path from 'node:path';
import * as b from './browser.mjs';

const dir = path.resolve(process.argv[2] || path.join(b.repo, 'build/web'));
const mb = (n) => Math.round(n / 1e4) / 100;

const sizes = {};
let download = 0;
for (const f of ['index.html', 'morvane.js', 'morvane.wasm', 'morvane.data']) {
  const raw = readFileSync(path.join(dir, f));
  const gz = gzipSync(raw, { level: 9 }).length;
  sizes[f] = { rawMB: mb(raw.length), gzipMB: mb(gz) };
  download += gz;
}

const server = await b.serve(dir);
const browser = await b.launch();

// Marks the first animation frame in which the lobby is the scene.
const watchLobby = () => {
  const look = () => {
    const m = window.Module;
    if (m && m.calledRun && m.ccall('morvane_scene', 'string') === 'SceneMenu') {
      window.firstLobbyMs = performance.now();
      return;
    }
    requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
};

// Times every step of the game's frame loop for `ms`: the main thread's
// share, and with `finish` also the wait for the GPU (here software GL) to
// draw it. perGameFrameMs: all of it shared out over the game's frames.
async function frameCosts(page, ms, finish) {
  return page.evaluate((ms, finish) => new Promise((resolve) => {
    const costs = [], gaps = [];
    const gl = Module.canvas.getContext('webgl') || Module.canvas.getContext('webgl2');
    let start = 0, last = 0;
    Module.preMainLoop = () => { start = performance.now(); if (last) gaps.push(start - last); last = start; };
    const pixel = new Uint8Array(4);
    // Reading a pixel back waits until the GPU has drawn the whole frame.
    Module.postMainLoop = () => {
      if (finish && gl) gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
      costs.push(performance.now() - start);
    };
    setTimeout(() => {
      Module.preMainLoop = Module.postMainLoop = undefined;
      const pick = (a, q) => { const s = [...a].sort((x, y) => x - y); return s[Math.min(s.length - 1, Math.floor(q * s.length))]; };
      const r = (x) => Math.round(x * 100) / 100;
      // The game draws 30 frames a second whatever the display's rate.
      const perGameFrame = costs.reduce((a, c) => a + c, 0) / (ms / 1000 * 30);
      resolve({ steps: costs.length, perGameFrameMs: r(perGameFrame), medianMs: r(pick(costs, 0.5)), p95Ms: r(pick(costs, 0.95)),
        maxMs: r(Math.max(...costs)), frameIntervalMs: r(pick(gaps, 0.5)) });
    }, ms);
  }), ms, finish);
}

const firstLobby = [];
for (let run = 0; run < 3; ++run) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(b.laptop);
  await page.evaluateOnNewDocument(watchLobby);
  await page.goto(server.url);
  await b.waitFor('the lobby', () => page.evaluate(() => window.firstLobbyMs), 30000);
  firstLobby.push(Math.round(await page.evaluate(() => window.firstLobbyMs)));
  if (run < 2) { await context.close(); continue; }

  await b.sleep(1000);
  const lobby = await frameCosts(page, 3000, false);
  const lobbyDrawn = await frameCosts(page, 3000, true);
  await b.click(page, 'SceneBoardTavik');
  await b.waitForScene(page, 'SceneBoardTavik');
  await b.sleep(1000);
  await b.click(page, 'Spin');
  // The first round: reels, the expanding wild and the win, about ten seconds.
  const spin = await frameCosts(page, 4000, false);
  const spinDrawn = await frameCosts(page, 4000, true);
  await context.close();
  console.log(JSON.stringify({ sizes, downloadGzipMB: mb(download), firstLobbyFrameMs: firstLobby,
    frameCost1280x720: { lobby, lobbyDrawn, spin, spinDrawn } }));
}

await browser.close();
server.stop();
