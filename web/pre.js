// Runs inside the program's module before main: the saved-progress folder and the page's
// hooks. /data is an IndexedDB-backed folder, read back before the game starts and written
// back every second and whenever the page is hidden. A browser that refuses the storage
// keeps the progress in memory for the session and the page says so once; a playable
// (Module.page.memoryOnly) keeps it in memory without a word.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var page = Module.page || {};
  var dir = '/data';
  var stored = true;
  var busy = false;
  var again = false;
  var waiting = [];  // callbacks for the next write-back
  function refuse(why) {
    if (!stored) return;
    stored = false;
    if (page.onStorageRefused) page.onStorageRefused(String(why));
  }
  // One write-back at a time. Asked during one, another follows it, and every caller's
  // callback runs after the first write-back that started after its call (on a busy machine
  // a write-back outlasts the next request, so a caller must not wait for an idle moment).
  function persist(done) {
    if (done) waiting.push(done);
    if (!stored) { waiting.splice(0).forEach(function (f) { f(); }); return; }
    if (busy) { again = true; return; }
    busy = true;
    again = false;
    var callbacks = waiting.splice(0);
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) refuse(err);
      callbacks.forEach(function (f) { f(); });
      if (again) persist();
    });
  }
  page.persist = function () { return new Promise(function (resolve) { persist(resolve); }); };

  FS.mkdir(dir);
  // A playable keeps its progress for the session only, and says nothing about it.
  if (page.memoryOnly) {
    stored = false;
    return;
  }
  try {
    if (typeof indexedDB === 'undefined') throw new Error('no IndexedDB');
    FS.mount(IDBFS, {}, dir);
  } catch (e) {
    refuse(e && e.message ? e.message : e);
    return;
  }
  addRunDependency('saved-progress');
  FS.syncfs(true, function (err) {
    if (err) refuse(err);
    removeRunDependency('saved-progress');
    setInterval(persist, 1000);
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') persist();
    });
    window.addEventListener('pagehide', function () { persist(); });
  });
});
