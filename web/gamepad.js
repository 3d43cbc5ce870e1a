// Gamepads reach the game through its SDL, which reads
// navigator.getGamepads() as the joystick: pad button N is joystick button
// N (what the controls menu binds), the left stick is axes 0 and 1. A pad
// with the standard mapping keeps its direction buttons (12 to 15) as they
// are and also pushes the stick axes all the way while one is held, so the
// hero walks with the direction pad out of the box, as with the stick.
//
// Until the browser announces a pad, the game is told there is none: the
// first real look starts the browser's gamepad service, which would cost
// every start-up time on the page's only thread.
(function () {
  'use strict';
  var original = navigator.getGamepads;
  if (!original)
    return;
  var UP = 12;
  var DOWN = 13;
  var LEFT = 14;
  var RIGHT = 15;

  function held(pad, index) {
    var button = pad.buttons[index];
    return !!button && (typeof button === 'object' ? button.pressed : button > 0);
  }

  function withPadOnAxes(pad) {
    if (!pad || pad.mapping !== 'standard' || pad.buttons.length <= RIGHT || pad.axes.length < 2)
      return pad;
    var x = held(pad, RIGHT) - held(pad, LEFT);
    var y = held(pad, DOWN) - held(pad, UP);
    if (!x && !y)
      return pad;
    var axes = Array.prototype.slice.call(pad.axes);
    if (x)
      axes[0] = x;
    if (y)
      axes[1] = y;
    return {
      id: pad.id, index: pad.index, connected: pad.connected, mapping: pad.mapping,
      timestamp: pad.timestamp, buttons: pad.buttons, axes: axes,
    };
  }

  var announced = false;
  window.addEventListener('gamepadconnected', function () { announced = true; });

  navigator.getGamepads = function () {
    if (!announced)
      return [];
    return Array.prototype.map.call(original.apply(navigator, arguments), withPadOnAxes);
  };
})();
