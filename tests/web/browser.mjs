// What the page's browser tests share: the page served from 127.0.0.1,
// Debian's chromium-headless-shell under puppeteer-core, and helpers that
// touch the game's objects where the screen shows them.
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repo = path.resolve(here, '../..');

// Debian's headless shell; CHROMIUM overrides.
export function chromiumPath() {
  const candidates = [process.env.CHROMIUM, '/usr/bin/chromium-headless-shell',
    '/usr/lib/chromium/chromium-headless-shell'].filter(Boolean);
  for (const c of candidates) if (existsSync(c)) return c;
  try {
    return execFileSync('sh', ['-c', 'command -v chromium-headless-shell'], { encoding: 'utf8' }).trim();
  } catch {
    throw new Error('chromium-headless-shell not found (scripts/setup.sh installs it)');
  }
}

// Serves DIR on a free port of 127.0.0.1 with the game's own server
// (`extra`: more of its options, such as --log FILE).
export async function serve(dir, extra = []) {
  const server = spawn('python3', [path.join(repo, 'scripts/serve.py'), '--port', '0', ...extra, dir],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const m = /(http:\/\/\S+)/.exec(text);
      if (m) resolve(m[1]);
    });
    server.on('exit', (code) => reject(new Error(`server exited with ${code}`)));
  });
  return { url, stop: () => server.kill() };
}

export async function launch() {
  const args = [
    // WebGL on the CPU: the machines that run this have no GPU.
    '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
    // Nothing but the page talks to the network.
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--disable-default-apps', '--no-first-run', '--no-default-browser-check',
    '--metrics-recording-only', '--disable-domain-reliability',
    // Sound plays without a gesture and without a sound card.
    '--autoplay-policy=no-user-gesture-required', '--mute-audio',
  ];
  // Chromium refuses to run as root inside its sandbox.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromiumPath(), headless: 'shell', args });
}

// A page that records every console line and page error.
export async function openPage(context, viewport) {
  const page = await context.newPage();
  const log = [];
  page.on('console', (m) => log.push({ type: m.type(), text: m.text() }));
  page.on('pageerror', (e) => log.push({ type: 'pageerror', text: String(e) }));
  page.on('requestfailed', (r) => log.push({ type: 'requestfailed', text: r.url() }));
  await page.setViewport(viewport);
  return { page, log };
}

export const phone = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
export const laptop = { width: 1280, height: 720, deviceScaleFactor: 1 };

export async function scene(page) {
  return page.evaluate(() => (window.Module && Module.calledRun ? Module.ccall('morvane_scene', 'string') : ''));
}

export async function waitFor(what, test, timeoutMs = 20000, stepMs = 50) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, stepMs));
  }
}

export async function waitForScene(page, name, timeoutMs) {
  await waitFor(`scene ${name}`, async () => (await scene(page)) === name, timeoutMs);
  // One more frame, so what is shown is drawn.
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
}

// Where the object NAME's centre is on the page, in CSS pixels; null if none.
export async function locate(page, name) {
  return page.evaluate((n) => {
    const at = Module.ccall('morvane_locate', 'string', ['string'], [n]);
    if (!at) return null;
    const [fx, fy] = at.split(' ').map(Number);
    const r = Module.canvas.getBoundingClientRect();
    return { x: r.left + fx * r.width, y: r.top + fy * r.height };
  }, name);
}

async function where(page, name) {
  const p = await waitFor(`object ${name}`, () => locate(page, name), 10000);
  return p;
}

export async function touch(page, name) {
  const p = await where(page, name);
  await page.touchscreen.tap(p.x, p.y);
}

export async function hold(page, name, ms) {
  const p = await where(page, name);
  await page.touchscreen.touchStart(p.x, p.y);
  await new Promise((r) => setTimeout(r, ms));
  await page.touchscreen.touchEnd();
}

export async function click(page, name) {
  const p = await where(page, name);
  await page.mouse.click(p.x, p.y);
}

// The profile as the game last saved it (null when there is none).
export async function storedProfile(page) {
  return page.evaluate(() => {
    try {
      return JSON.parse(FS.readFile('/profile/gamesettings.json', { encoding: 'utf8' }));
    } catch {
      return null;
    }
  });
}

export function shotsDir() {
  const dir = path.join(repo, 'build/web-shots');
  mkdirSync(dir, { recursive: true });
  return dir;
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Runs a page test and says how it went ("web NAME: ok", or the step it
// failed at and why), closes the browser and the server whatever happened,
// and exits with the outcome. `at` tells the step under way; `log` what the
// page said, printed with a failure when MORVANE_WEB_DEBUG is set;
// `afterwards` tidies up what the test made.
export async function finish(name, run, { browser, server, at, log = () => [], afterwards = () => {} }) {
  let failed = false;
  try {
    await run();
    console.log(`web ${name}: ok`);
  } catch (e) {
    failed = true;
    console.error(`web ${name}: FAILED at "${at()}": ${e.message}`);
    if (process.env.MORVANE_WEB_DEBUG) console.error(log().map((l) => l.type + ' ' + l.text).join('\n'));
  } finally {
    await browser.close();
    server.stop();
    afterwards();
  }
  process.exit(failed ? 1 : 0);
}
