// fsync is where the game makes a save durable. The browser's file system
// lives in memory, so here durable means written back to IndexedDB: the
// profile folder's fsync asks the page to do that (see pre.js).
mergeInto(LibraryManager.library, {
  fd_sync__deps: ['$SYSCALLS'],
  fd_sync__sig: 'ii',
  fd_sync: function (fd) {
    try {
      var stream = SYSCALLS.getStreamFromFD(fd);
      if (stream.node.mount.type.syncfs && Module['flushStorage']) Module['flushStorage']();
      return 0;
    } catch (e) {
      if (typeof FS === 'undefined' || !(e instanceof FS.ErrnoError)) throw e;
      return e.errno;
    }
  },
});
