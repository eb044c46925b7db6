#!/usr/bin/env node
// curveshow's command line in Node: the program itself, built to
// WebAssembly, with the options, outputs, messages and exit statuses of the
// native one, e.g.
//   node curveshow-node.mjs --headless --size 640x480 --until-scene 13 --log -
// Its files are Node's own, written by the program's C++ as natively
// (through emscripten's file system for Node); the module beside this file
// runs its main as it loads.
import { createRequire } from 'node:module';

createRequire(import.meta.url)('./curveshow-node.js');
