# Starts the game with one file of Source/ a byte short: status 1, a message naming the file's full path, no window.
import os
import re
import shutil
import sys
import tempfile
import traceback

from Xlib import X

from xharness import Failure, Game, Xvfb, e2e_arguments, fresh_folder

# The first file that start-up checks and the last one, so that a check that stops early or late shows.
SHORTENED = ["ext1.qel", "love.qel"]


def mapped_windows(xvfb):
    """Windows mapped on the screen since the last call (the root reports every child it maps)."""
    names = []
    xvfb.dpy.sync()
    while xvfb.dpy.pending_events():
        ev = xvfb.dpy.next_event()
        if ev.type == X.MapNotify:
            names.append(ev.window.id)
    return names


def one_case(args, xvfb, shots, name):
    work = tempfile.mkdtemp(prefix="kelvora-e2e-broken-")
    try:
        shutil.copytree(args.source, os.path.join(work, "Source"))
        path = os.path.join(work, "Source", name)
        size = os.path.getsize(path)
        with open(path, "r+b") as f:
            f.truncate(size - 1)
        mapped_windows(xvfb)
        game = Game(args.game, args.source, xvfb, shots, copy_source=False, workdir=work,
                    label=name.replace(".", "-"), runner=args.runner)
        try:
            status = game.wait_exit(60)
        finally:
            game.stop()
        message = game.stderr()
        if status != 1:
            raise Failure(f"{name} a byte short: status {status}, not 1; standard error:\n{message}")
        # The file by its full path: the working folder's on Linux; under Wine a Windows path of it.
        full = (re.escape(os.path.join(os.path.realpath(work), "Source", name)) if not args.runner
                else r"[A-Za-z]:\\.*\\Source\\" + re.escape(name))
        lines = [line for line in message.splitlines() if re.search(f"^kelvora: {full}: ", line)]
        if not lines:
            raise Failure(f"{name} a byte short: no message names {full}; standard error:\n{message}")
        if not (str(size) in lines[0] and str(size - 1) in lines[0]):
            raise Failure(f"{name} a byte short: the message does not give {size} and {size - 1}: {lines[0]}")
        shown = mapped_windows(xvfb)
        if shown:
            raise Failure(f"{name} a byte short: {len(shown)} windows were shown")
        print(f"{name} a byte short: status 1, {lines[0]!r}, no window", flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    args = e2e_arguments("Starts the built game with a file of Source/ a byte short.")
    shots = fresh_folder(args.shots, "broken-source")
    xvfb = Xvfb(os.path.join(shots, "xvfb.log"))
    ok = True
    try:
        # Any window mapped anywhere on the screen is reported to us as a MapNotify on the root.
        xvfb.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        xvfb.dpy.sync()
        for name in SHORTENED:
            try:
                one_case(args, xvfb, shots, name)
            except Exception:
                traceback.print_exc()
                ok = False
    finally:
        xvfb.close()
    if ok:
        shutil.rmtree(shots, ignore_errors=True)
    else:
        print(f"FAILED; the game's output is kept in {shots}", flush=True)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
