// A walk through the whole game in the browser by touch, at a phone's size:
// options, the coin shop with a sandbox purchase, a round on each of the
// four machines and the Olvex risk game. Screenshots in build/web-shots/tour-*.
// Not part of make test (it takes a minute or two): make web-tour.
//
//   node tests/web/tour.mjs build/web
import path from 'node:path';
import * as b from './browser.mjs';

const dir = path.resolve(process.argv[2] || path.join(b.repo, 'build/web'));
const shots = b.shotsDir();
const server = await b.serve(dir);
const browser = await b.launch();
const context = await browser.createBrowserContext();
const { page, log } = await b.openPage(context, b.phone);
let n = 0;
const shot = async (name) => page.screenshot({ path: path.join(shots, `tour-${String(++n).padStart(2, '0')}-${name}.png`) });
const sceneIs = async (want, ms = 10000) => b.waitFor(`scene ${want}`, async () => (await b.scene(page)) === want, ms);
let failed = false;

async function playRound(tile, waitMs) {
  await b.touch(page, tile);
  await sceneIs(tile);
  await b.sleep(800);
  await b.touch(page, 'Spin');
  await b.sleep(1200);
  await shot(`${tile}-spinning`);
  await b.sleep(waitMs);
}

async function swipe(direction) {
  const c = await b.locate(page, 'carousel');
  await page.touchscreen.touchStart(c.x, c.y);
  for (let i = 1; i <= 6; ++i) {
    await page.touchscreen.touchMove(c.x + direction * i * 60, c.y);
    await b.sleep(40);
  }
  await page.touchscreen.touchEnd();
}

// Menu works once the round (and any feature it started) is over.
async function backToLobby() {
  let pick = 0;
  await b.waitFor('the lobby', async () => {
    const now = await b.scene(page);
    if (now === 'SceneMenu') return true;
    if (now.includes('SceneMini')) {
      // A pick game: open the chests one after the other until it ends.
      if (pick === 0) await shot(now.split('/')[1]);
      const item = await b.locate(page, `Item${(pick++ % 3) + 1}`);
      if (item) await page.touchscreen.tap(item.x, item.y);
      await b.sleep(1500);
      if (pick === 1) await shot(now.split('/')[1] + '-picked');
      return false;
    }
    await b.touch(page, 'Menu');
    await b.sleep(1000);
    return false;
  }, 90000);
  await b.sleep(500);
}

try {
  await page.goto(server.url);
  await b.waitForScene(page, 'SceneMenu', 30000);
  await b.sleep(500);
  await shot('lobby');

  await b.touch(page, 'Option');
  await sceneIs('SceneMenu/SceneOption');
  await b.sleep(500);
  await shot('options');
  await b.touch(page, 'SoundOn');
  await b.sleep(300);
  await shot('options-sound-off');
  await b.touch(page, 'SoundOff');
  // Links open in a new tab, the game stays where it is.
  const opened = new Promise((resolve) => browser.once('targetcreated', resolve));
  await b.touch(page, 'Rate');
  const tab = await Promise.race([opened, b.sleep(5000).then(() => null)]);
  if (!tab) throw new Error('Rate opened no new tab');
  console.log('web tour: Rate opened a tab at ' + tab.url());
  const other = await tab.page();
  if (other) await other.close();
  await b.touch(page, 'Back');
  await sceneIs('SceneMenu');

  await b.touch(page, 'Buy');
  await b.waitFor('the shop', async () => (await b.scene(page)).includes('SceneBuy'));
  await b.sleep(1500);
  await shot('shop');
  await b.touch(page, 'Buy');
  await b.sleep(600);
  await shot('shop-purchase');
  await b.touch(page, 'Buy'); // the sandbox store's confirmation
  await b.sleep(1500);
  await shot('shop-bought');
  if (await b.locate(page, 'OK')) await b.touch(page, 'OK');
  await b.sleep(600);
  await shot('shop-after');
  if ((await b.scene(page)) !== 'SceneMenu') {
    await b.touch(page, 'Back');
    await sceneIs('SceneMenu');
  }

  // Olvex sits further along the carousel: a swipe to the left.
  await swipe(-1);
  await b.sleep(2000);
  await shot('lobby-swiped');
  // Its second round opens the risk game.
  await playRound('SceneBoardOlvex', 4000);
  await b.waitFor('a second round', async () => {
    if ((await b.scene(page)).endsWith('SceneMiniOlvex')) return true;
    if ((await b.storedProfile(page)).totalSpinTimes.SceneBoardOlvex >= 2) return true;
    // (During free spins the touch does nothing and the series plays on.)
    await b.touch(page, 'Spin');
    await b.sleep(2000);
    return false;
  }, 120000);
  await b.waitFor('the risk game', async () => (await b.scene(page)).endsWith('SceneMiniOlvex'), 20000);
  await b.sleep(1500);
  await shot('olvex-risk-game');
  await b.touch(page, 'Risk');
  await b.sleep(2500);
  await shot('olvex-risked');
  await b.touch(page, 'Take');
  await b.sleep(3000);
  await shot('olvex-taken');
  await b.waitFor('the board again', async () => (await b.scene(page)) === 'SceneBoardOlvex', 30000);
  await backToLobby();

  await swipe(1);
  await b.sleep(2000);
  await playRound('SceneBoardTavik', 10000);
  await shot('SceneBoardTavik-paid');
  await backToLobby();

  await playRound('SceneBoardRumel', 4000);
  await shot('SceneBoardRumel-done');
  await backToLobby();

  await playRound('SceneBoardSkorra', 4000);
  await shot('SceneBoardSkorra-done');
  await backToLobby();
  await shot('lobby-end');

  const bad = log.filter((l) => ['error', 'pageerror', 'requestfailed'].includes(l.type));
  if (bad.length) throw new Error('console errors: ' + JSON.stringify(bad));
  console.log('web tour: ok, balance ' + (await b.storedProfile(page)).totalAmount);
} catch (e) {
  failed = true;
  console.error(`web tour: FAILED in scene "${await b.scene(page).catch(() => '?')}": ${e.message}`);
  await shot('failure').catch(() => {});
} finally {
  await browser.close();
  server.stop();
}
process.exit(failed ? 1 : 0);
