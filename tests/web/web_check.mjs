// The browser build played in Debian's headless Chromium (make web-check).
//
//   node tests/web/web_check.mjs --dist DIR --native BUILD --work DIR [--driver DIR]
//
// The native build supplies what the page is held against: vorp-shots'
// pictures of the same screens and vorp-solve's routes through the levels.
// Prints the figures and a closing line "N passed, M failed"; the exit
// status is 1 when anything failed.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';

import { serve } from '../../web/serve.mjs';
import { phoneChecks } from './phone_check.mjs';
import { routePresses } from './route_presses.mjs';
import { checkEditor } from './edit_check.mjs';
import { checkSharing } from './share_check.mjs';

const options = parseOptions(process.argv.slice(2));
const dist = resolve(options.dist);
const native = resolve(options.native);
const work = resolve(options.work);
const driver = resolve(options.driver || join(dist, '..', 'driver'));
mkdirSync(work, { recursive: true });
const puppeteer = createRequire(join(driver, 'package.json'))('puppeteer-core');

const CHROMIUM = '/usr/bin/chromium';
const W = 320;
const H = 240;
// The title menu's rows (main_menu.cpp) and the scroller band below them,
// which moves on its own and is left out of every comparison.
const MENU_Y = 100;
const MENU_ROW = 24;
const CURSOR_X = 64;
const SCROLLER_TOP = 208;
// Native pictures are 16-bit, the page's 24-bit: 5-6-5 rounding is allowed.
const CHANNEL_TOLERANCE = 12;
const PLAY_SECONDS = 20;

const results = [];
const figures = [];

function parseOptions(args) {
  const out = {};
  for (let i = 0; i < args.length; i += 2)
    out[args[i].replace(/^--/, '')] = args[i + 1];
  for (const required of ['dist', 'native', 'work'])
    if (!out[required])
      throw new Error(`missing --${required}`);
  return out;
}

