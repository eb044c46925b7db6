#!/usr/bin/env node
// curveshow's command line in Node: the same WebAssembly module the page
// plays, run headless with the program's own options, messages and exit
// statuses, e.g.
//   node curveshow-node.mjs --headless --size 640x480 --until-scene 13 --log -
// The module has no files of its own: this is its host, which writes the
// outputs it opens as the native program does: "-" is standard output, a
// device or pipe is written straight into, and a file is written under a
// temporary name beside its target and renamed into place only when
// complete.
import { createRequire } from 'node:module';
import * as fs from 'node:fs';

const require = createRequire(import.meta.url);
const CurveShow = require('./site/curveshow.js');

// The C library's words for the reasons a write fails.
const kReasons = {
  EACCES: 'Permission denied',
  EDQUOT: 'Disk quota exceeded',
  EFBIG: 'File too large',
  EIO: 'Input/output error',
  EISDIR: 'Is a directory',
  ENOENT: 'No such file or directory',
  ENOSPC: 'No space left on device',
  ENOTDIR: 'Not a directory',
  EPERM: 'Operation not permitted',
  EPIPE: 'Broken pipe',
  EROFS: 'Read-only file system',
};
function Failure(error, reason) {
  const failure = new Error(reason || kReasons[error.code] || error.message);
  failure.reason = failure.message;
  return failure;
}

function WriteAll(fd, bytes) {
  for (let done = 0; done < bytes.length;) {
    try {
      done += fs.writeSync(fd, bytes, done, bytes.length - done);
    } catch (error) {
      if (error.code !== 'EAGAIN') throw error;
    }
  }
}

// Outputs by handle: { fd, temp (a name to rename, or none), target }.
const outputs = [];
const host = {
  open(name) {
    if (name === '-') return outputs.push({ fd: 1 }) - 1;
    let status = null;
    try {
      status = fs.statSync(name);  // of what a link leads to
    } catch (error) {
      if (error.code !== 'ENOENT') throw Failure(error);
    }
    if (status && status.isDirectory()) throw Failure(null, 'it is a directory');
    try {
      if (status && !status.isFile()) return outputs.push({ fd: fs.openSync(name, 'w') }) - 1;
      // Through a symbolic link, the file it leads to is replaced.
      let target = name;
      try {
        target = fs.realpathSync(name);
      } catch (error) {
        // Nothing there yet (or a link leading nowhere): the name itself.
      }
      for (let attempt = 0; ; ++attempt) {
        const temp = `${target}.partial-${Math.floor(Math.random() * 1e6)}`;
        try {
          return outputs.push({ fd: fs.openSync(temp, 'wx'), temp, target }) - 1;
        } catch (error) {
          if (error.code !== 'EEXIST' || attempt === 7) throw error;
        }
      }
    } catch (error) {
      throw error.reason ? error : Failure(error);
    }
  },
  write(handle, bytes) {
    try {
      WriteAll(outputs[handle].fd, bytes);
    } catch (error) {
      throw Failure(error);
    }
  },
  close(handle, keep) {
    const output = outputs[handle];
    outputs[handle] = null;
    if (output.fd === 1) return;
    try {
      fs.closeSync(output.fd);
      if (keep && output.temp) fs.renameSync(output.temp, output.target);
    } catch (error) {
      keep = false;
      throw Failure(error);
    } finally {
      if (!keep && output.temp) fs.rmSync(output.temp, { force: true });
    }
  },
};

// What the module says on its standard streams comes a line at a time.
const print = (fd) => (line) => WriteAll(fd, Buffer.from(`${line}\n`));
// Given the module's bytes: this loader would fetch them as from a web server.
const wasmBinary = fs.readFileSync(new URL('./site/curveshow.wasm', import.meta.url));
const module = await CurveShow({ host, wasmBinary, print: print(1), printErr: print(2) });

const args = ['curveshow', ...process.argv.slice(2)];
const encoder = new TextEncoder();
const argv = module._malloc(4 * (args.length + 1));
const pointers = args.map((arg) => {
  const bytes = encoder.encode(arg);
  const at = module._malloc(bytes.length + 1);
  module.HEAPU8.set(bytes, at);
  module.HEAPU8[at + bytes.length] = 0;
  return at;
});
module.HEAPU32.set([...pointers, 0], argv >> 2);
process.exitCode = module._curveshow_cli(args.length, argv);
