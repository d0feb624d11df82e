# The Windows build in a Wine desktop of 1280 x 720, smaller than the framed window: the game shows its window
# smaller, with the caption bar and the whole window inside the work area, and maps clicks back to the window image.
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

from xharness import Failure, Xvfb, wait_until

DESKTOP = "1280x720"
# The menu's "退出游戏" click box (410-570 x 490-540 of the window image): a click just inside its top edge ends the
# game only where window positions are mapped back to the image, since unmapped it would lie above the box.
QUIT_BOX = (410, 490, 570, 540)


def windows_path(path, env):
    return subprocess.run(["winepath", "-w", path], env=env, capture_output=True, text=True, check=True).stdout.strip()


def in_desktop(runner, env, name, program, *args, **kw):
    """Starts `program` inside the Wine desktop `name` (made on first use) and returns the process."""
    return subprocess.Popen([runner, "explorer", f"/desktop={name},{DESKTOP}", windows_path(program, env), *args],
                            env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            **kw)


def probe(runner, env, name, probe_exe, work):
    out = os.path.join(work, "probe.txt")
    if os.path.exists(out):
        os.remove(out)
    in_desktop(runner, env, name, probe_exe, windows_path(out, env)).wait(60)
    wait_until("the probe's report", lambda: os.path.exists(out) and os.path.getsize(out) > 0, 30)
    report = {}
    with open(out) as f:
        for line in f:
            key, *values = line.split()
            report[key] = [int(v) for v in values]
    return report


def inside(rect, area):
    return rect[0] >= area[0] and rect[1] >= area[1] and rect[2] <= area[2] and rect[3] <= area[3]


def main():
    parser = argparse.ArgumentParser(description="Checks the Windows game's window in a small Wine desktop.")
    parser.add_argument("--game", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--shots", required=True)
    parser.add_argument("--runner", required=True, help="the program that runs Windows programs (Wine)")
    parser.add_argument("--probe", required=True, help="window_probe.exe")
    args = parser.parse_args()
    shots = os.path.join(os.path.abspath(args.shots), "window-fit")
    shutil.rmtree(shots, ignore_errors=True)
    os.makedirs(shots)
    xvfb = Xvfb(os.path.join(shots, "xvfb.log"))
    work = tempfile.mkdtemp(prefix="kelvora-e2e-fit-")
    env = dict(xvfb.env)
    name = f"kelvora-fit-{os.getpid()}"
    game = None
    try:
        shutil.copytree(args.source, os.path.join(work, "Source"))
        game = in_desktop(args.runner, env, name, os.path.abspath(args.game), cwd=work, start_new_session=True)
        report = probe(args.runner, env, name, os.path.abspath(args.probe), work)
        print(f"in a {DESKTOP} desktop: {report}", flush=True)
        if "none" in report:
            raise Failure("the game's window did not show")
        if report["awareness"] != [2]:  # DPI_AWARENESS_PER_MONITOR_AWARE: the manifest was read
            raise Failure(f"the window is not aware of each monitor's DPI: awareness {report['awareness']}")
        work_area = report["work"]
        for part in ("caption", "window"):
            if not inside(report[part], work_area):
                raise Failure(f"the {part} {report[part]} is not inside the work area {work_area}")
        x, y, w, h = report["client"]
        if not (w < 1000 and h < 720 and abs(w / 1000 - h / 720) < 0.01):
            raise Failure(f"the drawing area is {w} x {h}, not the 1000 x 720 image made smaller to fit")

        # A click just inside the top edge of "退出游戏", in window pixels: the game ends.
        click_y = next(py for py in range(h) if py * 720 // h >= QUIT_BOX[1] + 1)
        click_x = (QUIT_BOX[0] + QUIT_BOX[2]) // 2 * w // 1000
        if click_y >= QUIT_BOX[1]:
            raise Failure(f"the drawing area is too large for the check: {click_y}")
        time.sleep(1)  # the menu's first frames
        xvfb.xdotool("mousemove", x + click_x, y + click_y, "click", "1")
        wait_until("the game to end after the click on 退出游戏",
                   lambda: "none" in probe(args.runner, env, name, os.path.abspath(args.probe), work), 60)
        print(f"a click at ({click_x}, {click_y}) of the window ended the game through 退出游戏", flush=True)
    except Exception as e:
        print(f"window fit check FAILED: {e}", flush=True)
        return 1
    finally:
        subprocess.run(["wineserver", "-k"], env=env, check=False)
        if game is not None:
            game.wait(30)
        xvfb.close()
        shutil.rmtree(work, ignore_errors=True)
    shutil.rmtree(shots, ignore_errors=True)
    print("window fit check: passed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