function check(name, ok, detail = '') {
  results.push({ name, ok });
  console.log(`${ok ? 'PASS' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
  return ok;
}

// Timings depend on how busy the machine is, so a missed target is
// reported beside the figures but does not fail the run.
function target(name, met, detail) {
  figure(`${name}: ${detail}, target ${met ? 'met' : 'MISSED'}`);
}

function figure(text) {
  figures.push(text);
  console.log(`FIGURE ${text}`);
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

async function until(what, probe, timeoutMs) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await probe();
    if (value)
      return value;
    if (Date.now() > end)
      throw new Error(`timed out waiting for ${what}`);
    await sleep(5);
  }
}

// ---- what the native build says ----

function nativePictures() {
  const dir = join(work, 'shots');
  rmSync(dir, { recursive: true, force: true });
  mkdirSync(dir, { recursive: true });
  execFileSync(join(native, 'vorp-shots'), [dir], { stdio: ['ignore', 'ignore', 'inherit'] });
  const picture = (name) => readFileSync(join(dir, `${name}.png`)).toString('base64');
  return { title1: picture('title-1'), title2: picture('title-2'), levelStart: picture('level-start') };
}

function route(level) {
  const file = join(native, 'gen', 'maps', `vorp-${String(level).padStart(3, '0')}.vrl`);
  const json = execFileSync(join(native, 'vorp-solve'), [file], { stdio: ['ignore', 'pipe', 'ignore'] });
  return routePresses(json).presses;
}

// ---- the page ----

function filesUnder(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    return entry.isDirectory() ? filesUnder(path) : entry.isFile() ? [path] : [];
  });
}

// The level editor's own files (edit.html and what only it loads); it
// shares the game's data package.
const EDITOR_FILE = /^(edit[._]|vorp-edit\.|verdict[._])/;

function pageWeight() {
  const weigh = (files) => files.reduce((sum, file) => {
    const bytes = readFileSync(file);
    return { raw: sum.raw + bytes.length, gzip: sum.gzip + gzipSync(bytes, { level: 9 }).length };
  }, { raw: 0, gzip: 0 });
  const files = filesUnder(dist);
  const game = weigh(files.filter((file) => !EDITOR_FILE.test(file.slice(dist.length + 1))));
  const editor = weigh(files.filter((file) => EDITOR_FILE.test(file.slice(dist.length + 1))));
  const mb = (n) => (n / 1e6).toFixed(2) + ' MB';
  figure(`page weight ${mb(game.raw)}, gzip ${mb(game.gzip)}`);
  figure(`the editor's own files ${mb(editor.raw)}, gzip ${mb(editor.gzip)} (beside the game's data)`);
  check('page weight under 1.5 MB', game.raw < 1.5e6, mb(game.raw));
  check('page weight under 1 MB gzip-compressed', game.gzip < 1e6, mb(game.gzip));
}

// The native pictures, decoded by the page itself on every load.
async function offerPictures(page, shots) {
  await page.evaluateOnNewDocument((shots) => {
    window.nativePictures = (async () => {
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
    })();
  }, shots);
}

// The share of pixels in the given rows and columns that differ between
// the canvas and a native picture.
async function mismatch(page, name, top = 0, bottom = SCROLLER_TOP, left = 0, right = W) {
  return page.evaluate(async (name, box, tolerance) => {
    const want = (await window.nativePictures)[name];
    const game = document.getElementById('canvas');
    const have = game.getContext('2d').getImageData(0, 0, game.width, game.height).data;
    let bad = 0;
    let all = 0;
    for (let y = box.top; y < box.bottom; y++) {
      for (let x = box.left; x < box.right; x++) {
        const i = 4 * (y * game.width + x);
        all++;
        if (Math.abs(want[i] - have[i]) > tolerance || Math.abs(want[i + 1] - have[i + 1]) > tolerance ||
            Math.abs(want[i + 2] - have[i + 2]) > tolerance)
          bad++;
      }
    }
    return bad / all;
  }, name, { top, bottom, left, right }, CHANNEL_TOLERANCE);
}

const matches = async (page, png, ...box) => (await mismatch(page, png, ...box)) < 0.005;

const status = (page) => page.evaluate(() => ({
  frames: Module.framesDone || 0,
  level: Module.gameLevel,
  lives: Module.gameLives,
  syncs: Module.storageSyncs || 0,
  walking: Module.heroWalking,
}));

const framesDone = async (page) => (await status(page)).frames;

async function waitFrames(page, target) {
  while ((await framesDone(page)) < target)
    await sleep(2);
}

// From page load through the logos and the credits to the title menu:
// START ends the logos once the lettering is in, UP the credits.
async function reachTitle(page, expected) {
  await until('the first frame', async () => (await framesDone(page)) > 0, 10000);
  return until('the title menu', async () => {
    if (await matches(page, expected))
      return true;
    const credits = await matches(page, expected, 0, 100);
    await page.keyboard.press(credits ? 'ArrowUp' : 'Enter');
    await sleep(300);
    return false;
  }, 60000);
}

async function clickAt(page, x, y) {
  const box = await (await page.$('#canvas')).boundingBox();
  await page.mouse.click(box.x + (x + 0.5) * box.width / W, box.y + (y + 0.5) * box.height / H);
}

// The hero's steps, counted by the page as the game publishes its status
// at the end of each frame, and a key to let go of the moment the next
// step starts: the game then takes the key-up at its next look, so a press
// is exactly one step however late this test gets to run (a key still down
// when a step ends, six frames on, would walk a second one).
function watchSteps(page) {
  return page.evaluate(() => {
    if (window.heroSteps)
      return;
    const steps = { count: 0, frame: 0, releaseKeyCode: 0 };
    let walking = Module.heroWalking;
    Object.defineProperty(Module, 'heroWalking', {
      configurable: true,
      get: () => walking,
      set: (now) => {
        if (now && !walking) {
          steps.count++;
          steps.frame = Module.framesDone;
          if (steps.releaseKeyCode)
            document.dispatchEvent(new KeyboardEvent('keyup', { keyCode: steps.releaseKeyCode, which: steps.releaseKeyCode, bubbles: true }));
          steps.releaseKeyCode = 0;
        }
        walking = now;
      },
    });
    window.heroSteps = steps;
  });
}

const ARROW_KEY_CODES = { ArrowUp: 38, ArrowDown: 40, ArrowLeft: 37, ArrowRight: 39 };

// A level's route fed as key presses in real time. Each key goes down once
// the hero stands still and the route's frames since the last press have
// passed, and comes up as he starts the step (the keyboard's own key-up
// follows whenever the test gets to it, and changes nothing).
async function playRoute(page, presses) {
  await watchSteps(page);
  let earliest = 0;
  for (const press of presses) {
    await until('the hero to stand still', async () => {
      const now = await status(page);
      return !now.walking && now.frames >= earliest;
    }, 5000);
    const before = await page.evaluate((keyCode) => {
      window.heroSteps.releaseKeyCode = keyCode;
      return window.heroSteps.count;
    }, ARROW_KEY_CODES[press.key]);
    await page.keyboard.down(press.key);
    const taken = await until(`a step ${press.key}`, () => page.evaluate(
      (before) => window.heroSteps.count > before && window.heroSteps.frame, before), 5000);
    await page.keyboard.up(press.key);
    earliest = taken + press.gap - 1;
  }
  await until('the last step', async () => !(await status(page)).walking, 5000);
}

const onStartScreen = (page) => matches(page, 'levelStart', 32, 200);

async function playLevels(page) {
  const windows = [];
  let seconds = 0;
  let level = 1;
  for (; seconds < PLAY_SECONDS; level++) {
    await until(`the start of level ${level}`, () => onStartScreen(page), 10000);
    // The status comes with each finished frame, a little after the picture.
    await waitFrames(page, (await framesDone(page)) + 2);
    const before = await status(page);
    if (before.level !== level)
      return check(`level ${level - 1} completed`, false, `level ${before.level} started instead`);
    await page.keyboard.press('Enter');
    await until(`level ${level} in play`, async () => !(await onStartScreen(page)), 5000);
    const presses = route(level);
    const from = await page.evaluate(() => performance.now());
    await playRoute(page, presses);
    const to = await page.evaluate(() => performance.now());
    windows.push([from, to]);
    seconds += (to - from) / 1000;
    // The level-complete screen waits for a button; then the next level
    // starts. A press that lands before the screen is up goes unseen, so
    // press until the level changes, or a life is lost (a flawless level
    // earns one).
    const after = await until(`the level after ${level}`, async () => {
      const now = await status(page);
      if (now.level !== level || now.lives < before.lives)
        return now;
      await page.keyboard.press('Enter');
      await sleep(600);
      return false;
    }, 10000);
    check(`level ${level}: the solver's route, pressed in real time, completes it`,
          after.level === level + 1 && after.lives >= before.lives,
          `level ${after.level}, lives ${before.lives} -> ${after.lives}`);
  }
  return windows;
}

