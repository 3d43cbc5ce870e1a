// The editor's page around its canvas: the level list, the buttons, the
// level's code and the Share link. The editor (vorp-edit.js) publishes
// what it edits as Module.editor each frame and is asked things through
// its exported functions; keys reach it only while the canvas has focus,
// so typing a code into the page never paints the level.
(function () {
  'use strict';
  var $ = function (id) { return document.getElementById(id); };
  var canvas = $('canvas');
  var status = $('status');

  // ---- the canvas: the largest whole multiple of 320 x 240 that fits ----
  function fit() {
    var side = window.innerWidth > 900 ? 300 : 0;
    var top = canvas.getBoundingClientRect().top + window.scrollY;
    var width = (window.innerWidth - side - 56) / 320;
    var height = (window.innerHeight - top - 16) / 240;
    var scale = Math.max(1, Math.floor(Math.min(width, window.innerWidth > 900 ? height : width)));
    var root = document.documentElement.style;
    root.setProperty('--game-width', 320 * scale + 'px');
    root.setProperty('--game-height', 240 * scale + 'px');
  }
  window.addEventListener('resize', fit);
  fit();

  // Keys the browser would act on (F5 reloads, Ctrl+S saves the page, F6
  // and F7 move the focus) are the editor's here. Characters still reach it
  // as typed, so 'O' and '#' arrive as themselves.
  canvas.addEventListener('keydown', function (event) {
    if (event.key.length !== 1 || event.ctrlKey || event.metaKey || event.altKey)
      event.preventDefault();
    // Escape leaves the editor on the desktop; a page has nowhere to go, so
    // while drawing it is nobody's (it still ends naming, the route and
    // test play's levels).
    var e = window.Module && Module.editor;
    if (event.key === 'Escape' && e && e.mode === 'edit' && e.inEditor)
      event.stopImmediatePropagation();
  }, true);

  // Sound (test play) starts only after a gesture.
  function resumeAudio() {
    if (typeof SDL !== 'undefined' && SDL.audioContext && SDL.audioContext.state === 'suspended')
      SDL.audioContext.resume();
  }
  ['keydown', 'mousedown', 'touchstart'].forEach(function (type) {
    document.addEventListener(type, resumeAudio, true);
  });

  var running = false;
  function call(name, types, args) {
    if (running)
      Module.ccall(name, null, types || [], args || []);
  }
  function backToCanvas() { canvas.focus(); }

  // ---- what the editor publishes -----------------------------------------
  var shown = {};
  function showLevel() {
    var e = Module.editor;
    if (!e)
      return;
    if (e.code !== shown.code) {
      $('code').textContent = e.code || '(none: the name is too long for a code)';
      if (shown.code !== undefined)
        hideShare();
    }
    if (e.name !== shown.name)
      $('level-name').textContent = e.name || 'Unnamed level';
    // A notice is about the level it came with.
    if (shown.file !== undefined && e.file !== shown.file)
      notice('');
    shown = { code: e.code, name: e.name, file: e.file };
  }

  function levelTitle(entry) {
    var file = entry.file.replace(/\.txt$/, '');
    return entry.name ? entry.name : 'Unnamed (' + file + ')';
  }

  function showShelf() {
    var select = $('levels');
    var shelf = Module.shelf || [];
    var titles = shelf.map(levelTitle);
    select.textContent = '';
    shelf.forEach(function (entry, i) {
      var option = document.createElement('option');
      option.value = entry.file;
      // Two levels of one name are told apart by their files.
      var twin = titles.indexOf(titles[i]) !== titles.lastIndexOf(titles[i]);
      option.textContent = twin && entry.name ? titles[i] + ' (' + entry.file.replace(/\.txt$/, '') + ')' : titles[i];
      option.selected = entry.file === Module.shelfCurrent;
      select.appendChild(option);
    });
  }

  function notice(text) {
    var box = $('notice');
    box.textContent = text;
    box.hidden = !text;
  }

  // ---- Share ---------------------------------------------------------------
  function hideShare() { $('share-panel').hidden = true; }

  function shareNote(text) { $('share-note').textContent = text; }

  function copyLink(link) {
    var field = $('link');
    field.focus();
    field.select();
    function refused() {
      shareNote('The browser did not let the page copy: the link is selected above, copy it from there.');
    }
    function copied(note) { shareNote(note); }
    var note = 'Copied to the clipboard. Anyone who opens the link plays the level.';
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(link).then(function () { copied(note); }, function () {
        try {
          if (document.execCommand('copy'))
            return copied(note);
        } catch (e) { /* refused below */ }
        refused();
      });
    } else {
      try {
        if (document.execCommand('copy'))
          return copied(note);
      } catch (e) { /* refused below */ }
      refused();
    }
  }

  function share() {
    var e = Module.editor;
    if (!e)
      return;
    var panel = $('share-panel');
    panel.hidden = false;
    if (!e.code) {
      $('link').value = '';
      shareNote('This level has no code: its name is too long. Shorten it (F2) and share again.');
      return;
    }
    if (e.problem) {
      $('link').value = '';
      shareNote('Not yet: ' + e.problem + '. A shared level must be playable.');
      return;
    }
    var link = new URL('index.html#level=' + e.code, location.href).href;
    $('link').value = link;
    copyLink(link);
    if (e.verdict === 'unsolvable')
      shareNote($('share-note').textContent + ' The solver finds no route; players are told so before they start.');
  }

  // ---- wiring ----------------------------------------------------------------
  $('share').addEventListener('click', share);
  $('copy').addEventListener('click', function () {
    if ($('link').value)
      copyLink($('link').value);
  });
  $('play').addEventListener('click', function () { call('editor_web_test_play'); backToCanvas(); });
  $('route').addEventListener('click', function () { call('editor_web_show_route'); backToCanvas(); });
  $('new').addEventListener('click', function () { call('editor_web_new'); backToCanvas(); });
  $('delete').addEventListener('click', function () {
    var e = Module.editor;
    if (e && confirm((e.name ? 'Forget "' + e.name + '"?' : 'Forget this unnamed level?') + ' It cannot be brought back.'))
      call('editor_web_delete');
    backToCanvas();
  });
  $('levels').addEventListener('change', function () {
    call('editor_web_open', ['string'], [$('levels').value]);
    backToCanvas();
  });
  $('open-form').addEventListener('submit', function (event) {
    event.preventDefault();
    var pasted = $('open-code').value.trim();
    if (!pasted)
      return;
    notice('');
    call('editor_web_open_code', ['string'], [pasted]);
    $('open-code').value = '';
    backToCanvas();
  });

  // edit.html#level=CODE opens that level (kept like any other); the hash
  // is then dropped, so a reload opens the level as edited since.
  var hash = /^#level=([A-Za-z0-9_-]+)/.exec(location.hash);
  window.addEventListener('hashchange', function () {
    var again = /^#level=([A-Za-z0-9_-]+)/.exec(location.hash);
    if (again && running) {
      call('editor_web_open_code', ['string'], [again[1]]);
      history.replaceState(null, '', location.pathname + location.search);
    }
  });

  // The page is closed rather than left: keep what changed when it goes.
  function saveNow() { call('editor_web_save_now'); }
  window.addEventListener('pagehide', saveNow);
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden')
      saveNow();
  });

  window.Module = {
    canvas: canvas,
    keyboardListeningElement: canvas,
    arguments: hash ? ['--code', hash[1]] : [],
    // The data package is the game's own, byte for byte (the build checks).
    locateFile: function (path, prefix) { return prefix + (path === 'vorp-edit.data' ? 'vorp.data' : path); },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) { status.textContent = text ? text.replace(/^Downloading data\.\.\./, 'Loading the editor...') : ''; },
    onRuntimeInitialized: function () {
      running = true;
      status.textContent = '';
      if (hash)
        history.replaceState(null, '', location.pathname + location.search);
      canvas.focus();
      (function watch() {
        showLevel();
        requestAnimationFrame(watch);
      })();
    },
    onEditorNotice: notice,
    onShelfChanged: showShelf,
    onAbort: function (what) { status.textContent = 'The editor stopped: ' + what; }
  };
})();
