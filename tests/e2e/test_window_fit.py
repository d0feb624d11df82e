# The game on a screen smaller than its framed window (1280 x 720): on Linux under a window manager with a top panel,
# and as a Windows program in a Wine desktop. The window is shown smaller, its caption bar and the whole window lie
# inside the work area, and a click is mapped back to the window image.
import os
import shutil
import subprocess
import sys
import tempfile
import time

from xharness import Failure, Xvfb, die_with_parent, e2e_arguments, fresh_folder, wait_until

SCREEN = (1280, 720)
PANEL = 30  # the Linux case's top panel, as the window manager's margin
# The menu's "退出游戏" click box (410-570 x 490-540 of the window image): a click just inside its top edge ends the
# game only where window positions are mapped back to the image, since unmapped it would lie above the box.
QUIT_BOX = (410, 490, 570, 540)
OPENBOX_RC = f"""<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc"><margins><top>{PANEL}</top></margins></openbox_config>
"""


def check_fit(window, caption, client, work):
    """window, caption, work: (left, top, right, bottom); client: (x, y, width, height), all in screen pixels."""
    for name, rect in (("caption bar", caption), ("window", window)):
        if not (rect[0] >= work[0] and rect[1] >= work[1] and rect[2] <= work[2] and rect[3] <= work[3]):
            raise Failure(f"the {name} {rect} is not inside the work area {work}")
    w, h = client[2:]
    if not (w < 1000 and h < 720 and abs(w / 1000 - h / 720) < 0.01):
        raise Failure(f"the drawing area is {w} x {h}, not the 1000 x 720 image made smaller to fit")


