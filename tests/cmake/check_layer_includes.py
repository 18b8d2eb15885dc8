#!/usr/bin/env python3
"""The layer check (cmake/CheckLayerIncludes.cmake) run on a small tree of its own: each row is one
file of an engine_base layer with one include, and what the check must say of it."""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake",
                     "CheckLayerIncludes.cmake")

# The tree beside the layer's file: headers the includes below may find.
TREE = ["engine/base/Ref.h", "engine/nodes/Node.h", "src/update/FileCheck.h", "tests/support/X.h"]

# (lines of engine/base/Probe.h, the fault the check must print, or None when it must pass)
CASES = [
    (['#include "engine/base/Ref.h"'], None),
    (['#include "Ref.h"'], None),
    (['#include <vector>', '#include "nlohmann/json.hpp"'], None),
    (['#include "engine/nodes/Node.h"'],
     'engine/base/Probe.h:1: #include "engine/nodes/Node.h" (engine/nodes is not below engine_base)'),
    (['#include <engine/nodes/Node.h>'],
     'engine/base/Probe.h:1: #include <engine/nodes/Node.h> (engine/nodes is not below engine_base)'),
    (['#include "../nodes/Node.h"'],
     'engine/base/Probe.h:1: #include "../nodes/Node.h" (engine/nodes is not below engine_base)'),
    (['#include "update/FileCheck.h"'],
     'engine/base/Probe.h:1: #include "update/FileCheck.h" (src/update is not below engine_base)'),
    (['#include "src/update/FileCheck.h"'],
     'engine/base/Probe.h:1: #include "src/update/FileCheck.h" (src/update is not below engine_base)'),
    (['  #  include <tests/support/X.h>'],
     'engine/base/Probe.h:1: #  include <tests/support/X.h> (tests/support is not below engine_base)'),
    # Line numbers hold over the characters that CMake's lists treat specially.
    (['int a[2] = {1, 2}; // \\', 'char b = \';\';', '', '#include "engine/nodes/Node.h"'],
     'engine/base/Probe.h:4: #include "engine/nodes/Node.h" (engine/nodes is not below engine_base)'),
]


def run_check(top, lines, below=""):
    probe = os.path.join(top, "engine/base/Probe.h")
    with open(probe, "w") as out:
        out.write("\n".join(lines) + "\n")
    done = subprocess.run(["cmake", "-DLAYER=engine_base", "-DREACH=engine/base", "-DFILES=" + probe,
                           "-DBELOW=" + below, "-DTOP=" + top, "-DSTAMP=" + os.path.join(top, "stamp"),
                           "-P", CHECK], capture_output=True, text=True)
    return done.returncode, " ".join(done.stderr.split())


def main():
    failures = []
    with tempfile.TemporaryDirectory() as top:
        for name in TREE:
            os.makedirs(os.path.join(top, os.path.dirname(name)), exist_ok=True)
            open(os.path.join(top, name), "w").close()
        for lines, fault in CASES:
            status, said = run_check(top, lines)
            if fault is None and status != 0:
                failures.append("%r: refused: %s" % (lines, said))
            elif fault is not None and (status == 0 or " ".join(fault.split()) not in said):
                failures.append("%r: expected %r, got status %d: %s" % (lines, fault, status, said))
        # A layer named as a floor and never included from is a fault too.
        status, said = run_check(top, ['#include "engine/base/Ref.h"'], "engine_nodes=engine/nodes")
        expected = "engine_base stands on engine_nodes but includes nothing from it"
        if status == 0 or expected not in said:
            failures.append("unused floor: expected %r, got status %d: %s" % (expected, status, said))
    for failure in failures:
        print("FAIL", failure)
    print("%d of %d cases as expected" % (len(CASES) + 1 - len(failures), len(CASES) + 1))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
