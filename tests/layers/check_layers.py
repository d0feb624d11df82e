#!/usr/bin/env python3
"""Proves that the build keeps the layers apart: a file of a layer that includes what it may not fails to compile.

For each layer a probe file is compiled with exactly the command that the build uses for one of the layer's real
files (from compile_commands.json), once with what the layer may include, which must compile, and once for each
include it may not use, which must fail because the header is not found. The compiler is run with -fsyntax-only.

Headers in the system's own folders (<SDL2/SDL.h>, <fontconfig/fontconfig.h>, <windows.h>) are found by any
compile command, so no include root can hide them; for those the sources of the layers above the kit are read
instead, and any line that includes them is a failure.
"""
import argparse
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

# layer: (a real file whose compile command the probe borrows, includes that must compile, includes that must not)
LAYERS = {
    "engine": ("engine/Sudoku.cpp",
               ['"engine/Sudoku.h"'],
               ['<SDL.h>', '"platform/graphics.h"', '"screens/BoardEditor.h"', '"shell/MainMenu.h"']),
    "platform": ("platform/Canvas.cpp",
                 ['"platform/graphics.h"', '"platform/internal.h"', '<SDL.h>', '<SDL_ttf.h>'],
                 ['"engine/Sudoku.h"', '"screens/BoardEditor.h"', '"shell/MainMenu.h"']),
    "screens": ("screens/TextPage.cpp",
                ['"engine/Sudoku.h"', '"platform/graphics.h"', '"screens/BoardEditor.h"'],
                ['<SDL.h>', '<SDL_image.h>', '<SDL_ttf.h>', '"platform/internal.h"', '"platform/headless.h"',
                 '"shell/MainMenu.h"']),
    "shell": ("shell/MainMenu.cpp",
              ['"engine/Sudoku.h"', '"platform/graphics.h"', '"platform/ErrorBox.h"', '"platform/ProgramFolder.h"',
               '"screens/BoardEditor.h"', '"shell/MainMenu.h"'],
              ['<SDL.h>', '<SDL_image.h>', '<SDL_ttf.h>', '"platform/internal.h"', '"platform/headless.h"']),
}

# Reachable through the system folders whatever the include roots say: only the kit may name them.
SYSTEM_ONLY_IN_KIT = re.compile(r'^\s*#\s*include\s*[<"](SDL2?/|SDL[_.]|fontconfig/|windows\.h)', re.IGNORECASE)


def command_of(entries, source_root, relative):
    wanted = os.path.realpath(os.path.join(source_root, relative))
    for entry in entries:
        path = os.path.join(entry["directory"], entry["file"])
        if os.path.realpath(path) == wanted:
            args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
            return entry["directory"], args, entry["file"]
    sys.exit(f"layers: {relative} is not in compile_commands.json; is the build configured?")


def probe_args(args, source_file, probe):
    """The real command with the probe for the source and no object file written."""
    out, skip = [], False
    for a in args:
        if skip:
            skip = False
            continue
        if a == "-o":
            skip = True
            continue
        if a == "-c":
            continue
        out.append(probe if a == source_file else a)
    return out + ["-fsyntax-only"]


def compile_probe(directory, args, source_file, includes, work):
    probe = os.path.join(work, "probe.cpp")
    with open(probe, "w", encoding="utf-8") as f:
        f.write("".join(f"#include {i}\n" for i in includes))
    run = subprocess.run(probe_args(args, source_file, probe), cwd=directory, capture_output=True, text=True)
    return run.returncode, run.stdout + run.stderr


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, help="the build folder, with compile_commands.json")
    parser.add_argument("--source", required=True, help="the project folder")
    opts = parser.parse_args()
    with open(os.path.join(opts.build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)

    failures = []
    with tempfile.TemporaryDirectory(prefix="kelvora-layers-") as work:
        for layer, (real_file, allowed, forbidden) in LAYERS.items():
            directory, args, source_file = command_of(entries, opts.source, real_file)
            status, output = compile_probe(directory, args, source_file, allowed, work)
            if status != 0:
                failures.append(f"{layer}: what it may include does not compile:\n{output}")
            for include in forbidden:
                status, output = compile_probe(directory, args, source_file, [include], work)
                header = include.strip('<>"')
                if status == 0:
                    failures.append(f"{layer}: #include {include} compiles, but the layer may not use it")
                elif not re.search(re.escape(header) + r".*(No such file|not found)", output):
                    failures.append(f"{layer}: #include {include} fails for another reason than a missing header:\n"
                                    + output)
                else:
                    print(f"{layer}: #include {include} fails to compile, as it should")

    for layer in ("engine", "screens", "shell"):
        for folder, _, files in os.walk(os.path.join(opts.source, layer)):
            for name in files:
                path = os.path.join(folder, name)
                try:
                    with open(path, encoding="utf-8") as f:
                        lines = f.readlines()
                except (UnicodeDecodeError, OSError):
                    continue
                for number, text in enumerate(lines, 1):
                    if SYSTEM_ONLY_IN_KIT.match(text):
                        failures.append(f"{os.path.relpath(path, opts.source)}:{number}: {text.strip()}: "
                                        "only the drawing kit (platform/) may include it")

    for failure in failures:
        print("FAIL " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
