// What the module's runtime only stands in for, and the program needs for
// real when it runs over Node's files (emcc --js-library).
mergeInto(LibraryManager.library, {
  // Who the files are checked against (a sticky folder lets only a file's
  // owner replace it): Node's user, not the runtime's 0.
  __syscall_geteuid32: function() {
    return process.geteuid ? process.geteuid() : 0;
  },
  // A second name for a file, which the runtime says it cannot give: a file
  // that is replaced keeps a name at every moment only through one.
  __syscall_linkat__deps: ['$SYSCALLS', '$ERRNO_CODES'],
  __syscall_linkat: function(olddirfd, oldpath, newdirfd, newpath, flags) {
    try {
      const from = SYSCALLS.calculateAt(olddirfd, SYSCALLS.getStr(oldpath));
      const to = SYSCALLS.calculateAt(newdirfd, SYSCALLS.getStr(newpath));
      require('fs').linkSync(from, to);
      return 0;
    } catch (e) {
      return -(ERRNO_CODES[e.code] || {{{ cDefine('EIO') }}});
    }
  },
});
