#!/usr/bin/env python3
"""The release's quick checks (scripts/release --check is the heavy one):
the release workflow parses, runs on a version tag in Debian 12, and builds
only through the project's own scripts, each of which exists;
scripts/release refuses a tree with uncommitted changes in one line,
building nothing; and a release interrupted or failed half-way says so and
leaves the last release in dist/. Usage: release_test.py SOURCE_DIR"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import yaml

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import check, report  # noqa: E402

source = os.path.abspath(sys.argv[1])
workflow = yaml.safe_load(open(os.path.join(source, ".github/workflows/release.yml"), encoding="utf-8"))
trigger = workflow.get("on", workflow.get(True))  # YAML 1.1 reads a bare on as true
check(isinstance(trigger, dict) and trigger.get("push", {}).get("tags") == ["v*"], f"runs on a version tag: {trigger}")
jobs = workflow.get("jobs", {})
steps = [step for job in jobs.values() for step in job.get("steps", [])]
check(any(job.get("container") == "debian:12" and any("scripts/release" in s.get("run", "") for s in job.get("steps", []))
          for job in jobs.values()), "scripts/release runs in a debian:12 container")

# Every command a step runs is one of the project's scripts, bar getting git
# for the checkout and telling git the checkout is the user's.
OTHERS = ("apt-get update", "apt-get install", "git config --global --add safe.directory")
for step in steps:
    for command in re.split(r"\n|&&", step.get("run", "")):
        command = command.strip()
        if not command:
            continue
        script = re.match(r"scripts/[\w.-]+", command)
        if script:
            path = os.path.join(source, script.group(0))
            check(os.path.isfile(path) and os.access(path, os.X_OK), f"{command}: no such script")
        else:
            check(command.startswith(OTHERS), f"a step runs {command!r}, not one of the project's scripts")

# What the steps hand on is what scripts/release makes.
release_script = open(os.path.join(source, "scripts/release"), encoding="utf-8").read()
uploads = [(step["with"].get("files") or step["with"].get("path")).split() for step in steps if "with" in step]
check(uploads == [["dist/*", "dist/winget/*"], ["build-web/site/"]],
      f"the release gets dist/'s files and its winget manifests, Pages build-web/site/: {uploads}")
check("dist/" in release_script and "build-web/site" in release_script, "scripts/release fills both")

# A tree with changes not committed is refused before anything is built.
scratch = tempfile.mkdtemp()
clone = os.path.join(scratch, "curveshow")
subprocess.run(["git", "clone", "-q", "--no-hardlinks", source, clone], check=True)
for change, what in [("new.txt", "an untracked file"), ("README.md", "a changed file")]:
    with open(os.path.join(clone, change), "a") as f:
        f.write("a change\n")
    run = subprocess.run([os.path.join(clone, "scripts/release")], capture_output=True, text=True, cwd=scratch)
    lines = run.stderr.splitlines()
    check(run.returncode == 1 and len(lines) == 1 and "not committed" in lines[0] and not run.stdout,
          f"{what}: status {run.returncode}, stderr {lines}")
    check(not os.path.exists(os.path.join(clone, "dist")), f"{what}: nothing made")
shutil.rmtree(scratch)

# A release stopped half-way (Ctrl-C while a package builds, here one that
# never ends) says so and leaves the last release in dist/ as it was; so does
# one whose build fails.
for how, stub, signal_it, status, says in [
        ("interrupted", "sleep 60", True, 130, "interrupted while building the amd64 package; dist/ is as it was"),
        ("failed", "exit 1", False, 1, "building the amd64 package failed; dist/ is as it was")]:
    scratch = tempfile.mkdtemp()
    clone = os.path.join(scratch, "curveshow")
    subprocess.run(["git", "clone", "-q", "--no-hardlinks", source, clone], check=True)
    with open(os.path.join(clone, "scripts/package"), "w") as f:
        f.write(f"#!/bin/sh\n{stub}\n")
    git = ["git", "-C", clone, "-c", "user.name=test", "-c", "user.email=test@example.org"]
    subprocess.run(git + ["commit", "-q", "-am", "a package build that never ends or fails"], check=True)
    os.makedirs(os.path.join(clone, "dist"))
    with open(os.path.join(clone, "dist", "SHA256SUMS"), "w") as f:
        f.write("the last release\n")
    release = subprocess.Popen([os.path.join(clone, "scripts/release")], stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, text=True, cwd=scratch, start_new_session=True)
    if signal_it:
        time.sleep(3)
        os.killpg(release.pid, signal.SIGINT)  # as Ctrl-C reaches the terminal's whole job
    try:
        _, stderr = release.communicate(timeout=60)
    except subprocess.TimeoutExpired:
        os.killpg(release.pid, signal.SIGKILL)
        _, stderr = release.communicate()
    kept = open(os.path.join(clone, "dist", "SHA256SUMS")).read() if os.path.exists(os.path.join(clone, "dist", "SHA256SUMS")) else None
    last = stderr.strip().splitlines()[-1:] or [""]
    check(release.returncode == status and says in last[0], f"{how}: status {release.returncode}, last line {last}")
    check(kept == "the last release\n" and os.listdir(os.path.join(clone, "dist")) == ["SHA256SUMS"] and
          not os.path.exists(os.path.join(clone, "dist.new")), f"{how}: dist/ holds {kept!r}; dist.new left: "
          f"{os.path.exists(os.path.join(clone, 'dist.new'))}")
    shutil.rmtree(scratch)

report()
