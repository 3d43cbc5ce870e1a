// Links that play: index.html#level=CODE opens the page at that shared
// level's start screen, index.html#replay=LINK plays a replay. The part
// after '#' never reaches the server; the game gets it as its command line
// (--code CODE, --replay replay=LINK). Without either the page starts as
// always.
(function () {
  var hash = location.hash.replace(/^#/, '');
  var match = /^(level|replay)=([A-Za-z0-9_-]+)/.exec(hash);
  if (!match || !window.Module)
    return;
  var Module = window.Module;
  Module.arguments = match[1] === 'level' ? ['--code', match[2]] : ['--replay', 'replay=' + match[2]];

  // A code or replay the game refuses ends it at once with a line saying
  // why; that line, not "Vorp has ended", is what the player needs to see.
  var refusal = '';
  var printErr = Module.printErr;
  Module.printErr = function (text) {
    if (/^vorp: /.test(text))
      refusal = text.replace(/^vorp: /, '');
    printErr(text);
  };
  var ended = Module.onGameEnded;
  Module.onGameEnded = function () {
    if (ended)
      ended();
    var status = document.getElementById('status');
    if (refusal && status)
      status.textContent = 'This link does not play: ' + refusal;
  };

  // Another link pasted into the same tab starts afresh.
  window.addEventListener('hashchange', function () {
    if (/^#(level|replay)=/.test(location.hash))
      location.reload();
  });
})();
