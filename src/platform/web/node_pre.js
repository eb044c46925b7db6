// Set before the program starts in Node (emcc --pre-js): what a command line
// needs from the module's runtime beyond its file system for Node.
/* global Module, FS */

// A failure of the module itself (an abort, a trap, a JavaScript error) is
// said in one line, and ends the run as an abort ends the native program:
// never the module's source or a stack on the terminal.
const kAbortStatus = 134;
function Failed(error) {
  const cxx = typeof WebAssembly.Exception == 'function' && error instanceof WebAssembly.Exception;
  const text = cxx ? 'a C++ exception nothing caught' : String((error && error.message) || error).split('\n')[0];
  const what = text.replace(/^Aborted\((.*?)\)(\. Build with.*)?$/, '$1') || 'aborted';
  try {
    require('fs').writeSync(2, `curveshow: internal error: ${what}\n`);
  } finally {
    process.exit(kAbortStatus);
  }
}
Module['quit'] = (status, thrown) => {
  if (thrown && thrown.name !== 'ExitStatus') Failed(thrown);
  process.exit(status);
};
process.on('uncaughtException', Failed);
process.on('unhandledRejection', Failed);

// The flag Node's main thread sets when a stop signal comes
// (curveshow-node.mjs), which the program looks at as it runs.
const { workerData } = require('worker_threads');
if (workerData && workerData.stop) Module['stopSignalArrived'] = () => Atomics.load(workerData.stop, 0);

// The module's bytes, read here: with fetch in Node, the runtime would ask
// for a file name as for an address.
Module['wasmBinary'] = require('fs').readFileSync(require('path').join(__dirname, 'curveshow-node.wasm'));

// The standard streams lead wherever Node's do: the runtime would take all
// three for terminals, and the program's terminal checks would say yes to a
// pipe. (One that was closed when Node started, the program holds as the
// native program does: platform/posix/files.cpp.)
Module['onRuntimeInitialized'] = () => {
  const tty = require('tty');
  for (const fd of [0, 1, 2]) FS.streams[fd].tty = tty.isatty(fd);
  // The runtime takes every file it opens for one it can seek in, and
  // writes at a position, which a pipe, a FIFO or a device refuses ("Invalid
  // seek"): those are written as streams.
  const open = FS.open;
  FS.open = (...args) => {
    const stream = open(...args);
    if (stream.nfd !== undefined && !stream.stream_ops) {
      const status = require('fs').fstatSync(stream.nfd);
      stream.seekable = status.isFile() || status.isBlockDevice();
    }
    return stream;
  };
};

// The program writes its own messages; the runtime's would be about itself.
Module['printErr'] = () => {};
