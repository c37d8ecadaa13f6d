// The page on the screens people use, in headless Chromium: the board and
// its buttons fit without scrolling at every size the page supports, with
// the settings beside the board open or folded (on an upright phone, where
// they stand above the board, folded), while a game goes on and once it is
// over; the
// board stands in the middle; hiding a setting moves nothing; the status's
// shape has its side's colour. Every state the tests wait for is checked
// with axe-core. Screenshots of each size land in build/web/artifacts.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { choose, close, landed, screenshotPath, settled, usePages } from './support.mjs';

const TEST_TIMEOUT_MS = 180_000;
// Desktops and laptops, and a phone upright and held sideways.
const SCREENS = [
  { width: 1024, height: 768 },
  { width: 1280, height: 800 },
  { width: 1366, height: 768 },
  { width: 1920, height: 1080 },
  { width: 390, height: 844, phone: true },
  { width: 844, height: 390, phone: true },
];
// A game in progress, and one that Orange has won along the bottom row.
const POSITIONS = [
  { hash: '#four/4453', over: false },
  { hash: '#four/1122334', over: true },
];

const pages = usePages();

// The boxes that must lie inside the window: the board and the buttons
// beside it, and once the game is over the result's New game.
function outside(page, over) {
  return page.evaluate((ids) => ids.filter((id) => {
    const box = document.getElementById(id).getBoundingClientRect();
    return !(box.width > 0 && box.left >= 0 && box.top >= 0 && box.right <= innerWidth && box.bottom <= innerHeight);
  }), over ? ['board', 'undo', 'showAnalysis', 'again'] : ['board', 'undo', 'hint', 'showAnalysis']);
}

function phoneOptions({ width, height, phone }) {
  return { viewport: { width, height }, ...(phone ? { isMobile: true, hasTouch: true } : {}) };
}

describe('every screen', () => {
  test('the board and its buttons fit without scrolling, the settings open or folded, the game going on or over', { timeout: TEST_TIMEOUT_MS }, async () => {
    for (const screen of SCREENS) {
      const name = `${screen.width}x${screen.height}`;
      for (const { hash, over } of POSITIONS) {
        const page = await pages.open(hash, phoneOptions(screen));
        for (const open of screen.width <= 640 ? [false] : [true, false]) {
          await page.evaluate((o) => {
            document.getElementById('settingsPanel').open = o;
          }, open);
          await settled(page);
          assert.deepEqual(await outside(page, over), [], `${name} ${hash}, the settings ${open ? 'open' : 'folded'}`);
        }
        if (!over) {
          await landed(page);
          await page.screenshot({ path: screenshotPath(`screen-${name}`) });
        }
        await close(page);
      }
    }
  });

  test('the board stands in the middle of a phone and of a wide screen', { timeout: TEST_TIMEOUT_MS }, async () => {
    for (const screen of [SCREENS[4], SCREENS[3]]) {
      const page = await pages.open('#four/4453', phoneOptions(screen));
      const { left, right, content } = await page.evaluate(() => {
        const box = document.getElementById('board').getBoundingClientRect();
        const app = document.getElementById('app');
        const boxes = [...app.children].map((child) => child.getBoundingClientRect()).filter((b) => b.width > 0);
        return {
          left: box.left,
          right: innerWidth - box.right,
          content: { left: Math.min(...boxes.map((b) => b.left)), right: innerWidth - Math.max(...boxes.map((b) => b.right)) },
        };
      });
      assert.ok(Math.abs(left - right) <= 2, `${screen.width}: the board is ${left} px from the left and ${right} px from the right`);
      assert.ok(Math.abs(content.left - content.right) <= 24, `${screen.width}: the page's content is centred (${content.left} and ${content.right} px)`);
      await close(page);
    }
  });

  test('hiding "Computer moves" moves nothing on the page', { timeout: TEST_TIMEOUT_MS }, async () => {
    for (const screen of [SCREENS[1], SCREENS[4]]) {
      const page = await pages.open('#four/', phoneOptions(screen));
      await page.evaluate(() => {
        document.getElementById('settingsPanel').open = true;
      });
      const places = () => page.evaluate(() => ['level', 'newGame', 'board'].map((id) => {
        const box = document.getElementById(id).getBoundingClientRect();
        return [id, Math.round(box.left), Math.round(box.top)];
      }));
      const before = await places();
      await choose(page, { mode: 'hvh' });
      assert.equal(await page.isVisible('#sideSetting'), false);
      assert.deepEqual(await places(), before, `${screen.width}x${screen.height}`);
      await close(page);
    }
  });

  test("the status's shape is drawn in its side's colour", { timeout: TEST_TIMEOUT_MS }, async () => {
    for (const colorScheme of ['light', 'dark']) {
      const page = await pages.open('#four/', { colorScheme });
      await choose(page, { mode: 'hvh' });
      for (const side of [0, 1]) {
        const hash = `side ${side}`;
        const colours = await page.evaluate((s) => ({
          mark: getComputedStyle(document.querySelector('#status .side-mark')).color,
          text: getComputedStyle(document.getElementById('status')).color,
          side: getComputedStyle(document.documentElement).getPropertyValue(`--side${s}`).trim(),
        }), side);
        assert.notEqual(colours.mark, colours.text, `${colorScheme} ${hash}: not the text's colour`);
        const probe = await page.evaluate((colour) => {
          const span = document.createElement('span');
          span.style.color = colour;
          document.body.append(span);
          const computed = getComputedStyle(span).color;
          span.remove();
          return computed;
        }, colours.side);
        assert.equal(colours.mark, probe, `${colorScheme} ${hash}: the side's colour`);
        await page.keyboard.press('4');
        await settled(page);
      }
      await close(page);
    }
  });
});
