#!/usr/bin/env python3
"""Every C++ source that git tracks in the tree, as clang-format writes it with the tree's
.clang-format: names each file that differs.

Usage: check_formatting.py CLANG_FORMAT TOP"""
import subprocess
import sys


def main():
    clang_format, top = sys.argv[1], sys.argv[2]
    listed = subprocess.run(["git", "-C", top, "ls-files", "-z", "*.cpp", "*.h", "*.c"],
                            capture_output=True, check=True).stdout.split(b"\0")
    files = [name.decode() for name in listed if name and not name.startswith(b"fuzz/corpus/")]
    done = subprocess.run([clang_format, "--dry-run", "--Werror"] + files, cwd=top,
                          capture_output=True, text=True)
    faulty = sorted({line.split(":")[0] for line in done.stderr.splitlines() if ": error:" in line})
    for name in faulty:
        print("not formatted:", name)
    print("%d files, %d not formatted" % (len(files), len(faulty)))
    return 1 if faulty or done.returncode != 0 else 0


if __name__ == "__main__":
    sys.exit(main())
