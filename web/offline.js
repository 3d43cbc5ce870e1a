// Keeps the page's files for playing offline (sw.js). The worker is asked
// for once the game runs, so that its fetching does not slow the first
// start.
(function () {
  'use strict';
  if (!('serviceWorker' in navigator))
    return;
  function registerOnceRunning() {
    if (!window.Module || !Module.framesDone) {
      setTimeout(registerOnceRunning, 500);
      return;
    }
    navigator.serviceWorker.register('sw.js').catch(function (error) {
      console.warn('Vorp will not play offline: ' + error.message);
    });
  }
  registerOnceRunning();
})();
