#!/usr/bin/env python3
"""Plays the sample game headless through tools/playdemo and checks its account against what the
published trees and the phone's files say on their own.

    check_demo.py PLAYDEMO BUILD_DIR WORK_DIR
"""
import json
import plistlib
import subprocess
import sys
from pathlib import Path


def listed(path):
    with open(path, "rb") as f:
        return plistlib.load(f)


def main(playdemo, build, work):
    work = Path(work)
    status = subprocess.call([sys.executable, playdemo, "--build", build, "--work", str(work)])
    account = json.loads((work / "account.json").read_text())
    runs = account["runs"]
    problems = []

    def expect(held, text):
        if not held:
            problems.append(text)

    expect(status == 0, "playdemo ended with status %d" % status)
    expect(len(runs) == 3, "%d runs instead of 3" % len(runs))
    static = listed(Path(build) / "demo/cardgame/packaged/Res/filelist-static.plist")
    v1 = listed(work / "site-v1/filelist-hd.plist")
    v2 = listed(work / "site-v2/filelist-hd.plist")
    # Downloads per run: everything version 1 changed against the packaged files, then what
    # version 2 changed against version 1, then nothing.
    wanted = [
        sorted(n for n in v1 if v1[n] != static.get(n)),
        sorted(n for n in v2 if v2[n] != v1.get(n) and v2[n] != static.get(n)),
        [],
    ]
    expect(len(wanted[0]) > len(wanted[1]) > 0, "the update versions change too little")
    for run, files in zip(runs, wanted):
        name = "run %d" % run["run"]
        expect(run["downloads"] == files,
               "%s downloaded %s instead of %s" % (name, run["downloads"], files))
        for screen in ("login", "home", "cards", "card", "shop"):
            expect(screen in run["screens"], "%s never showed %s" % (name, screen))
        expect(run["logged_in"] and run["logged_in"].startswith("Zarviana "),
               "%s: the login answer did not reach the scripts (%s)" % (name, run["logged_in"]))
        expect(run["gift"] and run["gift"].startswith("100 gold"),
               "%s: the gift answer did not reach the scripts (%s)" % (name, run["gift"]))
        expect(not run["errors"], "%s: script errors %s" % (name, run["errors"]))
    expect(runs[2]["lists_fetched"] == [], "run 3 fetched a file list again")
    # The music switch is flipped once per run: unset, then false, then true.
    expect([r["music_setting"] for r in runs] ==
           ["not stored yet, music on", "stored as false", "stored as true"],
           "the music key file did not survive the restarts: %s" %
           [r["music_setting"] for r in runs])
    key_file = work / "phone/userdatas/enableMusic"
    stored = key_file.read_bytes() if key_file.exists() else None
    expect(stored == b"false", "the key file holds %r after three flips" % stored)
    expect(runs[1]["news_banner"] == "Season 2 has begun",
           "run 2 shows the news %r" % runs[1]["news_banner"])
    for problem in problems:
        print("FAILED: " + problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
