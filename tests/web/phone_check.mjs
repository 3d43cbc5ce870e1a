// The browser build on an emulated phone, run by web_check.mjs (make
// web-check): touch alone plays it, the layout fits both orientations, a
// gamepad moves the hero, the desktop page shows no touch controls, and the
// page installs and starts offline. Each part runs in its own browser
// context, so storage, caches and workers start empty.
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';

import { serve } from '../../web/serve.mjs';

const W = 320;
const H = 240;
const MENU_Y = 100;
const MENU_ROW = 24;
const CURSOR_X = 64;
const MIN_BUTTON = 48;
const CPU_SLOWDOWN = 4;
// The phone of the figures: 393 x 851 CSS pixels at 2.75 screen pixels each.
const PORTRAIT = { width: 393, height: 851, deviceScaleFactor: 2.75, isMobile: true, hasTouch: true, isLandscape: false };
const LANDSCAPE = { ...PORTRAIT, width: 851, height: 393, isLandscape: true };
const DESKTOP = { width: 800, height: 600 };
const CONTROLS = ['Up', 'Down', 'Left', 'Right', 'Confirm', 'Pause'];
const PAD = { ArrowUp: 'Up', ArrowDown: 'Down', ArrowLeft: 'Left', ArrowRight: 'Right' };
// The standard mapping's direction buttons and the stick axis and sign
// that say the same.
const GAMEPAD_DPAD = { ArrowUp: 12, ArrowDown: 13, ArrowLeft: 14, ArrowRight: 15 };
const GAMEPAD_STICK = { ArrowUp: [1, -1], ArrowDown: [1, 1], ArrowLeft: [0, -1], ArrowRight: [0, 1] };
const GAMEPAD_START = 7;

export async function phoneChecks(t) {
  const shots = { ...t.shots, pause: readFileSync(join(t.work, 'shots', 'pause.png')).toString('base64') };
  const parts = [
    ['the phone session', (context, problems) => playByTouch(t, shots, context, problems)],
    ['the desktop page with a gamepad', (context, problems) => desktopWithGamepad(t, shots, context, problems)],
    ['the installed page offline', (context, problems) => installedOffline(t, shots, context, problems)],
  ];
  for (const [name, run] of parts) {
    const problems = [];
    const context = await t.browser.createBrowserContext();
    try {
      await run(context, problems);
    } catch (error) {
      t.check(`${name} ran to its end`, false, error.message);
    } finally {
      await context.close();
    }
    t.check(`${name}: no page error, failed request or console error`, problems.length === 0,
            problems.slice(0, 5).join('; '));
  }
}

async function newPage(t, context, problems, viewport, shots) {
  const page = await context.newPage();
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('requestfailed', (r) => problems.push(`failed request: ${r.url()}`));
  page.on('response', (r) => { if (r.status() >= 400) problems.push(`HTTP ${r.status()}: ${r.url()}`); });
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`console error: ${m.text()}`); });
  await page.setViewport(viewport);
  await offerPictures(page, shots);
  return page;
}

// The native pictures for the comparisons, decoded by the page on first
// use rather than at load, where they would slow the start being timed.
async function offerPictures(page, shots) {
  await page.evaluateOnNewDocument((shots) => {
    let decoded = null;
    const decode = async () => {
      const out = {};
      for (const [name, png] of Object.entries(shots)) {
        const image = new Image();
        image.src = 'data:image/png;base64,' + png;
        await image.decode();
        const scratch = document.createElement('canvas');
        scratch.width = image.width;
        scratch.height = image.height;
        const context = scratch.getContext('2d');
        context.drawImage(image, 0, 0);
        out[name] = context.getImageData(0, 0, image.width, image.height).data;
      }
      return out;
    };
    Object.defineProperty(window, 'nativePictures', { get: () => decoded || (decoded = decode()) });
  }, shots);
}

// ---- touch ----

// Waits on a slowed page: its own polls take the page's time, so they are
// few, and what can be awaited in the page is.
function waitFor(t, what, probe, timeoutMs, everyMs = 50) {
  return t.until(what, async () => (await probe()) || (await t.sleep(everyMs), false), timeoutMs);
}

