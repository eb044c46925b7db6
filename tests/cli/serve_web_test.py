#!/usr/bin/env python3
"""scripts/serve-web as a user runs it, on a copy of the script beside a
small site: it serves the site on 127.0.0.1 at the port asked (0: any free
one) and says where; a port in use, or no port at all, is one line on stderr
and status 1 or 2.
Usage: serve_web_test.py SOURCE_DIR"""
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import check, report  # noqa: E402

source = os.path.abspath(sys.argv[1])
scratch = tempfile.mkdtemp()
os.makedirs(os.path.join(scratch, "scripts"))
os.makedirs(os.path.join(scratch, "build-web", "site"))
serve = os.path.join(scratch, "scripts", "serve-web")
shutil.copy(os.path.join(source, "scripts", "serve-web"), serve)
with open(os.path.join(scratch, "build-web", "site", "index.html"), "w") as f:
    f.write("<!doctype html><title>curveshow</title>\n")

# Served at a free port, the page is there.
server = subprocess.Popen([serve, "0"], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
said = server.stdout.readline()
address = re.search(r"http://127\.0\.0\.1:(\d+)/", said)
check(address is not None, f"it says where it serves: {said!r}")
if address:
    page = urllib.request.urlopen(address.group(0), timeout=30).read()
    check(b"<title>curveshow</title>" in page, f"the page is served: {page[:60]!r}")
server.send_signal(signal.SIGINT)
check(server.wait(timeout=30) == 0, "Ctrl-C stops it, status 0")

busy = socket.socket()
busy.bind(("127.0.0.1", 0))
busy.listen()
# (arguments, status, what the one line says)
CASES = [([str(busy.getsockname()[1])], 1, "Address already in use"),
         (["http"], 2, "'http' is not a port"),
         (["70000"], 2, "'70000' is not a port")]
for args, status, says in CASES:
    run = subprocess.run([serve] + args, capture_output=True, text=True, timeout=60)
    lines = run.stderr.splitlines()
    check(run.returncode == status and len(lines) == 1 and says in lines[0] and not run.stdout,
          f"serve-web {args}: status {run.returncode}, want {status}; stderr {lines}, want one line with {says!r}")
busy.close()
shutil.rmtree(scratch)

report()
