# A private Xvfb server for the end-to-end tests, with its windows, its keyboard and waiting with a time limit.
import ctypes
import os
import select
import signal
import subprocess
import time

from Xlib import X, XK, display as xdisplay
from Xlib.ext import xtest


class Failure(AssertionError):
    pass


def die_with_parent():
    """Runs in each child before exec: the kernel kills it when this script dies, even by SIGKILL (a ctest
    timeout), so that no Xvfb or game outlives a run."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def wait_until(what, poll, timeout, interval=0.05):
    """Calls poll() until it returns something truthy; fails naming `what` after `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = poll()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout:g} s waiting for {what}")
        time.sleep(interval)


class Xvfb:
    """A private X server on a free display; the screen is larger than the window so that no edge cuts it."""

    def __init__(self, log_path, screen="1280x1024x24"):
        self.log = open(log_path, "wb")
        rd, wr = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(wr), "-screen", "0", screen, "-nolisten", "tcp", "-noreset"],
            pass_fds=(wr,), stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log, preexec_fn=die_with_parent)
        os.close(wr)
        number = b""
        deadline = time.monotonic() + 30
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or self.proc.poll() is not None:
                os.close(rd)
                self.close()
                raise Failure(f"Xvfb did not start (log: {log_path})")
            if select.select([rd], [], [], left)[0]:
                chunk = os.read(rd, 32)
                if not chunk:
                    continue
                number += chunk
        os.close(rd)
        self.name = ":" + number.decode().strip()
        self.dpy = xdisplay.Display(self.name)
        self.root = self.dpy.screen().root
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XAUTHORITY")}
        self.env["DISPLAY"] = self.name

    def close(self):
        if getattr(self, "dpy", None) is not None:
            try:
                self.dpy.close()
            except Exception:
                pass
            self.dpy = None
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait(10)
        self.log.close()

    # --- windows -------------------------------------------------------------------------------------------------
    def _name_of(self, win):
        try:
            net = win.get_full_property(self.dpy.intern_atom("_NET_WM_NAME"), self.dpy.intern_atom("UTF8_STRING"))
            if net is not None and net.value:
                value = net.value
                return value.decode("utf-8", "replace") if isinstance(value, bytes) else str(value)
            name = win.get_wm_name()
            return name.decode("latin-1") if isinstance(name, bytes) else name
        except Exception:  # the window may vanish while we look
            return None

    def windows_named(self, caption, viewable=True):
        found, stack = [], [self.root]
        while stack:
            win = stack.pop()
            try:
                children = win.query_tree().children
            except Exception:
                continue
            for child in children:
                stack.append(child)
                if self._name_of(child) == caption:
                    try:
                        if not viewable or child.get_attributes().map_state == X.IsViewable:
                            found.append(child)
                    except Exception:
                        pass
        return found

    # --- input ---------------------------------------------------------------------------------------------------
    def xdotool(self, *args):
        res = subprocess.run(["xdotool", *map(str, args)], env=self.env, timeout=15,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if res.returncode != 0:
            raise Failure(f"xdotool {' '.join(map(str, args))}: {res.stderr.decode(errors='replace').strip()}")
        return res.stdout.decode()

    def modifier_of(self, keysym_name):
        code = self.dpy.keysym_to_keycode(XK.string_to_keysym(keysym_name))
        for index, codes in enumerate(self.dpy.get_modifier_mapping()):
            if code in codes:
                return 1 << index
        raise Failure(f"{keysym_name} is on no modifier")

    def num_lock_on(self):
        return bool(self.root.query_pointer().mask & self.modifier_of("Num_Lock"))

    def tap_keycode(self, code):
        xtest.fake_input(self.dpy, X.KeyPress, code)
        xtest.fake_input(self.dpy, X.KeyRelease, code)
        self.dpy.sync()

    def keypad(self, digit):
        """Types a keypad digit with Num Lock on, as a person would. xdotool is not used here: for a keypad keysym
        it presses Num_Lock itself around the key and can leave the lock the other way round."""
        if not self.num_lock_on():
            self.tap_keycode(self.dpy.keysym_to_keycode(XK.string_to_keysym("Num_Lock")))
            wait_until("Num Lock to turn on", self.num_lock_on, 5)
        self.tap_keycode(self.dpy.keysym_to_keycode(XK.string_to_keysym(f"KP_{digit}")))