// Escape in the main menu leaves the game. A page does not end with it:
// the game saves, then starts again from its intro, with the settings it
// had. `title` is the title picture those settings show.
async function leavingStartsTheGameAgain(page, title) {
  const before = await framesDone(page);
  await page.keyboard.press('Escape');
  await sleep(1500);
  const after = await framesDone(page);
  check('after Escape in the main menu the page keeps drawing frames', after > before + 20,
        `${after - before} frames in 1.5 s`);
  check('the game started again from its intro', !(await matches(page, title)));
  await reachTitle(page, title);
  check('the settings survive leaving the game', await matches(page, title));
  await page.evaluate(() => Module._web_audio_peak());
  await sleep(1500);
  const peak = await page.evaluate(() => Module._web_audio_peak());
  check('the game started again has its sound', peak > 256, `peak ${peak}`);
}

function gapFigures(times, windows) {
  const gaps = [];
  for (const [from, to] of windows) {
    const inside = times.filter((t) => t >= from && t <= to);
    for (let i = 1; i < inside.length; i++)
      gaps.push(inside[i] - inside[i - 1]);
  }
  gaps.sort((a, b) => a - b);
  const at = (q) => gaps[Math.min(gaps.length - 1, Math.floor(q * gaps.length))];
  const seconds = windows.reduce((sum, [from, to]) => sum + (to - from), 0) / 1000;
  return { median: at(0.5), p95: at(0.95), count: gaps.length, seconds };
}

