#!/usr/bin/env python3
"""No program file includes a header of a higher floor: base includes only
base; net base and net; engine base, net and engine; client every floor but
testing. Tests and benchmarks (files under a `tests` or `bench` folder) may
include anything. `--self-test` checks the check on a small tree of its own."""

import os
import re
import sys
import tempfile

FLOORS = ("base", "net", "engine", "client", "testing")
SOURCES = (".c", ".cpp", ".h", ".hpp", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^/">]+)/')
EXEMPT = {"tests", "bench"}


def arrows_up(root):
    found = []
    for level, floor in enumerate(FLOORS[:-1]):
        for folder, dirs, files in os.walk(os.path.join(root, floor)):
            dirs[:] = sorted(d for d in dirs if d not in EXEMPT)
            for name in sorted(files):
                if not name.endswith(SOURCES):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        match = INCLUDE.match(line)
                        if match and match.group(1) in FLOORS[level + 1:]:
                            relative = os.path.relpath(path, root).replace(os.sep, "/")
                            found.append(f"{relative}:{number}: {floor} includes {match.group(1)}: {line.strip()}")
    return found


def self_test():
    cases = {  # file: whether it is an arrow up
        "base/rtl/a.cpp": ('#include "net/msg/msg.h"', True),
        "base/rtl/b.h": ("#include <engine/gr/gr.h>", True),
        "base/rtl/c.cpp": ('#include "base/rtl/str.h"', False),
        "net/filecli/d.cpp": ('  #  include "engine/event/event.h"', True),
        "net/filecli/e.cpp": ('#include "base/rtl/log.h"', False),
        "engine/present/f.cpp": ('#include "client/const/constcolor.h"', True),
        "engine/map/g.cpp": ('#include "net/filecli/dnbloat.h"', False),
        "engine/map/h.cpp": ('#include "testing/qvtest.h"', True),
        "client/ui/i.cpp": ('#include "testing/qvtest.h"', True),
        "client/ui/j.cpp": ('#include "engine/frame/frame.h"', False),
        "engine/map/tests/k_tests.cpp": ('#include "client/const/constchar.h"', False),
        "base/crypt/bench/l.cpp": ('#include "testing/qvtest.h"', False),
        "engine/map/m.txt": ('#include "client/const/constchar.h"', False),
    }
    with tempfile.TemporaryDirectory() as root:
        for relative, (line, _) in cases.items():
            os.makedirs(os.path.join(root, os.path.dirname(relative)), exist_ok=True)
            with open(os.path.join(root, relative), "w", encoding="utf-8") as out:
                out.write(f"// a file\n{line}\n")
        reported = {problem.split(":")[0] for problem in arrows_up(root)}
    wrong = [f"{relative}: {'missed' if up else 'reported'}" for relative, (_, up) in cases.items()
             if (relative in reported) != up]
    return wrong


def main(args):
    if args and args[0] == "--self-test":
        problems = self_test()
    else:
        problems = arrows_up(args[0] if args else os.path.join(os.path.dirname(__file__), ".."))
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