function within(what, promise, ms) {
  let timer;
  const late = new Promise((_, fail) => { timer = setTimeout(() => fail(new Error(`timed out waiting for ${what}`)), ms); });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

// The game as the page sees it, frame by frame: its frames, the hero's
// steps and his frames spent walking, and promises on them, so that the
// test learns of each frame without polling for it. The status comes
// last in every frame, so each frame is counted there.
function watchTheGame(page) {
  return page.evaluate(() => {
    if (window.gameWatch)
      return;
    const waiters = [];
    const seen = { frames: Module.framesDone || 0, steps: 0, stepFrame: 0, walkingFrames: 0 };
    let walking = Module.heroWalking;
    Object.defineProperty(Module, 'heroWalking', {
      configurable: true,
      get: () => walking,
      set: (now) => {
        seen.frames = Module.framesDone;
        if (now && !walking) {
          seen.steps++;
          seen.stepFrame = seen.frames;
        }
        if (now)
          seen.walkingFrames++;
        walking = now;
        for (let i = waiters.length - 1; i >= 0; i--)
          if (waiters[i].ready()) {
            waiters[i].resolve();
            waiters.splice(i, 1);
          }
      },
    });
    const when = (ready) => new Promise((resolve) => (ready() ? resolve() : waiters.push({ ready, resolve })));
    window.gameWatch = {
      seen,
      standing: (from) => when(() => !walking && seen.frames >= from),
      stepAfter: (steps) => when(() => seen.steps > steps),
    };
  });
}

// Where each control is, in CSS pixels, found by its accessible name.
async function controlBoxes(page) {
  const boxes = {};
  for (const name of CONTROLS) {
    const button = await page.$(`::-p-aria([name="${name}"][role="button"])`);
    boxes[name] = button && await button.boundingBox();
  }
  return boxes;
}

const centre = (box) => [box.x + box.width / 2, box.y + box.height / 2];

async function hold(page, box) {
  return page.touchscreen.touchStart(...centre(box));
}

// A tap as short as a finger can make it: down and up go out together, so
// that however late this test gets to run, the finger never stays down
// long enough for a second step (six frames). That the game sees even such
// a tap is the page's business.
const sessions = new WeakMap();
let touchId = 1000;

async function tap(page, box) {
  if (!sessions.has(page))
    sessions.set(page, await page.createCDPSession());
  const session = sessions.get(page);
  const [x, y] = centre(box).map(Math.round);
  const point = { x, y, radiusX: 0.5, radiusY: 0.5, force: 0.5, id: touchId++ };
  await Promise.all([
    session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] }),
    session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [point] }),
  ]);
}

async function tapCanvas(page, x, y) {
  const box = await (await page.$('#canvas')).boundingBox();
  await page.touchscreen.tap(box.x + (x + 0.5) * box.width / W, box.y + (y + 0.5) * box.height / H);
}

// The intro and the credits give way to Confirm and Up, as to their keys.
async function reachTitleByTouch(t, page, controls) {
  await waitFor(t, 'the first frame', async () => (await t.status(page)).frames > 0, 20000);
  await watchTheGame(page);
  return waitFor(t, 'the title menu by touch', async () => {
    if (await t.matches(page, 'title1'))
      return true;
    const credits = await t.matches(page, 'title1', 0, 100);
    await tap(page, credits ? controls.Up : controls.Confirm);
    await t.sleep(300);
    return false;
  }, 60000, 0);
}

// The solver's route as taps on the on-screen pad, in real time: each one
// once the hero stands still and the route's frames since the last have
// passed.
async function playRouteByTouch(t, page, presses, controls) {
  let earliest = 0;
  for (const [i, press] of presses.entries()) {
    const what = `${PAD[press.key]} (${i + 1} of ${presses.length})`;
    await within(`the hero to stand still before ${what}`,
                 page.evaluate((from) => window.gameWatch.standing(from), earliest), 5000);
    const before = await page.evaluate(() => window.gameWatch.seen.steps);
    await tap(page, controls[PAD[press.key]]);
    await within(`a step ${what}`, page.evaluate((before) => window.gameWatch.stepAfter(before), before), 5000);
    const seen = await page.evaluate(() => window.gameWatch.seen);
    earliest = seen.stepFrame + press.gap - 1;
  }
  await within('the last step', page.evaluate(() => window.gameWatch.standing(0)), 5000);
}

