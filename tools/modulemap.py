#!/usr/bin/env python3
"""Every module folder (a folder with a CMakeLists.txt) under base, net,
engine, client and testing is named, as `path/from/the/top/folder`, in its
top folder's README.md; every file and folder of tools in tools/README.md."""

import os
import sys

TOPS = ("base", "net", "engine", "client", "testing")


def missing(root):
    found = []
    for top in TOPS:
        text = open(os.path.join(root, top, "README.md"), encoding="utf-8").read()
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            relative = os.path.relpath(folder, os.path.join(root, top)).replace(os.sep, "/")
            if relative != "." and "CMakeLists.txt" in files and f"`{relative}`" not in text:
                found.append(f"{top}/README.md does not name `{relative}`")
    text = open(os.path.join(root, "tools", "README.md"), encoding="utf-8").read()
    for name in sorted(os.listdir(os.path.join(root, "tools"))):
        if name != "README.md" and f"`{name}`" not in text:
            found.append(f"tools/README.md does not name `{name}`")
    return found


def main(root):
    problems = missing(root)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")))
