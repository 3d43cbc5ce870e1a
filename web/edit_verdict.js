// The editor's live verdict, searched outside the editor's own module
// (tools/edit/verdict_web.cpp asks and reads the answers). A worker runs
// the solver module (verdict.js) so the page never waits on a search; where
// the page may not start one, the same module runs on the page's thread in
// short turns between the editor's frames. Only the newest layout matters:
// a newer request ends the search under way (a worker is simply ended and
// a fresh one started, which the module compiled once makes cheap).
(function () {
  'use strict';
  var answers = new Map();   // generation -> the verdict as text
  var waiting = null;        // the newest request not yet started
  var worker = null;
  var workerJob = null;      // what the worker is searching now
  var compiled = null;       // the solver module, compiled once for every worker
  var turns = null;          // a promise of the module on the page's thread
  var turnsModule = null;
  var turnsBusy = false;

  var api = window.VorpVerdict = {
    mode: 'worker',
    searches: 0,
    request: function (generation, bytes, seconds, nodes) {
      answers.clear();
      waiting = { generation: generation, bytes: bytes, seconds: seconds, nodes: nodes };
      stopSearch();
      next();
    },
    answer: function (generation) {
      return answers.has(generation) ? answers.get(generation) : null;
    },
    stop: function () {
      waiting = null;
      stopSearch();
    }
  };

  function stopSearch() {
    if (worker && workerJob) {
      worker.terminate();
      worker = null;
      workerJob = null;
    }
    if (turnsBusy && turnsModule)
      turnsModule.searchCancelled = true;
  }

  function next() {
    if (!waiting)
      return;
    if (api.mode === 'worker')
      nextOnWorker();
    else
      nextInTurns();
  }

  // ---- on a worker ----
  if (typeof WebAssembly === 'object' && WebAssembly.compileStreaming && typeof Worker === 'function') {
    WebAssembly.compileStreaming(fetch('verdict.wasm')).then(function (module) { compiled = module; }, function () {});
  } else {
    api.mode = 'turns';
  }

  function fallBackToTurns(job) {
    api.mode = 'turns';
    if (worker)
      worker.terminate();
    worker = null;
    workerJob = null;
    if (!waiting)
      waiting = job;
    next();
  }

  function nextOnWorker() {
    if (workerJob)
      return;
    var job = waiting;
    if (!worker) {
      try {
        worker = new Worker('verdict_worker.js');
      } catch (error) {
        return fallBackToTurns(job);
      }
      worker.onmessage = function (event) {
        if (!workerJob || event.data.generation !== workerJob.generation)
          return;
        answers.set(event.data.generation, event.data.wire);
        workerJob = null;
        next();
      };
      worker.onerror = function (event) {
        event.preventDefault();
        fallBackToTurns(workerJob);
      };
    }
    waiting = null;
    workerJob = job;
    api.searches++;
    worker.postMessage({ generation: job.generation, bytes: job.bytes, seconds: job.seconds, nodes: job.nodes,
                         module: compiled });
  }

  // ---- in turns on the page's thread ----
  function loadTurns() {
    if (!turns) {
      turns = new Promise(function (resolve, reject) {
        var script = document.createElement('script');
        script.src = 'verdict.js';
        script.onload = resolve;
        script.onerror = reject;
        document.head.appendChild(script);
      }).then(function () { return VorpVerdictModule(); }).then(function (module) {
        turnsModule = module;
        return module;
      });
    }
    return turns;
  }

  function nextInTurns() {
    if (turnsBusy)
      return;
    turnsBusy = true;
    loadTurns().then(function (module) {
      var job = waiting;
      waiting = null;
      if (!job) {
        turnsBusy = false;
        return;
      }
      module.searchCancelled = false;
      api.searches++;
      return module.ccall('verdict_solve', 'string', ['array', 'number', 'number', 'number', 'number'],
                          [job.bytes, job.bytes.length, job.seconds, job.nodes, 1], { async: true })
        .then(function (wire) {
          if (!module.searchCancelled)
            answers.set(job.generation, wire);
          turnsBusy = false;
          next();
        });
    }).catch(function (error) {
      turnsBusy = false;
      console.error('The live verdict is not available: ' + error);
    });
  }
})();