// A held button must look unlike an idle one.
function heldLooksPressed(page, name) {
  return page.evaluate((name) => {
    const look = (b) => { const s = getComputedStyle(b); return `${s.backgroundColor} ${s.borderColor} ${s.transform}`; };
    const pad = [...document.querySelectorAll('#touch-controls .pad-button')];
    const held = pad.find((b) => b.getAttribute('aria-label') === name);
    const idle = pad.find((b) => b !== held);
    return held.classList.contains('pressed') && look(held) !== look(idle);
  }, name);
}

async function firstFrameAt(t, page) {
  await waitFor(t, 'the first frame', () => page.evaluate(() => Module.firstFrameAt !== undefined), 20000);
  return page.evaluate(() => Module.firstFrameAt);
}

const onStartScreen = (t, page) => t.matches(page, 'levelStart', 32, 200);

// One level from its start screen to the next level's, all by touch.
async function completeLevelByTouch(t, page, level, controls, feedback) {
  await waitFor(t, `the start of level ${level}`, () => onStartScreen(t, page), 15000);
  const before = await t.status(page);
  // A direction held on the start screen chooses nothing there.
  if (feedback) {
    const touch = await hold(page, controls.Down);
    feedback.seen = await heldLooksPressed(page, 'Down');
    await touch.end();
  }
  await tap(page, controls.Confirm);
  await waitFor(t, `level ${level} in play`, async () => !(await onStartScreen(t, page)), 5000);
  const from = await page.evaluate(() => performance.now());
  await playRouteByTouch(t, page, t.route(level), controls);
  const to = await page.evaluate(() => performance.now());
  const after = await untilNextLevel(t, page, level, before, controls);
  t.check(`phone: level ${level}, its route pressed on the on-screen pad, is completed`,
          after.level === level + 1 && after.lives >= before.lives,
          `level ${after.level}, lives ${before.lives} -> ${after.lives}`);
  return [from, to];
}

// The level-complete screen waits for Confirm; one that lands before it is
// up goes unseen, so Confirm until the level changes (or a life is lost).
function untilNextLevel(t, page, level, before, controls) {
  return waitFor(t, `the level after ${level}`, async () => {
    const now = await t.status(page);
    if (now.level !== level || now.lives < before.lives)
      return now;
    await tap(page, controls.Confirm);
    await t.sleep(600);
    return false;
  }, 15000, 0);
}