async function main() {
  pageWeight();
  const shots = nativePictures();

  const server = await serve(dist);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = mkdtempSync(join(work, 'profile-'));
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    userDataDir: profile,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--no-first-run',
           '--autoplay-policy=no-user-gesture-required', '--window-size=800,600'],
  });
  const problems = [];
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 800, height: 600 });
    page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
    page.on('requestfailed', (r) => problems.push(`failed request: ${r.url()}`));
    page.on('response', (r) => { if (r.status() >= 400) problems.push(`HTTP ${r.status()}: ${r.url()}`); });
    page.on('console', (m) => { if (m.type() === 'error') problems.push(`console error: ${m.text()}`); });

    await offerPictures(page, shots);
    await page.goto(url);
    await until('the first frame', () => page.evaluate(() => Module.firstFrameAt !== undefined), 10000);
    const firstFrame = await page.evaluate(() => Module.firstFrameAt);
    target('first game frame within 1 s of navigation', firstFrame <= 1000, `${Math.round(firstFrame)} ms`);

    await reachTitle(page, 'title1');
    check('title screen after the intro matches the native picture', await matches(page, 'title1'),
          `${(100 * await mismatch(page, 'title1')).toFixed(2)}% of pixels differ`);

    // Keys were pressed, so sound is allowed: the mixer must be producing it.
    await page.evaluate(() => Module._web_audio_peak());
    await sleep(1500);
    const peak = await page.evaluate(() => Module._web_audio_peak());
    const audioState = await page.evaluate(() => (typeof SDL !== 'undefined' && SDL.audioContext ? SDL.audioContext.state : 'none'));
    check('the audio callback produces sound once unlocked', peak > 256 && audioState === 'running',
          `peak ${peak}, audio ${audioState}`);

    // A click on SETTINGS moves the cursor there; one on RUN VORP back.
    const rowY = (row) => MENU_Y + MENU_ROW * (row - 1);
    await clickAt(page, 150, rowY(4) + 8);
    await sleep(300);
    const cursorLeft = await mismatch(page, 'title1', rowY(1), rowY(1) + 16, CURSOR_X, CURSOR_X + 16);
    const cursorArrived = await mismatch(page, 'title1', rowY(4), rowY(4) + 16, CURSOR_X, CURSOR_X + 16);
    const restSame = await matches(page, 'title1', 0, MENU_Y);
    await clickAt(page, 150, rowY(1) + 8);
    await sleep(300);
    check('a mouse click in the main menu selects that row',
          cursorLeft > 0.05 && cursorArrived > 0.05 && restSame && await matches(page, 'title1'),
          `cursor area changed ${(100 * cursorLeft).toFixed(0)}% at RUN VORP, ${(100 * cursorArrived).toFixed(0)}% at SETTINGS`);

    // RIGHT on RUN VORP picks the second picture set; it must outlive a reload.
    const syncs = (await status(page)).syncs;
    await page.keyboard.press('ArrowRight');
    await until('the second picture set', () => matches(page, 'title2'), 3000);
    await until('the settings saved to browser storage', async () => (await status(page)).syncs > syncs, 10000);
    await page.reload();
    await reachTitle(page, 'title2');
    check('a changed setting is still there after a page reload', await matches(page, 'title2'));
    await leavingStartsTheGameAgain(page, 'title2');
    await page.keyboard.press('ArrowLeft');
    await until('the first picture set again', () => matches(page, 'title1'), 3000);

    await page.keyboard.press('Enter');
    const windows = await playLevels(page);
    if (windows.length) {
      const times = await page.evaluate(() => Module.frameTimes);
      const gaps = gapFigures(times, windows);
      figure(`frame gap in play: median ${gaps.median.toFixed(1)} ms, 95th percentile ${gaps.p95.toFixed(1)} ms ` +
             `(${gaps.count} frames, ${gaps.seconds.toFixed(1)} s)`);
      target('median frame gap in play at most 34 ms', gaps.median <= 34, `${gaps.median.toFixed(1)} ms`);
      target('95th percentile frame gap in play at most 50 ms', gaps.p95 <= 50, `${gaps.p95.toFixed(1)} ms`);
    }
    await phoneChecks({ browser, url, dist, work, shots, check, figure, target, until, sleep, status, matches, mismatch,
                        reachTitle, waitFrames, route, gapFigures });
    await page.close();   // one game page at a time: they share one store of saves
    await checkSharing({ browser, url, native, check, figure, until, status, playRoute });
    await checkEditor({ browser, url, native, work, check, figure, until, status, playRoute });
  } catch (error) {
    check('the browser session ran to its end', false, error.message);
  } finally {
    await browser.close();
    server.close();
    rmSync(profile, { recursive: true, force: true });
  }
  check('no page error, failed request or console error', problems.length === 0, problems.slice(0, 5).join('; '));

  const failed = results.filter((r) => !r.ok).length;
  console.log(`${results.length - failed} passed, ${failed} failed`);
  process.exitCode = failed ? 1 : 0;
}

await main();
