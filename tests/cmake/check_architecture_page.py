#!/usr/bin/env python3
"""docs/architecture.md's table of layers against the layers the build declares: the same layers,
each with the same folders and the same layers it stands on.

Usage: check_architecture_page.py DECLARATIONS PAGE, where each line of DECLARATIONS is
"layer:below,below:folder,folder" as cmake/Layers.cmake records them."""
import re
import sys


def declared(path):
    layers = {}
    for line in open(path):
        name, below, folders = line.strip().split(":")
        layers[name] = (set(filter(None, folders.split(","))), set(filter(None, below.split(","))))
    return layers


def documented(path, names):
    # "files, script" names layers by what follows engine_ or shell_.
    by_short = {name.split("_", 1)[1]: name for name in names}
    layers = {}
    for line in open(path):
        row = re.match(r"^\| `((?:engine|shell)_\w+)` \| ([^|]*) \| ([^|]*) \|", line)
        if not row:
            continue
        name, folders, below = row.groups()
        folders = set(re.findall(r"`([^`]+)`", folders))
        below = below.strip()
        stands_on = set() if below == "—" else {
            by_short.get(short.strip(), "unknown layer '%s'" % short.strip())
            for short in below.split(",")}
        layers[name] = (folders, stands_on)
    return layers


def main():
    build = declared(sys.argv[1])
    page = documented(sys.argv[2], build)
    faults = []
    for name in sorted(set(build) | set(page)):
        if name not in page:
            faults.append("%s is declared but not on the page" % name)
        elif name not in build:
            faults.append("%s is on the page but not declared" % name)
        elif build[name] != page[name]:
            faults.append("%s: declared folders %s standing on %s; the page says %s standing on %s" % (
                name, sorted(build[name][0]), sorted(build[name][1]), sorted(page[name][0]),
                sorted(page[name][1])))
    for fault in faults:
        print("FAIL", fault)
    print("%d layers, %d faults" % (len(build), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