// The picture's share of the viewport and whether the controls are big
// enough, inside the screen and clear of the picture and of each other.
async function layoutFigures(t, page, orientation) {
  const layout = await page.evaluate((names) => {
    const rect = (e) => e.getBoundingClientRect().toJSON();
    const buttons = {};
    for (const b of document.querySelectorAll('#touch-controls button'))
      buttons[b.getAttribute('aria-label') || b.textContent] = { ...rect(b), shown: !b.hidden && getComputedStyle(b).display !== 'none' };
    const body = getComputedStyle(document.body);
    const root = document.documentElement;
    return { vw: innerWidth, vh: innerHeight, ratio: devicePixelRatio, canvas: rect(document.getElementById('canvas')),
             rendering: getComputedStyle(document.getElementById('canvas')).imageRendering,
             still: `touch-action ${body.touchAction}, user-select ${body.userSelect}, ` +
                    `page ${root.scrollWidth} x ${root.scrollHeight}`,
             fits: body.touchAction === 'none' && body.userSelect === 'none' &&
                   root.scrollWidth <= innerWidth && root.scrollHeight <= innerHeight,
             buttons, names };
  }, CONTROLS);
  const { vw, vh, canvas } = layout;
  const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  const inside = (a) => a.left >= 0 && a.top >= 0 && a.right <= vw && a.bottom <= vh;
  const shown = Object.entries(layout.buttons).filter(([, b]) => b.shown);
  const bad = [];
  for (const name of CONTROLS) {
    const b = layout.buttons[name];
    if (!b || !b.shown)
      bad.push(`${name} missing`);
    else if (b.width < MIN_BUTTON || b.height < MIN_BUTTON)
      bad.push(`${name} ${b.width.toFixed(0)} x ${b.height.toFixed(0)}`);
  }
  for (const [name, b] of shown) {
    if (!inside(b))
      bad.push(`${name} off screen`);
    if (overlap(b, canvas))
      bad.push(`${name} over the picture`);
    for (const [other, c] of shown)
      if (other < name && overlap(b, c))
        bad.push(`${name} over ${other}`);
  }
  t.check(`phone ${orientation}: the six controls are at least ${MIN_BUTTON} px, on screen and clear of the picture`,
          bad.length === 0, bad.join(', '));

  const screenPixels = canvas.width * layout.ratio / W;
  const evenly = Math.abs(screenPixels - Math.round(screenPixels)) < 0.01;
  const pixels = evenly ? `${Math.round(screenPixels)} screen pixels per game pixel`
                        : `${screenPixels.toFixed(2)} screen pixels per game pixel, so ${Math.floor(screenPixels)} or ${Math.ceil(screenPixels)}`;
  if (orientation === 'portrait') {
    const share = canvas.width / vw;
    t.figure(`phone portrait ${vw} x ${vh}: picture ${canvas.width.toFixed(0)} x ${canvas.height.toFixed(0)} px, ` +
             `${(100 * share).toFixed(1)}% of the width (${pixels})`);
    t.check('phone portrait: the picture spans at least 90% of the width, the controls below it',
            share >= 0.9 && Object.values(layout.buttons).every((b) => !b.shown || b.top >= canvas.bottom),
            `${(100 * share).toFixed(1)}%`);
  } else {
    const share = canvas.height / vh;
    t.figure(`phone landscape ${vw} x ${vh}: picture ${canvas.width.toFixed(0)} x ${canvas.height.toFixed(0)} px, ` +
             `${(100 * share).toFixed(1)}% of the height (${pixels})`);
    t.check('phone landscape: the picture fills at least 85% of the height, the controls at its sides',
            share >= 0.85 && CONTROLS.every((n) => layout.buttons[n].right <= canvas.left || layout.buttons[n].left >= canvas.right),
            `${(100 * share).toFixed(1)}%`);
  }
  t.check(`phone ${orientation}: the picture is drawn with sharp pixels`, layout.rendering === 'pixelated', layout.rendering);
  t.check(`phone ${orientation}: nothing to scroll, zoom or select`, layout.fits, layout.still);
}

