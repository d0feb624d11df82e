# Installs the Windows package silently under Wine into a folder with Chinese characters and a space, starts the
# installed game through its Start-menu shortcut, then uninstalls it and checks that nothing of it is left.
import argparse
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
import layout as L  # noqa: E402
from xharness import Failure, Xvfb, wait_until  # noqa: E402

FOLDER = "C:\\游戏\\数独 Kelvora"
INSTALLED = ["kelvora.exe", "kelvora-sudoku.exe", "README.txt", "uninstall.exe", "Source/OFL.txt", "Source/qel.ttf",
             "Source/love.qel"] + [f"Source/ext{i}.qel" for i in range(1, 12)]


def wine(env, *args, timeout=120):
    return subprocess.run(["wine", *args], env=env, timeout=timeout, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT)


def settle(env):
    """Waits until every Wine process of the prefix has ended (NSIS's uninstaller runs on from a copy)."""
    subprocess.run(["wineserver", "-w"], env=env, timeout=120)


def main():
    parser = argparse.ArgumentParser(description="Checks the Windows installer under Wine.")
    parser.add_argument("--setup", required=True, help="the Kelvora-<version>-win64-setup.exe to check")
    parser.add_argument("--shots", required=True, help="where the X server's log is kept")
    args = parser.parse_args()
    os.makedirs(args.shots, exist_ok=True)
    xvfb = Xvfb(os.path.join(args.shots, "xvfb-installer.log"))
    env = dict(xvfb.env)
    prefix = env.get("WINEPREFIX", os.path.expanduser("~/.wine"))
    drive_c = os.path.join(prefix, "drive_c")
    folder = os.path.join(drive_c, *FOLDER[3:].split("\\"))
    menu = os.path.join(drive_c, "ProgramData", "Microsoft", "Windows", "Start Menu", "Programs", "Kelvora")
    try:
        settle(env)
        setup = subprocess.run(["winepath", "-w", os.path.abspath(args.setup)], env=env, capture_output=True,
                               text=True, check=True).stdout.strip()
        # NSIS reads /D= raw, to the end of the command line: it must not be quoted, so cmd passes it on as it is.
        done = wine(env, "cmd", "/c", f"{setup} /S /D={FOLDER}")
        settle(env)
        if done.returncode != 0:
            raise Failure(f"the silent install ended with status {done.returncode}: {done.stdout!r}")
        missing = [f for f in INSTALLED if not os.path.isfile(os.path.join(folder, f))]
        if missing:
            raise Failure(f"not installed into {folder}: {missing}")
        shortcut = os.path.join(menu, "Kelvora.lnk")
        if not os.path.isfile(shortcut):
            raise Failure(f"no Start-menu shortcut {shortcut}")
        print(f"installed into {FOLDER} with its Start-menu shortcut", flush=True)

        # The shortcut starts the game in its working folder, where Source/ lies: the menu shows.
        started = time.monotonic()
        link = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Kelvora\\Kelvora.lnk"
        launcher = subprocess.Popen(["wine", "start", link], env=env, stdin=subprocess.DEVNULL,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        win = wait_until('the installed game\'s window "Kelvora"', lambda: (xvfb.windows_named("Kelvora") or [None])[0],
                         60)
        pos = xvfb.root.translate_coords(win, 0, 0)
        heading = L.MENU_TEXTS[L.BLUE][0]

        def menu_shows():
            x, y, w, h = heading
            from pictures import Shot
            from Xlib import X
            img = xvfb.root.get_image(pos.x + x, pos.y + y, w, h, X.ZPixmap, 0xFFFFFFFF)
            shot = Shot.from_zpixmap(w, h, img.data, xvfb.dpy.display.info.image_byte_order)
            return len(shot.colour_pixels(L.BLUE)) >= L.MIN_TEXT_PIXELS
        wait_until("the installed game's menu", menu_shows, 60)
        print(f"the Start-menu shortcut started the game: menu after {time.monotonic() - started:.1f} s", flush=True)
        subprocess.run(["wineserver", "-k"], env=env)
        launcher.wait(30)

        wine(env, os.path.join(folder, "uninstall.exe").replace(drive_c, "C:").replace("/", "\\"), "/S")
        settle(env)
        left = [p for p in (folder, menu) if os.path.exists(p)]
        if left:
            raise Failure(f"left behind by the uninstaller: {left}")
        print("the uninstaller removed the folder and the shortcuts", flush=True)
    except Exception as e:
        print(f"installer check FAILED: {e}", flush=True)
        return 1
    finally:
        subprocess.run(["wineserver", "-k"], env=env)
        xvfb.close()
    print("installer check: passed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
