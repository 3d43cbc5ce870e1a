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
