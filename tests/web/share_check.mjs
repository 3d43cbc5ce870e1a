// Links that play, in the browser (part of make web-check):
// - index.html#level=CODE opens at the shared level's start screen, names
//   it, gives the solver's verdict, and the solver's route, pressed in real
//   time, completes it;
// - a damaged code says what is wrong instead of playing;
// - index.html#replay=LINK plays the replay without a key pressed.
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { deflateRawSync } from 'node:zlib';

import { playSharedLevel, routePresses } from './route_presses.mjs';

const source = fileURLToPath(new URL('../..', import.meta.url));

const LEVEL = 'assets/levels/normal/001.txt';

// The solver's route of a text level: held buttons per frame, and the
// presses with the frames until the next one.
function solverRoute(native) {
  const json = execFileSync(join(native, 'vorp-solve'), [join(source, LEVEL)], { stdio: ['ignore', 'pipe', 'ignore'] });
  return routePresses(json);
}

// A replay of the route as the game writes one: the virtual clock of
// vorp-sim, cut to whole seconds as recordings are.
function replayLink(code, frames) {
  const replay = {
    vorp_replay: 1, rules: 1, code, set: 'normal', level: 1, last_level: 48, score: 0, lives: 3, flawless: 1,
    keep_lives: 0, bonus_time: 0, skip_enabled: 0, outcome: 'DONE', time_left: 0,
    frames: frames.map((held, i) => ({ held, t: Math.floor((10000 + Math.floor(i * 100 / 3)) / 1000) * 1000 })),
  };
  return deflateRawSync(Buffer.from(JSON.stringify(replay)), { level: 9 }).toString('base64url');
}

async function openPage(browser, address, problems) {
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 600 });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  await page.goto(address);
  return page;
}

export async function checkSharing({ browser, url, native, check, figure, until, status, playRoute }) {
  const code = execFileSync(join(native, 'vorp-levelc'), ['--code', join(source, LEVEL)])
    .toString().trim();
  const { frames, presses } = solverRoute(native);
  const problems = [];

  // The shared level, from its link to its end.
  let page = await openPage(browser, `${url}#level=${code}`, problems);
  const shared = await until('the shared level named', () => page.evaluate(() => Module.sharedLevel), 20000);
  check('a level link opens its start screen with its name and the solver\'s verdict',
        shared.name === 'First Steps' && /^SOLVER: A ROUTE OF \d+ MOVES$/.test(shared.verdict),
        `${shared.name}: ${shared.verdict}`);
  const { before, after } = await playSharedLevel(page, presses, { until, status, playRoute });
  check('the solver\'s route, pressed in real time, completes the shared level', after !== null,
        after ? `lives ${before.lives} -> ${after.lives}` : 'no extra life');
  await page.close();

  // A code cut short says so.
  page = await openPage(browser, `${url}#level=${code.slice(0, 20)}`, problems);
  const said = await until('the refusal', () => page.evaluate(() => {
    const text = document.getElementById('status').textContent;
    return /does not play/.test(text) && text;
  }), 20000).catch(() => '');
  check('a damaged level link says what is wrong', /character 20: .*cut short/.test(said), said);
  await page.close();

  // The route as a replay link plays on its own.
  const link = replayLink(code, frames);
  figure(`replay link of a ${frames.length}-frame route: ${link.length} characters`);
  page = await openPage(browser, `${url}#replay=${link}`, problems);
  const walked = await until('the replay walking', () => page.evaluate(() => Module.heroWalking === 1), 20000)
    .catch(() => false);
  check('a replay link plays without a key pressed', walked === true);
  await page.close();

  check('no page error in the shared pages', problems.length === 0, problems.slice(0, 3).join('; '));
}