def quit_click(client):
    """A point of the screen just inside the top edge of 退出游戏, as the drawing area shows it."""
    x, y, w, h = client
    click_y = next(py for py in range(h) if py * 720 // h >= QUIT_BOX[1] + 1)
    if click_y >= QUIT_BOX[1]:
        raise Failure(f"the drawing area {w} x {h} is too large for this check")
    return x + (QUIT_BOX[0] + QUIT_BOX[2]) // 2 * w // 1000, y + click_y


# --- Linux: openbox in Xvfb ---------------------------------------------------------------------------------------
def on_linux(args, xvfb, work):
    rc = os.path.join(work, "openbox-rc.xml")
    with open(rc, "w") as f:
        f.write(OPENBOX_RC)
    wm = subprocess.Popen(["openbox", "--config-file", rc], env=xvfb.env, stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=die_with_parent)
    game = None
    try:
        dpy, root = xvfb.dpy, xvfb.root
        atom = dpy.intern_atom
        wait_until("openbox", lambda: root.get_full_property(atom("_NET_SUPPORTING_WM_CHECK"), 0), 20)
        shutil.copytree(args.source, os.path.join(work, "Source"))
        game = subprocess.Popen([args.game], cwd=work, env=xvfb.env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=die_with_parent)
        win = wait_until("the game's window", lambda: (xvfb.windows_named("Kelvora") or [None])[0], 30)
        seen = {}

        def fitted():
            extents = win.get_full_property(atom("_NET_FRAME_EXTENTS"), 0)
            area = root.get_full_property(atom("_NET_WORKAREA"), 0)
            if not extents or not area:
                return False
            left, right, top, bottom = extents.value[:4]
            ax, ay, aw, ah = area.value[:4]
            pos = root.translate_coords(win, 0, 0)
            geo = win.get_geometry()
            client = (pos.x, pos.y, geo.width, geo.height)
            seen.update(client=client, frame=(left, right, top, bottom), work=(ax, ay, ax + aw, ay + ah))
            window = (pos.x - left, pos.y - top, pos.x + geo.width + right, pos.y + geo.height + bottom)
            check_fit(window, (window[0], window[1], window[2], pos.y), client, seen["work"])
            return True
        try:
            wait_until("the window to fit the work area", lambda: _quiet(fitted), 15)
        finally:
            print(f"under openbox on a {SCREEN[0]} x {SCREEN[1]} screen with a {PANEL} pixel panel: {seen}", flush=True)
        fitted()  # says what is wrong, where the wait ran out
        time.sleep(1)
        xvfb.xdotool("mousemove", *quit_click(seen["client"]), "click", "1")
        status = game.wait(30)
        if status != 0:
            raise Failure(f"the game ended with status {status} after the click on 退出游戏")
    finally:
        for proc in (game, wm):
            if proc is not None and proc.poll() is None:
                proc.kill()
                proc.wait(10)


def _quiet(check):
    try:
        return check()
    except Failure:
        return False


# --- Windows: a Wine desktop ---------------------------------------------------------------------------------------
def windows_path(path, env):
    return subprocess.run(["winepath", "-w", path], env=env, capture_output=True, text=True, check=True,
                          timeout=120).stdout.strip()


def in_desktop(runner, env, name, program, *args, **kw):
    """Starts `program` inside the Wine desktop `name` (made on first use) and returns the process."""
    return subprocess.Popen([runner, "explorer", f"/desktop={name},{SCREEN[0]}x{SCREEN[1]}",
                             windows_path(program, env), *args], env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kw)


def probe(args, env, name, work, wait):
    """What window_probe.exe reports from inside the desktop: {"window": [l, t, r, b], ...}, or {"none": []} when the
    game's window does not show within `wait` seconds."""
    out = os.path.join(work, "probe.txt")
    if os.path.exists(out):
        os.remove(out)
    # A second start in a desktop that exists may come back before the program has run: the report is waited for.
    in_desktop(args.runner, env, name, os.path.abspath(args.probe), windows_path(out, env), str(wait)).wait(120)
    wait_until("the probe's report", lambda: os.path.exists(out) and os.path.getsize(out) > 0, wait + 60)
    report = {}
    with open(out) as f:
        for line in f:
            key, *values = line.split()
            report[key] = [int(v) for v in values]
    return report


def on_wine(args, xvfb, work):
    env = dict(xvfb.env)
    name = f"kelvora-fit-{os.getpid()}"
    game = None
    try:
        shutil.copytree(args.source, os.path.join(work, "Source"))
        game = in_desktop(args.runner, env, name, os.path.abspath(args.game), cwd=work, start_new_session=True)
        # The probe joins the desktop only once it stands and shows the game: a second start while the first one is
        # still making the desktop can hang under load.
        wait_until("the game's window in the Wine desktop", lambda: xvfb.windows_named("Kelvora"), 120)
        report = probe(args, env, name, work, 30)
        print(f"in a {SCREEN[0]} x {SCREEN[1]} Wine desktop: {report}", flush=True)
        if "none" in report:
            raise Failure("the game's window did not show")
        if report["awareness"] != [2]:  # DPI_AWARENESS_PER_MONITOR_AWARE: the manifest was read
            raise Failure(f"the window is not aware of each monitor's DPI: awareness {report['awareness']}")
        check_fit(report["window"], report["caption"], report["client"], report["work"])
        time.sleep(1)  # the menu's first frames
        xvfb.xdotool("mousemove", *quit_click(report["client"]), "click", "1")
        wait_until("the game to end after the click on 退出游戏", lambda: "none" in probe(args, env, name, work, 0), 60)
    finally:
        subprocess.run(["wineserver", "-k"], env=env, check=False)
        if game is not None:
            game.wait(30)


def main():
    args = e2e_arguments("Checks the game's window on a screen smaller than it.",
                         lambda p: p.add_argument("--probe", help="window_probe.exe, for the Windows build"))
    shots = fresh_folder(args.shots, "window-fit")
    xvfb = Xvfb(os.path.join(shots, "xvfb.log"), screen=f"{SCREEN[0]}x{SCREEN[1]}x24")
    work = tempfile.mkdtemp(prefix="kelvora-e2e-fit-")
    try:
        (on_wine if args.runner else on_linux)(args, xvfb, work)
    except Exception as e:
        print(f"window fit check FAILED: {e}", flush=True)
        return 1
    finally:
        xvfb.close()
        shutil.rmtree(work, ignore_errors=True)
    shutil.rmtree(shots, ignore_errors=True)
    print("window fit check: passed (a click on 退出游戏, mapped back to the image, ended the game)", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
