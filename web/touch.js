// Playing on a touch screen: a direction pad, Confirm and Pause drawn by
// the page beside or below the picture, and the picture laid out as large
// as the screen allows. Only a coarse (touch) pointer gets any of it; with
// a mouse the page stays as it is.
//
// Each on-screen button presses, for as long as it is held, the key that
// the controls menu has bound to its button: the game gets the very key
// events a keyboard would give, so the bindings and the rules are the same.
(function () {
  'use strict';

  var W = 320;
  var H = 240;
  // A whole number of screen pixels per game pixel keeps all pixels the
  // same size. It is taken when it fills at least this share of the room;
  // below that the picture fills the room and neighbouring pixels differ by
  // one screen pixel (see the README).
  var WHOLE_SCALE_FILL = 0.9;
  var MIN_BUTTON = 48;
  var MARGIN = 12;

  // Binding numbers, in the controls menu's order: UP, DOWN, LEFT, RIGHT,
  // PAUSE, START, SELECT.
  var BUTTONS = [
    { name: 'Up', binding: 0, className: 'pad-button up' },
    { name: 'Down', binding: 1, className: 'pad-button down' },
    { name: 'Left', binding: 2, className: 'pad-button left' },
    { name: 'Right', binding: 3, className: 'pad-button right' },
    { name: 'Confirm', binding: 5, className: 'confirm', label: 'Confirm' },
    { name: 'Pause', binding: 4, className: 'pause', label: 'Pause' },
  ];

  var touchScreen = window.matchMedia('(pointer: coarse)');
  var controls = document.createElement('div');
  controls.id = 'touch-controls';
  var buttons = {};
  BUTTONS.forEach(function (b) {
    var element = document.createElement('button');
    element.type = 'button';
    element.className = b.className;
    element.dataset.binding = b.binding;
    element.setAttribute('aria-label', b.name);
    element.textContent = b.label || '';
    controls.appendChild(element);
    buttons[b.name] = element;
  });
  var fullScreen = document.createElement('button');
  fullScreen.type = 'button';
  fullScreen.className = 'full-screen';
  fullScreen.textContent = 'Full screen';
  controls.appendChild(fullScreen);
  document.body.appendChild(controls);

  // ---- keys ----

  // The DOM key that the game's SDL reads as a given SDL key, found by
  // asking SDL's own translation (right-hand modifiers differ by location).
  var domKeys = null;
  function domKeyFor(sym) {
    if (typeof SDL === 'undefined' || !SDL.lookupKeyCodeForEvent)
      return null;
    if (!domKeys) {
      domKeys = {};
      [0, 2].forEach(function (location) {
        for (var keyCode = 1; keyCode < 256; keyCode++) {
          var found = SDL.lookupKeyCodeForEvent({ keyCode: keyCode, location: location });
          if (!(found in domKeys))
            domKeys[found] = { keyCode: keyCode, location: location };
        }
      });
    }
    return domKeys[sym] || null;
  }

  function sendKey(type, key) {
    var event = new KeyboardEvent(type, {
      keyCode: key.keyCode, which: key.keyCode, location: key.location, bubbles: true, cancelable: true,
    });
    document.dispatchEvent(event);
    return event;
  }

  // The game looks at the keys once a frame, and a slow frame can outlast a
  // quick tap: a key that went down and up between two looks would never be
  // seen held, and the step would be lost. So a key comes up only once the
  // game has taken its key-down from its SDL's queue.
  function gameHasTaken(event) {
    return typeof SDL === 'undefined' || !SDL.events || SDL.events.indexOf(event) < 0;
  }

  var TAKEN_POLL_MS = 4;

  // How many pointers hold each button, and the key it pressed: a binding
  // changed while the button is held still releases the key it pressed.
  var holders = new Map();
  var heldKeys = new Map();
  // Buttons let go of whose key waits for the game to take its key-down.
  var releasing = new Map();

  function keyUpOnceTaken(button) {
    var key = heldKeys.get(button);
    if (!gameHasTaken(key.down)) {
      releasing.set(button, setTimeout(keyUpOnceTaken, TAKEN_POLL_MS, button));
      return;
    }
    releasing.delete(button);
    heldKeys.delete(button);
    sendKey('keyup', key);
  }

  function press(button) {
    var count = holders.get(button) || 0;
    holders.set(button, count + 1);
    if (count)
      return;
    button.classList.add('pressed');
    // Pressed again before the game saw the last tap: the key is still
    // down, and stays down for this press.
    if (releasing.has(button)) {
      clearTimeout(releasing.get(button));
      releasing.delete(button);
      return;
    }
    var bound = typeof Module !== 'undefined' && Module._web_bound_key ? Module._web_bound_key(+button.dataset.binding) : -1;
    var key = bound >= 0 ? domKeyFor(bound) : null;
    if (key) {
      heldKeys.set(button, { keyCode: key.keyCode, location: key.location, down: sendKey('keydown', key) });
    }
  }

  function release(button) {
    var count = (holders.get(button) || 0) - 1;
    if (count > 0) {
      holders.set(button, count);
      return;
    }
    holders.delete(button);
    button.classList.remove('pressed');
    if (heldKeys.has(button))
      keyUpOnceTaken(button);
  }

  function releaseAll() {
    pointers.clear();
    Array.from(holders.keys()).forEach(function (button) {
      holders.set(button, 1);
      release(button);
    });
  }

  // ---- pointers ----

  // The button each finger holds. A finger that slides across the pad
  // moves from one direction to the next, as a thumb on a real pad does;
  // sliding off Confirm or Pause lets go of it.
  var pointers = new Map();

  function boundButton(element) {
    return element && element.closest ? element.closest('#touch-controls button[data-binding]') : null;
  }

  controls.addEventListener('pointerdown', function (event) {
    var button = boundButton(event.target);
    if (!button)
      return;
    event.preventDefault();
    if (pointers.has(event.pointerId))
      release(pointers.get(event.pointerId));
    pointers.set(event.pointerId, button);
    press(button);
  });

  controls.addEventListener('pointermove', function (event) {
    var held = pointers.get(event.pointerId);
    if (!held)
      return;
    var under = boundButton(document.elementFromPoint(event.clientX, event.clientY));
    var onPad = under && under.classList.contains('pad-button') && held.classList.contains('pad-button');
    var next = under === held ? held : onPad ? under : null;
    if (next === held)
      return;
    release(held);
    if (next) {
      pointers.set(event.pointerId, next);
      press(next);
    } else {
      pointers.delete(event.pointerId);
    }
  });

  function letGo(event) {
    var held = pointers.get(event.pointerId);
    if (!held)
      return;
    pointers.delete(event.pointerId);
    release(held);
  }
  controls.addEventListener('pointerup', letGo);
  controls.addEventListener('pointercancel', letGo);
  window.addEventListener('blur', releaseAll);
  document.addEventListener('visibilitychange', function () {
    if (document.hidden)
      releaseAll();
  });

  // A held finger must neither scroll, zoom, select nor bring up a menu;
  // it also must not fire the mouse events a browser makes from a tap.
  controls.addEventListener('touchstart', function (event) {
    if (boundButton(event.target))
      event.preventDefault();
  }, { passive: false });
  document.addEventListener('contextmenu', function (event) {
    if (document.body.classList.contains('touch'))
      event.preventDefault();
  });

  // A screen reader or a keyboard activates a button without a pointer:
  // that is one press and release.
  controls.addEventListener('click', function (event) {
    var button = boundButton(event.target);
    if (!button || event.detail !== 0)
      return;
    press(button);
    setTimeout(function () { release(button); }, 100);
  });

  // ---- full screen ----

  function fullScreenOffered() {
    return !!document.fullscreenEnabled && !document.fullscreenElement &&
           !window.matchMedia('(display-mode: fullscreen)').matches;
  }
  fullScreen.addEventListener('click', function () {
    var request = document.documentElement.requestFullscreen({ navigationUI: 'hide' });
    if (request && request.catch)
      request.catch(function () {});
  });

  // ---- layout ----

  function clamp(value, low, high) {
    return Math.max(low, Math.min(high, value));
  }

  function sharpScale(fit, ratio) {
    var whole = Math.floor(fit * ratio + 1e-6);
    return whole >= 1 && whole >= WHOLE_SCALE_FILL * fit * ratio ? whole / ratio : fit;
  }

  function place(element, left, top, width, height) {
    var s = element.style;
    s.left = left + 'px';
    s.top = top + 'px';
    s.width = width + 'px';
    s.height = height + 'px';
  }

  // Portrait: the picture across the top, the pad low on the left and the
  // buttons low on the right, where the thumbs of a hand-held phone are.
  // Landscape: the picture fills the height, with the pad and the buttons
  // in the margins at its sides.
  function layOut() {
    var vw = window.innerWidth;
    var vh = window.innerHeight;
    var ratio = window.devicePixelRatio || 1;
    // On whole screen pixels, and never wider than the screen.
    var snap = function (v) { return Math.round(v * ratio) / ratio; };
    var snapDown = function (v) { return Math.floor(v * ratio + 1e-6) / ratio; };
    var portrait = vh >= vw;
    var cell;
    var fit;
    if (portrait) {
      cell = clamp(vw * 0.17, MIN_BUTTON, 80);
      fit = Math.min(vw / W, (vh - 3 * cell - 2 * MARGIN) / H);
    } else {
      cell = clamp(((vw - vh * W / H) / 2 - 2 * MARGIN) / 3, MIN_BUTTON, 72);
      fit = Math.min(vh / H, (vw - 2 * (3 * cell + 2 * MARGIN)) / W);
    }
    var scale = sharpScale(Math.max(fit, 0.25), ratio);
    var width = snapDown(W * scale);
    var height = snapDown(H * scale);
    var left = snap((vw - width) / 2);
    var top = portrait ? 0 : snap((vh - height) / 2);
    // Through the stylesheet: the game's SDL clears the canvas's own width
    // and height whenever it sets its video mode.
    var root = document.documentElement.style;
    root.setProperty('--touch-left', left + 'px');
    root.setProperty('--touch-top', top + 'px');
    root.setProperty('--touch-width', width + 'px');
    root.setProperty('--touch-height', height + 'px');

    var pad = 3 * cell;
    var big = Math.round(clamp(cell * 1.35, MIN_BUTTON, 96));
    var small = Math.round(clamp(cell, MIN_BUTTON, 72));
    var bottom = vh - Math.max(MARGIN, Math.round(vh * 0.04));
    var padLeft = portrait ? MARGIN : Math.max(0, (left - pad) / 2);
    var padTop = bottom - pad;
    place(buttons.Up, padLeft + cell, padTop, cell, cell);
    place(buttons.Left, padLeft, padTop + cell, cell, cell);
    place(buttons.Right, padLeft + 2 * cell, padTop + cell, cell, cell);
    place(buttons.Down, padLeft + cell, padTop + 2 * cell, cell, cell);
    // Confirm under the other thumb; Pause above it, out of the way of a
    // hurried press.
    var actionsCentre = portrait ? vw - 2 * MARGIN - big / 2 : left + width + (vw - left - width) / 2;
    var confirmTop = portrait ? padTop + 1.5 * cell - big / 2 : bottom - big;
    place(buttons.Confirm, actionsCentre - big / 2, confirmTop, big, big);
    place(buttons.Pause, actionsCentre - small / 2, confirmTop - MARGIN - small, small, small);
    fullScreen.hidden = !fullScreenOffered();
    place(fullScreen, vw - MARGIN - 96, portrait ? height + MARGIN : MARGIN, 96, MIN_BUTTON);
  }

  function apply() {
    var touch = touchScreen.matches;
    document.body.classList.toggle('touch', touch);
    if (touch) {
      layOut();
    } else {
      releaseAll();
    }
  }

  touchScreen.addEventListener('change', apply);
  window.addEventListener('resize', function () {
    if (touchScreen.matches)
      layOut();
  });
  document.addEventListener('fullscreenchange', apply);
  apply();
})();
