// Runs inside morvane.js before the game starts. The profile folder is a
// mount of the browser's IndexedDB, read back before main() so the game
// loads the player's own profile, and written back after every save.
(function () {
  var folder = '/profile';
  Module['arguments'] = (Module['arguments'] || []).concat(['--profile-dir', folder]);

  // One write-back at a time; a save during one runs another after it.
  var writing = false, again = false, waiting = [];
  function writeBack() {
    if (writing) { again = true; return; }
    writing = true;
    FS.syncfs(false, function (err) {
      writing = false;
      if (err) console.warn('Profile not stored in the browser: ' + err);
      if (again) { again = false; writeBack(); return; }
      var done = waiting; waiting = [];
      done.forEach(function (resolve) { resolve(); });
    });
  }
  var queued = false;
  // Called by fsync (library_storage.js); a save syncs more than once, so the
  // write-back runs once, right after the frame that saved.
  Module['flushStorage'] = function () {
    if (queued) return;
    queued = true;
    queueMicrotask(function () { queued = false; writeBack(); });
  };
  // Resolves once every save so far is in IndexedDB.
  Module['storageSettled'] = function () {
    if (!queued && !writing) return Promise.resolve();
    return new Promise(function (resolve) { waiting.push(resolve); });
  };

  Module['preRun'] = [].concat(Module['preRun'] || [], function () {
    FS.mkdir(folder);
    FS.mount(IDBFS, {}, folder);
    addRunDependency('profile');
    FS.syncfs(true, function (err) {
      if (err) console.warn('Stored profile not read: ' + err);
      removeRunDependency('profile');
    });
    // Ask the browser not to clear the profile under storage pressure.
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
  });
})();
