// Runs inside morvane.js before the game starts. The profile folder is a
// mount of the browser's IndexedDB, read back before main() so the game
// loads the player's own profile, and written back after every save.
// One page at a time plays the profile: a second tab of the game says so
// and never starts, so it changes nothing.
(function () {
  var folder = '/profile';
  Module['arguments'] = (Module['arguments'] || []).concat(['--profile-dir', folder]);

  // A write-back the browser never answers (a full quota can leave it so)
  // counts as failed after this long, and the next save tries again.
  var storeTimeoutMs = 8000;

  // A failed write-back is told as a failed save is on the desktop: one
  // console line, and the game's alert once per run (WebPlatform.cpp).
  function failed(why) {
    var line = 'Profile not saved (browser storage): ' + why;
    try {
      Module['ccall']('morvane_storage_failed', null, ['string'], [line]);
    } catch (e) {
      console.warn(line); // the game is not running (yet, or any more)
    }
  }
  function describe(err) {
    if (err && err.name) return err.name + (err.message ? ': ' + err.message : '');
    return String(err);
  }

  // One write-back at a time; a save during one runs another after it.
  var writing = false, again = false, waiting = [], attempt = 0;
  function settle() {
    var done = waiting; waiting = [];
    done.forEach(function (resolve) { resolve(); });
  }
  function finished(which, error) {
    // The late answer of a write-back already given up on changes nothing.
    if (which !== attempt || !writing) return;
    writing = false;
    if (error) failed(error);
    if (again) { again = false; writeBack(); return; }
    settle();
  }
  function writeBack() {
    if (writing) { again = true; return; }
    writing = true;
    var which = ++attempt;
    var timer = setTimeout(function () {
      finished(which, 'no answer from the browser in ' + storeTimeoutMs / 1000 + ' s');
    }, storeTimeoutMs);
    try {
      FS.syncfs(false, function (err) {
        clearTimeout(timer);
        finished(which, err ? describe(err) : null);
      });
    } catch (e) {
      clearTimeout(timer);
      finished(which, describe(e));
    }
  }
  var queued = false;
  // Called by fsync (library_storage.js); a save syncs more than once, so the
  // write-back runs once, right after the frame that saved.
  Module['flushStorage'] = function () {
    if (queued) return;
    queued = true;
    queueMicrotask(function () { queued = false; writeBack(); });
  };
  // Resolves once every save so far has been written back or has failed.
  Module['storageSettled'] = function () {
    if (!queued && !writing) return Promise.resolve();
    return new Promise(function (resolve) { waiting.push(resolve); });
  };

  // The page's message where the loading cover stands; the game never starts.
  function alreadyOpen() {
    var line = 'Morvane Casino is already open in another tab or window. Go on playing there: ' +
               'this page keeps nothing.';
    console.log(line);
    var status = document.getElementById('status');
    if (status) status.textContent = line;
    var bar = document.getElementById('bar');
    if (bar) bar.hidden = true;
  }

  function readProfile() {
    FS.syncfs(true, function (err) {
      if (err) console.warn('Stored profile not read: ' + describe(err));
      removeRunDependency('profile');
    });
  }

  Module['preRun'] = [].concat(Module['preRun'] || [], function () {
    FS.mkdir(folder);
    FS.mount(IDBFS, {}, folder);
    addRunDependency('profile');
    // The lock is the origin's, held for the page's whole life (the browser
    // drops it when the page goes, however it goes).
    if (navigator.locks && navigator.locks.request) {
      navigator.locks.request('morvane-profile', { ifAvailable: true }, function (lock) {
        if (!lock) { alreadyOpen(); return undefined; }
        readProfile();
        return new Promise(function () {});
      }).catch(function (e) {
        console.warn('Profile lock not available: ' + describe(e));
        readProfile();
      });
    } else {
      console.warn('This browser cannot tell another tab of the game: two tabs would share one profile');
      readProfile();
    }
    // Ask the browser not to clear the profile under storage pressure.
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
  });
})();
