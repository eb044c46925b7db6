#!/usr/bin/env node
// curveshow's command line in Node: the program itself, built to
// WebAssembly, with the options, outputs, messages and exit statuses of the
// native one, e.g.
//   node curveshow-node.mjs --headless --size 640x480 --until-scene 13 --log -
// Its files are Node's own, written by the program's C++ as natively
// (through emscripten's file system for Node); the module beside this file
// runs its main as it loads.
//
// It loads in a worker thread. Ctrl-C and SIGTERM reach only this, the main
// thread, whose handlers run between its tasks and never while the program
// runs; so this thread sets a flag the two share, which the program looks at
// as it runs (platform/web/stop_signals.cpp) and ends as natively: one line,
// status 130, nothing left. A second signal ends Node at once: a program held
// in a system call (opening a FIFO nobody reads) cannot look.
import { Worker } from 'node:worker_threads';

const kInterrupted = 130;
const stop = new Int32Array(new SharedArrayBuffer(4));
const program = new Worker(new URL('./curveshow-node.js', import.meta.url), {
  argv: process.argv.slice(2),
  workerData: { stop },
  // The program writes Node's descriptors itself, as they are; its own
  // streams left unread, this thread never sets up its own, which would
  // make a pipe on them non-blocking.
  stdout: true,
  stderr: true,
});
for (const signal of ['SIGINT', 'SIGTERM']) {
  process.on(signal, () => {
    if (Atomics.exchange(stop, 0, 1) !== 0) process.exit(kInterrupted);
  });
}
program.on('exit', (status) => process.exit(status));
