// Opening the sound device costs the browser a good tenth of a second on
// the page's only thread, and the game opens it in the middle of its
// start-up. Opened here instead, while the game's files are still on their
// way, it is ready when the game asks: its SDL takes an audio context it
// already has. Browsers keep it silent until the player's first touch or
// key, as they would the game's own.
(function () {
  'use strict';
  var Context = window.AudioContext || window.webkitAudioContext;
  if (!Context || !window.Module)
    return;
  var early;
  try {
    early = new Context();
  } catch (error) {
    return;
  }
  var handOver = function () {
    if (typeof SDL !== 'undefined' && !SDL.audioContext)
      SDL.audioContext = early;
  };
  Module.preRun = [].concat(Module.preRun || [], handOver);
})();