async function playByTouch(t, shots, context, problems) {
  // Three first visits, each in a fresh context and the last one played
  // on: one start on a shared machine says little.
  const firstFrames = [];
  for (let i = 0; i < 2; i++) {
    const again = await t.browser.createBrowserContext();
    try {
      const other = await newPage(t, again, problems, PORTRAIT, shots);
      await other.emulateCPUThrottling(CPU_SLOWDOWN);
      await other.goto(t.url);
      firstFrames.push(await firstFrameAt(t, other));
    } finally {
      await again.close();
    }
  }
  const page = await newPage(t, context, problems, PORTRAIT, shots);
  await page.emulateCPUThrottling(CPU_SLOWDOWN);
  await page.goto(t.url);
  firstFrames.push(await firstFrameAt(t, page));
  const firstFrame = [...firstFrames].sort((a, b) => a - b)[1];
  t.target(`phone, CPU slowed ${CPU_SLOWDOWN}x: first game frame within 1.5 s of navigation (median of 3 first visits)`,
           firstFrame <= 1500, `${Math.round(firstFrame)} ms (${firstFrames.map(Math.round).join(', ')} ms)`);
  await layoutFigures(t, page, 'portrait');
  let controls = await controlBoxes(page);

  await reachTitleByTouch(t, page, controls);
  t.check('phone: touch alone gets from the intro to the title menu', await t.matches(page, 'title1'));

  // A tap on SETTINGS moves the cursor there; one on RUN VORP back.
  const rowY = (row) => MENU_Y + MENU_ROW * (row - 1);
  await tapCanvas(page, 150, rowY(4) + 8);
  await t.sleep(400);
  const cursorLeft = await t.mismatch(page, 'title1', rowY(1), rowY(1) + 16, CURSOR_X, CURSOR_X + 16);
  const cursorArrived = await t.mismatch(page, 'title1', rowY(4), rowY(4) + 16, CURSOR_X, CURSOR_X + 16);
  await tapCanvas(page, 150, rowY(1) + 8);
  await t.sleep(400);
  t.check('phone: a tap on a main menu row selects it',
          cursorLeft > 0.05 && cursorArrived > 0.05 && await t.matches(page, 'title1'),
          `cursor area changed ${(100 * cursorLeft).toFixed(0)}% at RUN VORP, ${(100 * cursorArrived).toFixed(0)}% at SETTINGS`);

  await tap(page, controls.Confirm);
  const feedback = { seen: false };
  const window1 = await completeLevelByTouch(t, page, 1, controls, feedback);
  t.check('phone: a held pad button looks pressed', feedback.seen);
  const gaps = t.gapFigures(await page.evaluate(() => Module.frameTimes), [window1]);
  t.figure(`phone, CPU slowed ${CPU_SLOWDOWN}x: frame gap in play: median ${gaps.median.toFixed(1)} ms, ` +
           `95th percentile ${gaps.p95.toFixed(1)} ms (${gaps.count} frames, ${gaps.seconds.toFixed(1)} s)`);
  t.target(`phone, CPU slowed ${CPU_SLOWDOWN}x: median frame gap in play at most 34 ms`, gaps.median <= 34,
           `${gaps.median.toFixed(1)} ms`);

  // Level 2: Pause opens the pause menu, Confirm on RESUME goes back.
  await waitFor(t, 'the start of level 2', () => onStartScreen(t, page), 15000);
  const before = await t.status(page);
  await tap(page, controls.Confirm);
  await waitFor(t, 'level 2 in play', async () => !(await onStartScreen(t, page)), 5000);
  await tap(page, controls.Pause);
  const paused = await waitFor(t, 'the pause menu', () => t.matches(page, 'pause', 32, H), 5000).catch(() => false);
  await tap(page, controls.Confirm);
  const resumed = await waitFor(t, 'play again', async () => !(await t.matches(page, 'pause', 32, H)), 5000).catch(() => false);
  t.check('phone: the Pause control opens the pause menu and Confirm resumes', paused && resumed);

  // Turned sideways in the middle of the level: laid out anew, the game
  // runs on where it was, and the side controls finish the level.
  await page.evaluate(() => { window.turnedWithoutReload = true; });
  const framesBefore = (await t.status(page)).frames;
  await page.setViewport(LANDSCAPE);
  await t.sleep(500);
  const turned = await t.status(page);
  t.check('phone: turning to landscape keeps the game running where it was',
          await page.evaluate(() => window.turnedWithoutReload === true) && turned.frames > framesBefore && turned.level === 2,
          `level ${turned.level}, frames ${framesBefore} -> ${turned.frames}`);
  await layoutFigures(t, page, 'landscape');
  controls = await controlBoxes(page);
  await playRouteByTouch(t, page, t.route(2), controls);
  const after = await untilNextLevel(t, page, 2, before, controls);
  t.check('phone landscape: after the pause, level 2 is completed on the side controls',
          after.level === 3 && after.lives >= before.lives, `level ${after.level}, lives ${before.lives} -> ${after.lives}`);

  // Level 3 starts with two steps down: a finger kept on Down walks both.
  await waitFor(t, 'the start of level 3', () => onStartScreen(t, page), 15000);
  await tap(page, controls.Confirm);
  await waitFor(t, 'level 3 in play', async () => !(await onStartScreen(t, page)), 5000);
  const walkedBefore = await page.evaluate(() => window.gameWatch.seen.walkingFrames);
  const down = await hold(page, controls.Down);
  await t.sleep(350);
  await down.end();
  await waitFor(t, 'the hero to stop', async () => !(await t.status(page)).walking, 5000);
  const walked = await page.evaluate((before) => window.gameWatch.seen.walkingFrames - before, walkedBefore);
  t.check('phone: a direction held down keeps the hero walking, step after step', walked > 6,
          `${walked} frames walking (a step takes 6)`);

  // A plain tap, as a finger gives it: the browser turns it into the click
  // that may ask for full screen. (The pad's taps above are sent down and
  // up at once, which a click needs no part of.)
  const fullScreen = await page.$('::-p-aria([name="Full screen"][role="button"])');
  await page.touchscreen.tap(...centre(await fullScreen.boundingBox()));
  const state = () => page.evaluate(() => ({
    full: !!document.fullscreenElement,
    offered: !document.querySelector('#touch-controls .full-screen').hidden,
  }));
  const seen = await waitFor(t, 'full screen', async () => {
    const now = await state();
    return now.full && !now.offered && now;
  }, 3000).catch(() => null) || await state();
  t.check('phone: the Full screen button takes the page full screen and then gives way', seen.full && !seen.offered,
          `full screen ${seen.full}, button still offered ${seen.offered}`);
}

