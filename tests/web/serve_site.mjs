// The site as a static host serves it, on 127.0.0.1 at a free port: for the
// page's tests and its benchmark.
import * as fs from 'node:fs';
import * as http from 'node:http';
import * as path from 'node:path';

const kTypes = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Resolves to { server, url, serve } once it listens; serve(folder) serves
// another folder from then on (a new version of the site), and every file
// sent is counted in `sent` by its path.
export async function ServeSite(site) {
  let root = site;
  const sent = {};
  const server = http.createServer((request, response) => {
    const name = new URL(request.url, 'http://host').pathname.replace(/\/$/, '/index.html');
    fs.readFile(path.join(root, path.normalize(name)), (error, bytes) => {
      if (!error) sent[name] = (sent[name] || 0) + 1;
      response.writeHead(error ? 404 : 200, { 'content-type': kTypes[path.extname(name)] || 'text/plain' });
      response.end(error ? '' : bytes);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, url: `http://127.0.0.1:${server.address().port}/`, serve: (folder) => { root = folder; }, sent };
}
