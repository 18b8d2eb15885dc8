#!/usr/bin/env python3
"""A new game made by tools/new-game in a scratch directory outside the tree: built, served, played
as a new install; then one picture and one script changed under update/ while kit/watch runs, and
the next run downloads exactly those two; then the screen alone through --run-lua.

    check_new_game.py SHELL_TOP BUILD_DIR WORK_DIR
"""
import json
import queue
import shutil
import subprocess
import sys
import threading
import time
from pathlib import Path

DEADLINE = 60.0


class Failed(Exception):
    pass


def expect(condition, what, detail=""):
    if not condition:
        raise Failed("%s%s" % (what, (": %s" % detail) if detail else ""))


def run(command, cwd=None):
    result = subprocess.run([str(c) for c in command], capture_output=True, text=True, cwd=cwd,
                            timeout=180)
    return result.returncode, result.stdout + result.stderr


def png(width, height, rgba):
    """A one-colour PNG, written by the kit's own picture writer."""
    import importlib.machinery
    import importlib.util
    loader = importlib.machinery.SourceFileLoader("new_game", str(TOP / "tools/new-game"))
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader("new_game", loader))
    loader.exec_module(module)
    return module.png(width, height, lambda u, v: rgba)


def play(game, *options):
    status, output = run([game / "kit/play", *options])
    account = json.loads((game / "out/play.json").read_text())
    expect(status == 0, "kit/play %s ended with status %d" % (" ".join(options), status), output)
    expect(not account["errors"], "script errors", account["errors"])
    expect("quit" in account["lines"], "the game did not end itself", account["lines"])
    return account


def refusals(new_game, build, work):
    """What new-game must refuse, each with status 2 and nothing written."""
    taken = work / "taken"
    taken.mkdir()
    (taken / "keep.txt").write_text("mine")
    cases = [
        ([taken, "Game"], "a directory that is not empty"),
        ([TOP / "demo/mine", "Game"], "a directory inside the shell's tree"),
        ([work / "blank", " "], "an empty name"),
        ([work / "nobuild", "Game", "--build", work / "nowhere"], "a build without a launcher"),
    ]
    for arguments, what in cases:
        status, output = run([sys.executable, new_game, *arguments])
        expect(status == 2 and output.startswith("new-game: ") and "Traceback" not in output,
               "new-game accepted %s" % what, "%d %s" % (status, output))
    expect(sorted(p.name for p in taken.iterdir()) == ["keep.txt"], "new-game wrote into taken/")
    expect(not (TOP / "demo/mine").exists() and not (work / "blank").exists() and
           not (work / "nobuild").exists(), "new-game wrote a refused game")


def watch_until_published(game, changes, names):
    """Starts kit/watch, makes the changes once it watches, and waits until its publications have
    listed every name of `names` as changed in the tall screens' list."""
    watch = subprocess.Popen([str(game / "kit/watch"), "--interval", "0.2"],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    lines = queue.Queue()
    threading.Thread(target=lambda: [lines.put(l) for l in watch.stdout], daemon=True).start()
    seen, output = set(), []
    try:
        end = time.monotonic() + DEADLINE
        changed = False
        while not names <= seen:
            try:
                line = lines.get(timeout=max(0.1, end - time.monotonic()))
            except queue.Empty:
                raise Failed("kit/watch did not publish %s: %s" % (" ".join(sorted(names - seen)),
                                                                    "".join(output)))
            output.append(line)
            if line.startswith("watch: published") and not changed:
                changes()           # after the first publication: the watch has its snapshot
                changed = True
                continue
            for part in line.split("; "):
                if "filelist-hd.plist: changed " in part:
                    seen.add(part.split("changed ", 1)[1].strip())
        expect(seen == names, "kit/watch published more than what changed", seen)
    finally:
        watch.terminate()
        watch.wait(timeout=DEADLINE)


def check(build, work):
    if work.exists():
        shutil.rmtree(work)
    work.mkdir(parents=True)
    new_game = TOP / "tools/new-game"
    refusals(new_game, build, work)

    game = work / "first-day"
    status, output = run([sys.executable, new_game, game, "First Day", "--build", build])
    expect(status == 0, "new-game failed", output)
    expect((game / "README.md").exists() and (game / "packaged/scripts/main.lua").exists(),
           "new-game left out its files")

    status, output = run([game / "kit/build"])
    expect(status == 0, "kit/build failed", output)
    status, output = run([game / "kit/serve", "start"])
    expect(status == 0, "kit/serve start failed", output)
    pid = int((game / "out/nginx/nginx.pid").read_text())
    try:
        first = play(game, "--fresh")
        expect(first["downloads"] == ["plist/dbStr.plist"],
               "the first run did not download just the update's texts", first["downloads"])
        for line in ("screen title", "start tapped 1", "node homePageLayer announced",
                     "title script 1, news: The first update of First Day"):
            expect(line in first["lines"], "the first run lacks %r" % line, first["lines"])
        expect(first["pictures"] == ["1-update.png", "2-title.png", "3-title-started.png"],
               "snapshots", first["pictures"])

        def change():
            (game / "update/pictures").mkdir(parents=True)
            (game / "update/scripts/game").mkdir(parents=True)
            for name, size in (("badge.png", 48), ("badge-hd.png", 96)):
                (game / "update/pictures" / name).write_bytes(png(size, size, (200, 40, 40, 255)))
            script = (game / "packaged/scripts/game/title.lua").read_text()
            expect("title script 1" in script, "the title script changed its log line")
            (game / "update/scripts/game/title.lua").write_text(
                script.replace("title script 1", "title script 2"))

        watch_until_published(game, change, {"pictures/badge-hd.png", "scripts/game/title.lcp"})
        second = play(game)
        expect(second["downloads"] == ["pictures/badge-hd.png", "scripts/game/title.lcp"],
               "the second run did not download exactly the changed picture and script",
               second["downloads"])
        expect("title script 2, news: The first update of First Day" in second["lines"],
               "the second run did not run the updated script", second["lines"])

        screen = play(game, "--screen", "title")
        expect("screen title" in screen["lines"] and "title script 2, news: " in screen["lines"],
               "the screen alone", screen["lines"])
        expect(screen["pictures"] == ["1-screen.png", "2-screen-started.png"], "snapshots",
               screen["pictures"])
    finally:
        status, output = run([game / "kit/serve", "stop"])
    expect(status == 0 and "stopped" in output, "kit/serve stop", output)
    expect(not Path("/proc/%d" % pid).exists(), "nginx (pid %d) still runs" % pid)


def main():
    global TOP
    TOP = Path(sys.argv[1]).resolve()
    try:
        check(Path(sys.argv[2]).resolve(), Path(sys.argv[3]).resolve())
    except Failed as problem:
        print("FAILED: %s" % problem)
        return 1
    print("the new game was made, played, updated by one picture and one script, and played again")
    return 0


if __name__ == "__main__":
    sys.exit(main())