// ---- the desktop page and a gamepad ----

// An emulated standard gamepad in place of navigator.getGamepads, driven
// through window.emulatedPad, announced once the page has loaded.
function emulateGamepad() {
  const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
  const pad = { id: 'Emulated gamepad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
                timestamp: 1, buttons, axes: [0, 0, 0, 0] };
  window.emulatedPad = {
    button(index, down) {
      buttons[index] = { pressed: down, touched: down, value: down ? 1 : 0 };
      pad.timestamp++;
    },
    axis(index, value) {
      pad.axes[index] = value;
      pad.timestamp++;
    },
  };
  navigator.getGamepads = () => [pad, null, null, null];
  // As a browser does once a pad is first used.
  document.addEventListener('DOMContentLoaded', () => window.dispatchEvent(new Event('gamepadconnected')));
}

async function desktopWithGamepad(t, shots, context, problems) {
  const page = await newPage(t, context, problems, DESKTOP, shots);
  await page.evaluateOnNewDocument(emulateGamepad);
  await page.goto(t.url);
  await t.reachTitle(page, 'title1');
  const desktop = await page.evaluate(() => {
    const controls = document.getElementById('touch-controls');
    const drawn = [...document.querySelectorAll('#touch-controls button')].filter((b) => b.getClientRects().length > 0);
    const canvas = document.getElementById('canvas').getBoundingClientRect();
    return { touchClass: document.body.classList.contains('touch'), display: controls ? getComputedStyle(controls).display : 'absent',
             drawn: drawn.length, width: canvas.width, height: canvas.height };
  });
  t.check('desktop: no touch control is drawn and the picture keeps its whole-number size',
          !desktop.touchClass && desktop.display === 'none' && desktop.drawn === 0 && desktop.width === 640 && desktop.height === 480,
          `controls ${desktop.display}, ${desktop.drawn} drawn, picture ${desktop.width} x ${desktop.height}`);

  await page.keyboard.press('Enter');
  await t.until('the start of level 1', () => onStartScreen(t, page), 15000);
  await t.waitFrames(page, (await t.status(page)).frames + 2);
  const pad = (f, ...args) => page.evaluate((f, args) => window.emulatedPad[f](...args), f, args);
  await pad('button', GAMEPAD_START, true);
  const started = await t.until('the level to start', async () => !(await onStartScreen(t, page)), 5000).catch(() => false);
  await pad('button', GAMEPAD_START, false);
  t.check(`gamepad: button ${GAMEPAD_START} (START by default) starts the level`, started);

  // The first two steps of the route: one on the direction pad, one on the
  // stick.
  const [first, second] = t.route(1);
  const step = async (press, down, up) => {
    await t.until('the hero to stand still', async () => !(await t.status(page)).walking, 5000);
    await down(press.key);
    const walked = await t.until(`a step ${press.key}`, async () => (await t.status(page)).walking, 5000).catch(() => false);
    await up(press.key);
    return walked;
  };
  const onPad = await step(first, (k) => pad('button', GAMEPAD_DPAD[k], true), (k) => pad('button', GAMEPAD_DPAD[k], false));
  const onStick = await step(second, (k) => pad('axis', ...GAMEPAD_STICK[k]), (k) => pad('axis', GAMEPAD_STICK[k][0], 0));
  t.check('gamepad: the direction pad and the stick move the hero', onPad && onStick,
          `direction pad ${onPad ? 'moved' : 'did not move'} him, stick ${onStick ? 'moved' : 'did not move'} him`);
}

