// Searches for the editor's live verdict off the page's thread
// (edit_verdict.js starts it, and ends it when its search is no longer
// wanted). The page hands over the solver module already compiled.
'use strict';
importScripts('verdict.js');

var ready = null;

self.onmessage = function (event) {
  var job = event.data;
  if (!ready) {
    var options = {};
    if (job.module) {
      options.instantiateWasm = function (imports, done) {
        WebAssembly.instantiate(job.module, imports).then(function (instance) { done(instance, job.module); });
        return {};
      };
    }
    ready = VorpVerdictModule(options);
  }
  ready.then(function (module) {
    var wire = module.ccall('verdict_solve', 'string', ['array', 'number', 'number', 'number', 'number'],
                            [job.bytes, job.bytes.length, job.seconds, job.nodes, 0]);
    self.postMessage({ generation: job.generation, wire: wire });
  });
};
