// The level editor in the browser (part of make web-check):
// - edit.html#level=CODE opens the level with the solver's verdict;
// - a cell changed with the mouse gets a new verdict; Ctrl+Z and Ctrl+Y,
//   the route preview (F6) and test play (F5) work on the canvas's keys;
// - Share gives index.html#level=CODE of the changed level and copies it,
//   and that link, played with the solver's route, completes the level;
// - the level is still there after a reload;
// - without workers the verdict is searched in turns and frames go on.
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { playSharedLevel, routePresses } from './route_presses.mjs';

const source = fileURLToPath(new URL('../..', import.meta.url));
const LEVEL = 'assets/levels/normal/001.txt';
const W = 320;
const H = 240;
// Where the editor draws its palette and field (tools/edit/editor.cpp).
const PALETTE_Y = 8;
const FIELD_TOP = 48;
const TILE = 16;
const SOLID = 3;                  // '#' in the palette
const CHANGED = { col: 12, row: 6 };   // a tile of level 1's ring, made solid

// A field the solver gives up on only after its whole budget (3 s).
function hardField() {
  let text = '# open field\n';
  for (let row = 0; row < 12; row++) {
    for (let col = 0; col < 20; col++)
      text += row === 5 && col === 9 ? 'S' : (row + col) % 2 ? 'O' : 'o';
    text += '\n';
  }
  return text;
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

async function openEditor(browser, address, problems, { noWorkers = false } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  if (noWorkers)
    await page.evaluateOnNewDocument(() => { delete window.Worker; });
  await page.goto(address);
  return page;
}

const editor = (page) => page.evaluate(() => window.Module && Module.editor);

// The verdict for the layout now shown, once the solver has given it.
async function settled(until, page, what) {
  return until(what, async () => {
    const e = await editor(page);
    return e && e.verdict !== 'checking' && e.verdictGeneration === e.generation && e;
  }, 20000);
}

async function clickCell(page, x, y) {
  const box = await (await page.$('#canvas')).boundingBox();
  await page.mouse.click(box.x + (x + 0.5) * box.width / W, box.y + (y + 0.5) * box.height / H);
}

async function withCtrl(page, key) {
  await page.keyboard.down('Control');
  await page.keyboard.press(key);
  await page.keyboard.up('Control');
}

export async function checkEditor({ browser, url, native, work, check, figure, until, status, playRoute }) {
  const levelc = join(native, 'vorp-levelc');
  const code = execFileSync(levelc, ['--code', join(source, LEVEL)]).toString().trim();
  const problems = [];
  const origin = new URL(url).origin;
  await browser.defaultBrowserContext().overridePermissions(origin, ['clipboard-read', 'clipboard-write']);

  // A code opens, with its verdict.
  let page = await openEditor(browser, `${url}edit.html#level=${code}`, problems);
  const opened = await settled(until, page, 'the level of the code and its verdict');
  check('edit.html#level=CODE opens the level with the solver\'s verdict',
        opened.code === code && opened.name === 'First Steps' && opened.verdict === 'found',
        `${opened.name}: ${opened.lines.split('\n')[0]}`);

  // A cell changed with the mouse: the palette's solid tile on the ring.
  // The ring's clock stays at its least, so the route may read the same:
  // what must be new is the verdict's generation, searched for the change.
  await clickCell(page, SOLID * TILE + 8, PALETTE_Y + 8);
  const clicked = Date.now();
  await clickCell(page, CHANGED.col * TILE + 8, FIELD_TOP + CHANGED.row * TILE + 8);
  const changed = await until('the changed layout', async () => {
    const e = await editor(page);
    return e.generation > opened.generation && e;
  }, 5000);
  const verdict = await settled(until, page, 'the verdict of the changed level');
  figure(`editor: a change's verdict on the page ${Date.now() - clicked} ms after the click (worker)`);
  check('a cell changed with the mouse gets a new verdict',
        changed.code !== code && verdict.verdict === 'found' &&
        verdict.verdictGeneration > opened.verdictGeneration, verdict.lines.split('\n')[0]);

  // The canvas's keys: undo and redo, the route, test play. A key the
  // browser would take for itself (F5 reloads) must stay the editor's.
  await page.focus('#canvas');
  await withCtrl(page, 'KeyZ');
  const undone = await until('the undo', async () => (await editor(page)).code === code, 3000).catch(() => false);
  await withCtrl(page, 'KeyY');
  const redone = await until('the redo', async () => (await editor(page)).code === changed.code, 3000)
    .catch(() => false);
  check('Ctrl+Z and Ctrl+Y on the canvas undo and redo the change', undone && redone);

  await settled(until, page, 'the verdict again');
  await page.keyboard.press('F6');
  const routing = await until('the route preview', async () => (await editor(page)).mode === 'route', 3000)
    .catch(() => false);
  await page.keyboard.press('Escape');
  const back = await until('editing again', async () => (await editor(page)).mode === 'edit', 3000).catch(() => false);
  check('F6 shows the solver\'s route, and a key goes back to editing', routing && back);

  // Test play: the start screen, one step off the ring into the hole,
  // the fall's screen, and the editor is back.
  await page.evaluate(() => { window.samePage = true; });
  await page.keyboard.press('F5');
  await until('test play in play', async () => {
    if (await page.evaluate(() => (Module.playFrames || 0) > 0))
      return true;
    await page.keyboard.press('Enter');
    await sleep(300);
    return false;
  }, 10000);
  // The game reads held keys once a frame: held over a few play frames.
  const inPlay = await page.evaluate(() => Module.playFrames);
  await page.keyboard.down('ArrowLeft');
  await until('a step', () => page.evaluate((from) => Module.playFrames > from + 2, inPlay), 5000);
  await page.keyboard.up('ArrowLeft');
  const played = await until('test play over', async () => {
    if ((await editor(page)).testPlays > 0)
      return true;
    await page.keyboard.press('Enter');
    await sleep(300);
    return false;
  }, 10000).catch(() => false);
  const same = await page.evaluate(() => window.samePage === true);
  check('F5 test-plays the level in the game\'s loop and comes back to the editor, page kept',
        played && same);

  // Share: the link to the game's page, on the clipboard and shown.
  await page.click('#share');
  const link = await until('the link', () => page.evaluate(() => document.getElementById('link').value), 3000);
  const copied = await page.evaluate(() => navigator.clipboard.readText()).catch((e) => `(${e.message})`);
  const note = await page.evaluate(() => document.getElementById('share-note').textContent);
  check('Share gives the link index.html#level=CODE of the changed level, copied and shown',
        link === `${url}index.html#level=${changed.code}` && copied === link, `${note} ${link.length} characters`);
  // Another level beside it, and back through the list; a cut code
  // pasted into the page says what is wrong.
  await page.click('#new');
  const fresh = await until('a new level', async () => {
    const e = await editor(page);
    return e.file !== changed.file && e.code !== changed.code && e;
  }, 5000).catch(() => null);
  await until('the list of two', () => page.evaluate(() => document.querySelectorAll('#levels option').length === 2), 3000)
    .catch(() => false);
  await page.select('#levels', changed.file);
  const again = await until('the first level again', async () => (await editor(page)).code === changed.code, 5000)
    .catch(() => false);
  check('New starts another level, and the list opens the first again', fresh !== null && again,
        fresh ? `${fresh.file}` : '');
  await page.type('#open-code', code.slice(0, 20));
  await page.keyboard.press('Enter');
  const refused = await until('the refusal', () => page.evaluate(() => {
    const notice = document.getElementById('notice');
    return !notice.hidden && notice.textContent;
  }), 3000).catch(() => '');
  check('a cut code pasted into the page says what is wrong', /character 20: .*cut short/.test(refused), refused);

  const kept = await until('the level kept', () => page.evaluate(() => (Module.storageSyncs || 0) > 1 && !Module.editor.dirty),
                           5000).catch(() => false);
  await page.reload();
  const reloaded = await settled(until, page, 'the editor after a reload');
  check('the level being edited is still there after a reload', kept && reloaded.code === changed.code,
        `${reloaded.file}`);

  // A field the solver gives up on, searched on the worker for its whole
  // budget; the page without workers below opens the same level again.
  const hardFile = join(work, 'hard.txt');
  writeFileSync(hardFile, hardField());
  const hard = execFileSync(levelc, ['--code', hardFile]).toString().trim();
  await page.type('#open-code', hard);
  await page.keyboard.press('Enter');
  await until('the hard level', async () => (await editor(page)).code === hard, 5000);
  const onWorker = await settled(until, page, 'the verdict on the worker');
  await page.close();

  // The link plays the changed level to its end with its solver route.
  const changedFile = join(work, 'edited.txt');
  execFileSync(levelc, ['--from-code', changed.code, changedFile]);
  const { presses } = routePresses(execFileSync(join(native, 'vorp-solve'), [changedFile],
                                                { stdio: ['ignore', 'pipe', 'ignore'] }));
  page = await browser.newPage();
  await page.setViewport({ width: 800, height: 600 });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  await page.goto(link);
  await until('the shared level named', () => page.evaluate(() => Module.sharedLevel), 20000);
  const { after } = await playSharedLevel(page, presses, { until, status, playRoute });
  check('the shared link plays the changed level: its solver route completes it', after !== null,
        `${presses.length} moves`);
  await page.close();

  // No worker: the search takes turns with the editor's frames.
  page = await openEditor(browser, `${url}edit.html#level=${hard}`, problems, { noWorkers: true });
  const hardAgain = await until('the hard level', async () => {
    const e = await editor(page);
    return e && e.code === hard && e;
  }, 20000);
  const from = await page.evaluate(() => performance.now());
  const slow = await settled(until, page, 'the verdict in turns');
  const gaps = await page.evaluate((from) => {
    const times = Module.frameTimes.filter((t) => t >= from);
    let longest = 0;
    for (let i = 1; i < times.length; i++)
      longest = Math.max(longest, times[i] - times[i - 1]);
    return { frames: times.length, longest, seconds: (performance.now() - from) / 1000, mode: VorpVerdict.mode };
  }, from);
  figure(`editor without workers: ${gaps.frames} frames in ${gaps.seconds.toFixed(1)} s of search, ` +
         `longest gap ${gaps.longest.toFixed(0)} ms`);
  figure(`editor: states searched in the solver's 3 s on a field it gives up on: ${onWorker.nodes} on the worker, ` +
         `${slow.nodes} in turns`);
  check('a code opened again opens the kept level, not a copy', hardAgain.file === onWorker.file, hardAgain.file);
  check('without workers the verdict is searched in turns and the editor keeps drawing',
        gaps.mode === 'turns' && slow.verdict !== 'checking' && gaps.frames >= 15 * gaps.seconds,
        `${slow.verdict}, ${gaps.frames} frames`);
  await page.close();

  check('no page error in the editor\'s pages', problems.length === 0, problems.slice(0, 3).join('; '));
}