// ---- installing and playing offline ----

function pngSize(bytes) {
  const signature = '89504e470d0a1a0a';
  if (bytes.subarray(0, 8).toString('hex') !== signature || bytes.subarray(12, 16).toString() !== 'IHDR')
    return null;
  return `${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`;
}

async function manifestChecks(t, page) {
  const session = await page.createCDPSession();
  const { url, errors, data } = await session.send('Page.getAppManifest');
  const manifest = data ? JSON.parse(data) : {};
  const icons = manifest.icons || [];
  const iconProblems = [];
  for (const size of ['192x192', '512x512']) {
    const icon = icons.find((i) => i.sizes === size);
    if (!icon)
      iconProblems.push(`no ${size} icon`);
    else if (pngSize(readFileSync(join(t.dist, icon.src))) !== size)
      iconProblems.push(`${icon.src} is not a ${size} PNG`);
  }
  t.check('the manifest is linked, parses without error and names the game, its icons, full screen and a theme colour',
          url.endsWith('/manifest.webmanifest') && errors.length === 0 && manifest.name === 'Vorp' &&
          manifest.display === 'fullscreen' && /^#[0-9a-f]{6}$/i.test(manifest.theme_color || '') && iconProblems.length === 0,
          [url, ...errors.map((e) => e.message), ...iconProblems].join('; '));
  const installable = await session.send('Page.getInstallabilityErrors').catch(() => null);
  // The part runs in a private context, which no page can be installed
  // from; any other reason counts.
  const blocking = installable && installable.installabilityErrors.filter((e) => e.errorId !== 'in-incognito');
  if (blocking)
    t.check('Chromium finds nothing else against installing the page', blocking.length === 0,
            blocking.map((e) => e.errorId).join(', '));
  await session.detach();
}

async function installedOffline(t, shots, context, problems) {
  // A server of its own, to be switched off.
  const server = await serve(t.dist);
  try {
    const page = await newPage(t, context, problems, PORTRAIT, shots);
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    await t.until('the first frame', async () => (await t.status(page)).frames > 0, 20000);
    await manifestChecks(t, page);

    const kept = await t.until('the offline worker to take over', () => page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      if (!registration || !registration.active || registration.active.state !== 'activated' || !navigator.serviceWorker.controller)
        return false;
      const names = (await caches.keys()).filter((name) => name.startsWith('vorp '));
      if (names.length !== 1)
        return false;
      const cache = await caches.open(names[0]);
      return (await cache.keys()).map((request) => new URL(request.url).pathname);
    }), 30000);
    const wanted = ['/', ...readdirSync(t.dist, { withFileTypes: true })
      .filter((entry) => entry.isFile() && entry.name !== 'sw.js').map((entry) => '/' + entry.name)];
    const missing = wanted.filter((path) => !kept.includes(path));
    t.check('after one visit every file of the page is kept for offline play', missing.length === 0,
            missing.length ? `missing ${missing.join(', ')}` : `${kept.length} files`);

    server.close();
    server.closeAllConnections();
    await page.setOfflineMode(true);
    await page.reload();
    const controls = await controlBoxes(page);
    const reached = await reachTitleByTouch(t, page, controls).catch(() => false);
    t.check('with the network off, the page starts again and reaches the title', reached);
  } finally {
    server.close();
    server.closeAllConnections();
  }
}
