// What the module's runtime only stands in for, and the program needs for
// real when it runs over Node's files (emcc --js-library).
mergeInto(LibraryManager.library, {
  // Who the files are checked against (a sticky folder lets only a file's
  // owner replace it): Node's user, not the runtime's 0.
  __syscall_geteuid32: function() {
    return process.geteuid ? process.geteuid() : 0;
  },
});
