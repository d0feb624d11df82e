# Drives the built game in a private Xvfb server: starts it, finds its window, sends real input, takes screenshots.
import argparse
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

from Xlib import X
from Xlib.protocol import event as xevent

from pictures import Shot, save_png
from xserver import Failure, Xvfb, die_with_parent, wait_until  # noqa: F401 (the tests take them from here too)

WIDTH, HEIGHT = 1000, 720
CAPTION = "Kelvora"


def e2e_arguments(description, parser_setup=None):
    """The arguments of every end-to-end script, paths made absolute; `parser_setup` adds a script's own."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--game", required=True, help="the built kelvora executable")
    parser.add_argument("--source", required=True, help="the Source/ folder to copy next to it")
    parser.add_argument("--shots", required=True, help="where the screenshots and logs of failed runs are kept")
    parser.add_argument("--runner", help="a program that runs the game, e.g. Wine for the Windows build")
    if parser_setup:
        parser_setup(parser)
    args = parser.parse_args()
    args.game, args.source, args.shots = map(os.path.abspath, (args.game, args.source, args.shots))
    return args


def fresh_folder(parent, name):
    """An empty folder `name` below `parent`, for one script's screenshots and logs."""
    folder = os.path.join(parent, name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    return folder


class Player:
    """What a test does with the game whatever runs it: screenshots kept and waited for, and drags. A subclass gives
    shot(), press(), move(), release() and check_running(), and keeps its screenshots in shots_dir."""

    def keep(self, shot, label):
        """Stores a screenshot of this run; the folder is deleted when the run passes."""
        self.shot_count += 1
        label = re.sub(r"[^A-Za-z0-9]+", "-", label).strip("-")[:48]
        save_png(os.path.join(self.shots_dir, f"{self.shot_count:02d}-{label}.png"), shot)

    def wait_screen(self, what, check, timeout=30):
        """Takes screenshots until check(shot) passes; keeps the last one either way."""
        last = {}

        def poll():
            self.check_running(what)
            last["shot"] = shot = self.shot()
            try:
                return check(shot) or None
            except Failure as why:
                last["why"] = why
                return None
        try:
            wait_until(what, poll, timeout)
        except Failure as timeout_failure:
            if "shot" in last:
                self.keep(last["shot"], "FAILED-" + what)
            why = last.get("why")
            raise Failure(f"{timeout_failure}" + (f": {why}" if why else "")) from None
        self.keep(last["shot"], what)
        return last["shot"]

    def drag(self, start, end, steps=6, button=1):
        """Presses at start, moves in a few steps to end; the caller releases (so it can look at the drag)."""
        self.press(*start, button=button)
        for i in range(1, steps + 1):
            self.move(start[0] + (end[0] - start[0]) * i // steps, start[1] + (end[1] - start[1]) * i // steps)


class Game(Player):
    """The game process in a working folder with a copy of Source/, its window and its screenshots."""

    def __init__(self, exe, source_dir, xvfb, shots_dir, copy_source=True, workdir=None, label="game",
                 path_first=None, runner=None):
        self.x = xvfb
        # A program that runs the game (Wine for the Windows build), or None; a path is taken from here, since the
        # game starts in its own working folder.
        self.runner = os.path.abspath(runner) if runner and os.sep in runner else runner
        self.shots_dir = shots_dir
        self.shot_count = 0
        self.workdir = workdir or tempfile.mkdtemp(prefix="kelvora-e2e-")
        self.own_workdir = workdir is None
        if copy_source:
            shutil.copytree(source_dir, os.path.join(self.workdir, "Source"))
        self.out_path = os.path.join(shots_dir, f"{label}-stdout.txt")
        self.err_path = os.path.join(shots_dir, f"{label}-stderr.txt")
        self.win = None
        self.origin = (0, 0)
        self.started = time.monotonic()
        env = dict(xvfb.env)
        if path_first:  # a folder of stand-ins for programs that the game starts (a browser)
            env["PATH"] = path_first + os.pathsep + env.get("PATH", "/usr/bin:/bin")
        with open(self.out_path, "wb") as out, open(self.err_path, "wb") as err:
            self.proc = subprocess.Popen(([self.runner] if runner else []) + [exe], cwd=self.workdir, env=env, stdin=subprocess.DEVNULL,
                                         stdout=out, stderr=err, start_new_session=True,
                                         preexec_fn=die_with_parent)

    # --- the window ----------------------------------------------------------------------------------------------
    def find_window(self, timeout=60):
        def poll():
            if self.proc.poll() is not None:
                raise Failure(f"the game ended with status {self.proc.returncode} before its window showed:\n"
                              + self.stderr())
            wins = self.x.windows_named(CAPTION)
            return wins[0] if wins else None
        self.win = wait_until(f'a viewable window named "{CAPTION}"', poll, timeout)
        geo = self.win.get_geometry()
        if (geo.width, geo.height) != (WIDTH, HEIGHT):
            raise Failure(f"window drawing area is {geo.width} x {geo.height}, not {WIDTH} x {HEIGHT}")
        hints = self.win.get_wm_normal_hints()  # a fixed size: the least and the greatest size are the same
        sizes = None if hints is None else (hints.min_width, hints.min_height, hints.max_width, hints.max_height)
        if sizes != (WIDTH, HEIGHT) * 2:
            raise Failure(f"the window can be resized (size hints {hints})")
        pos = self.x.root.translate_coords(self.win, 0, 0)
        self.origin = (pos.x, pos.y)
        screen = self.x.dpy.screen()
        if pos.x < 0 or pos.y < 0 or pos.x + WIDTH > screen.width_in_pixels or pos.y + HEIGHT > screen.height_in_pixels:
            raise Failure(f"the window at {self.origin} does not lie wholly on the screen")
        return self.win

    def check_running(self, what):
        if self.proc.poll() is not None:
            raise Failure(f"the game ended with status {self.proc.returncode} while waiting for {what}")

    def shot(self, rect=(0, 0, WIDTH, HEIGHT)):
        """The window's drawing area as the screen shows it, or the part `rect` of it (as its own picture)."""
        x, y, w, h = rect
        img = self.x.root.get_image(self.origin[0] + x, self.origin[1] + y, w, h, X.ZPixmap, 0xFFFFFFFF)
        return Shot.from_zpixmap(w, h, img.data, self.x.dpy.display.info.image_byte_order)

    # --- input, in window coordinates ----------------------------------------------------------------------------
    def _abs(self, x, y):
        return self.origin[0] + x, self.origin[1] + y

    def move(self, x, y):
        self.x.xdotool("mousemove", *self._abs(x, y))

    def click(self, x, y, button=1):
        self.x.xdotool("mousemove", *self._abs(x, y), "click", button)

    def press(self, x, y, button=1):
        self.x.xdotool("mousemove", *self._abs(x, y), "mousedown", button)

    def release(self, x, y, button=1):
        self.x.xdotool("mousemove", *self._abs(x, y), "mouseup", button)

    def focus(self):
        self.win.set_input_focus(X.RevertToParent, X.CurrentTime)
        self.x.dpy.sync()

    def key(self, name):
        self.x.xdotool("key", name)

    def keypad(self, digit):
        self.x.keypad(digit)

    def browser_calls(self):
        """The arguments of each start of the stand-in browser (test_play.py puts it first on the game's PATH), or
        None before the first: it writes the number of its arguments and then each of them on a line."""
        path = os.path.join(self.shots_dir, "bin", "opened.txt")
        if not os.path.exists(path):
            return None
        lines, calls = open(path).read().splitlines(), []
        while lines:
            count = int(lines.pop(0))
            calls.append(lines[:count])
            lines = lines[count:]
        return calls

    def close_window(self):
        """What a window manager does on the close button: WM_DELETE_WINDOW through WM_PROTOCOLS."""
        dpy = self.x.dpy
        protocols = dpy.intern_atom("WM_PROTOCOLS")
        delete = dpy.intern_atom("WM_DELETE_WINDOW")
        msg = xevent.ClientMessage(window=self.win, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        self.win.send_event(msg, event_mask=0)
        dpy.sync()

    # --- the process ---------------------------------------------------------------------------------------------
    def wait_exit(self, timeout=20):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"the game did not end within {timeout} s") from None

    def stderr(self):
        with open(self.err_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def proc_stat(self):
        """(user + system CPU seconds, peak resident set in KiB) of the running game."""
        with open(f"/proc/{self.proc.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        ticks = int(fields[11]) + int(fields[12])
        hwm = 0
        with open(f"/proc/{self.proc.pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    hwm = int(line.split()[1])
        return ticks / os.sysconf("SC_CLK_TCK"), hwm

    def stop(self):
        if self.proc.poll() is None:
            try:
                os.killpg(self.proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.proc.wait(10)
        if self.runner:
            # Wine's server and helpers outlive the game for a moment; the next start must find none, or its
            # windows would go to this run's X server.
            try:
                subprocess.run(["wineserver", "-w"], timeout=30, check=False)
            except subprocess.TimeoutExpired:
                subprocess.run(["wineserver", "-k"], check=False)
        if self.own_workdir:
            shutil.rmtree(self.workdir, ignore_errors=True)
