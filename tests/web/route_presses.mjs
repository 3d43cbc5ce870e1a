// The solver's route as the key presses a player makes: vorp-solve's
// frames (the buttons held in each) become one press per direction taken,
// with the frames until the next press (a move takes six), so a direction
// held over several frames is one press.
export const KEYS = { 1: 'ArrowUp', 2: 'ArrowDown', 4: 'ArrowLeft', 8: 'ArrowRight' };

export function routePresses(solverJson) {
  const frames = JSON.parse(solverJson).frames.map((f) => f.held || 0);
  const presses = [];
  frames.forEach((held, frame) => {
    if (held && held !== frames[frame - 1])
      presses.push({ frame, key: KEYS[held] });
  });
  presses.forEach((p, i) => { p.gap = (i + 1 < presses.length ? presses[i + 1].frame : frames.length) - p.frame; });
  return { frames, presses };
}

// A shared level on `page`, from its start screen to its end: Enter until
// play begins, then the presses in real time. `after` is the status once a
// life was won (the level completed), or null when that never came.
export async function playSharedLevel(page, presses, { until, status, playRoute }) {
  const before = await status(page);
  await until('the shared level in play', async () => {
    if (await page.evaluate(() => (Module.playFrames || 0) > 0))
      return true;
    await page.keyboard.press('Enter');
    await new Promise((done) => setTimeout(done, 400));
    return false;
  }, 10000);
  await playRoute(page, presses);
  const after = await until('the level complete', async () => {
    const now = await status(page);
    return now.lives > before.lives && now;
  }, 5000).catch(() => null);
  return { before, after };
}
