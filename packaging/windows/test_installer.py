# Installs the Windows package silently under Wine into a folder with Chinese characters and a space, starts the
# installed game through its Start-menu shortcut, then uninstalls it and checks that nothing of it is left.
import argparse
import os
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
import layout as L  # noqa: E402
from xharness import Failure, Game, Xvfb, wait_until  # noqa: E402

FOLDER = "C:\\游戏\\数独 Kelvora"
INSTALLED = ["kelvora.exe", "kelvora-sudoku.exe", "README.txt", "uninstall.exe", "Source/OFL.txt", "Source/qel.ttf",
             "Source/love.qel", "fonts/uming-subset.ttf", "fonts/ukai-subset.ttf", "fonts/ARPHICPL.TXT"]
INSTALLED += [f"Source/ext{i}.qel" for i in range(1, 12)]


def wine(env, *args, timeout=120):
    return subprocess.run(["wine", *args], env=env, timeout=timeout, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT)


def shortcut_target_and_folder(path):
    """The target and the working folder that a .lnk file names (Windows' Shell Link format)."""
    data = open(path, "rb").read()
    flags = struct.unpack_from("<I", data, 0x14)[0]
    has_idlist, has_info, has_name, has_rel, has_dir, unicode = (bool(flags & b) for b in (1, 2, 4, 8, 16, 128))
    at = 0x4C
    if has_idlist:
        at += 2 + struct.unpack_from("<H", data, at)[0]
    target = None
    if has_info:
        size, header = struct.unpack_from("<II", data, at)
        base = struct.unpack_from("<I", data, at + 16)[0]
        target = data[at + base:data.index(b"\0", at + base)].decode("mbcs" if os.name == "nt" else "latin-1")
        if header >= 0x24:  # a Unicode form of the path follows
            ubase = struct.unpack_from("<I", data, at + 28)[0]
            end = at + ubase
            while data[end:end + 2] != b"\0\0":
                end += 2
            target = data[at + ubase:end].decode("utf-16-le")
        at += size
    strings = []
    for present in (has_name, has_rel, has_dir):
        if present:
            count = struct.unpack_from("<H", data, at)[0]
            width = 2 if unicode else 1
            strings.append(data[at + 2:at + 2 + count * width].decode("utf-16-le" if unicode else "latin-1"))
            at += 2 + count * width
        else:
            strings.append(None)
    return target, strings[2]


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

        # The shortcut starts the game in its working folder, where Source/ lies: the menu shows. Wine writes the
        # link's target only in the ANSI code page, which has no Chinese characters here, so its `start` cannot
        # follow this shortcut; this does what the shortcut says (Windows keeps the target in Unicode as well).
        target, workdir = shortcut_target_and_folder(shortcut)
        workdir = (workdir or "").rstrip("\0")
        if target is None or not target.lower().endswith("\\kelvora.exe") or workdir != FOLDER:
            raise Failure(f"the shortcut starts {target!r} in {workdir!r}, not kelvora.exe in {FOLDER}")
        game = Game(os.path.join(folder, "kelvora.exe"), None, xvfb, args.shots, copy_source=False,
                    workdir=folder, label="installed", runner="wine")
        try:
            game.find_window(90)
            heading = L.MENU_TEXTS[L.BLUE][0]
            wait_until("the installed game's menu",
                       lambda: len(game.shot(heading).colour_pixels(L.BLUE)) >= L.MIN_TEXT_PIXELS, 60)
            print(f"started as the shortcut says: menu after {time.monotonic() - game.started:.1f} s", flush=True)
        finally:
            game.stop()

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
