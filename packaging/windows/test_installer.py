# Installs the Windows package silently under Wine into a folder with Chinese characters and a space, starts the
# installed game through its Start-menu shortcut, and checks that neither an install nor the uninstaller goes ahead
# while it runs; then installs again (an upgrade in the same folder), installs into another folder (the first install
# goes), uninstalls, and checks that nothing of it is left, the folders that /D= created included.
import argparse
import os
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
import layout as L  # noqa: E402
from xharness import Failure, Game, Xvfb, wait_until  # noqa: E402

FOLDER = "C:\\游戏\\数独 Kelvora"  # C:\游戏 is made by the installer, and goes with the uninstaller
OTHER = "C:\\另一个\\Kelvora"
UNINSTALL_KEY = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
INSTALLED = ["kelvora.exe", "kelvora-sudoku.exe", "README.txt", "uninstall.exe", "Source/OFL.txt", "Source/qel.ttf",
             "Source/love.qel", "fonts/uming-subset.ttf", "fonts/ukai-subset.ttf", "fonts/ARPHICPL.TXT"]
INSTALLED += [f"Source/ext{i}.qel" for i in range(1, 12)]


def wine(env, *args, timeout=180):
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


def as_listed(text):
    """A text as `reg` lists it here: its output has no Chinese characters, which come out as "?"."""
    return "".join(c if ord(c) < 128 else "?" for c in text)


def registry(env, key):
    """The values of a registry key as {name: text}, or None when there is no such key."""
    done = wine(env, "reg", "query", key)
    if done.returncode != 0:
        return None
    values = {}
    for line in done.stdout.decode("utf-8", "replace").splitlines():
        parts = line.strip().split(None, 2)
        if len(parts) >= 2 and parts[1].startswith("REG_"):
            values[parts[0]] = parts[2] if len(parts) > 2 else ""
    return values


def entries(env):
    """The uninstall entries named Kelvora."""
    done = wine(env, "reg", "query", UNINSTALL_KEY, "/s")
    text = done.stdout.decode("utf-8", "replace")
    return sum(1 for line in text.splitlines() if line.split()[:3] == ["DisplayName", "REG_SZ", "Kelvora"])


class Installs:
    def __init__(self, env, setup):
        self.env = env
        self.prefix = env.get("WINEPREFIX", os.path.expanduser("~/.wine"))
        self.drive_c = os.path.join(self.prefix, "drive_c")
        self.menu = os.path.join(self.drive_c, "ProgramData", "Microsoft", "Windows", "Start Menu", "Programs",
                                 "Kelvora")
        self.setup = subprocess.run(["winepath", "-w", os.path.abspath(setup)], env=env, capture_output=True,
                                    text=True, check=True).stdout.strip()

    def unix(self, folder):
        return os.path.join(self.drive_c, *folder[3:].split("\\"))

    def install(self, folder=None, wait_all=True):
        """Runs the installer silently (into `folder`, else where it chooses); returns its exit code. With `wait_all`
        it also waits for every other Wine process, which it must not while the game runs."""
        # NSIS reads /D= raw, to the end of the command line: it must not be quoted, so cmd passes it on as it is.
        done = wine(self.env, "cmd", "/c", f"{self.setup} /S" + (f" /D={folder}" if folder else ""))
        if wait_all:
            settle(self.env)
        return done.returncode

    def uninstall_in_place(self, folder):
        """Runs the uninstaller where it lies (_?=), so that its exit code is its own and nothing runs on."""
        # _?= is read raw to the end of the command line, unquoted: its words go as words of their own.
        return wine(self.env, f"{folder}\\uninstall.exe", "/S", *f"_?={folder}".split(" ")).returncode

    def check_installed(self, folder, what):
        missing = [f for f in INSTALLED if not os.path.isfile(os.path.join(self.unix(folder), f))]
        if missing:
            raise Failure(f"{what}: not installed into {folder}: {missing}")
        target, workdir = shortcut_target_and_folder(os.path.join(self.menu, "Kelvora.lnk"))
        if (workdir or "").rstrip("\0") != folder or not (target or "").lower().endswith("\\kelvora.exe"):
            raise Failure(f"{what}: the shortcut starts {target!r} in {workdir!r}, not kelvora.exe in {folder}")
        entry = registry(self.env, f"{UNINSTALL_KEY}\\Kelvora") or {}
        if entry.get("InstallLocation") != as_listed(folder) or entries(self.env) != 1:
            raise Failure(f"{what}: {entries(self.env)} uninstall entries, the entry says {entry}")
        for name in ("Publisher", "URLInfoAbout", "DisplayVersion"):
            if not entry.get(name):
                raise Failure(f"{what}: the uninstall entry has no {name}: {entry}")
        if int(entry.get("EstimatedSize", "0"), 0) < 5000:  # KiB: the font alone is 5.5 MB
            raise Failure(f"{what}: the uninstall entry's EstimatedSize is {entry.get('EstimatedSize')}")
        if entry.get("NoModify") != "0x1" or entry.get("NoRepair") != "0x1":
            raise Failure(f"{what}: the uninstall entry offers to modify or repair: {entry}")


def play_installed(installs, xvfb, shots):
    """Starts the game as the Start-menu shortcut says and waits for its menu; returns the running game."""
    # Wine writes the link's target only in the ANSI code page, which has no Chinese characters here, so its `start`
    # cannot follow this shortcut; this does what the shortcut says (Windows keeps the target in Unicode as well).
    target, workdir = shortcut_target_and_folder(os.path.join(installs.menu, "Kelvora.lnk"))
    folder = installs.unix(workdir.rstrip("\0"))
    game = Game(os.path.join(folder, "kelvora.exe"), None, xvfb, shots, copy_source=False, workdir=folder,
                label="installed", runner="wine")
    game.find_window(90)
    heading = L.MENU_TEXTS[L.BLUE][0]
    wait_until("the installed game's menu", lambda: len(game.shot(heading).colour_pixels(L.BLUE)) >= L.MIN_TEXT_PIXELS,
               60)
    print(f"started as the shortcut says: menu after {time.monotonic() - game.started:.1f} s", flush=True)
    return game


def check(installs, xvfb, shots):
    env = installs.env
    status = installs.install(FOLDER)
    if status != 0:
        raise Failure(f"the silent install ended with status {status}")
    installs.check_installed(FOLDER, "the first install")
    print(f"installed into {FOLDER} with its Start-menu shortcut and uninstall entry", flush=True)

    game = play_installed(installs, xvfb, shots)
    try:
        # Windows locks a running program's file: neither goes ahead, and both say so with status 2.
        exe = os.path.join(installs.unix(FOLDER), "kelvora.exe")
        before = os.stat(exe).st_mtime_ns
        for what, run in (("installing", lambda: installs.install(wait_all=False)),
                          ("uninstalling", lambda: installs.uninstall_in_place(FOLDER))):
            status = run()
            if status != 2 or os.stat(exe).st_mtime_ns != before:
                raise Failure(f"{what} while the game runs: status {status}, the game's file "
                              f"{'kept' if os.path.exists(exe) else 'gone'}")
        installs.check_installed(FOLDER, "after the refused runs")
        print("while the game ran, the installer and the uninstaller stopped with status 2", flush=True)
    finally:
        game.stop()

    if installs.install() != 0:
        raise Failure("the second install failed")
    installs.check_installed(FOLDER, "the second install")
    if os.path.exists(os.path.join(installs.drive_c, "Program Files", "Kelvora")):
        raise Failure("the second install went to Program Files, not into the earlier install's folder")
    print(f"installing again upgraded {FOLDER}", flush=True)

    if installs.install(OTHER) != 0:
        raise Failure(f"the install into {OTHER} failed")
    installs.check_installed(OTHER, "the install into another folder")
    first_parent = os.path.dirname(installs.unix(FOLDER))
    if os.path.exists(first_parent):
        raise Failure(f"the earlier install in {FOLDER} was not removed: {first_parent} is left")
    print(f"installing into {OTHER} removed the earlier install in {FOLDER}", flush=True)

    wine(env, f"{OTHER}\\uninstall.exe", "/S")
    settle(env)
    left = [p for p in (os.path.dirname(installs.unix(OTHER)), installs.menu) if os.path.exists(p)]
    if left or registry(env, f"{UNINSTALL_KEY}\\Kelvora") is not None or registry(env, "HKLM\\Software\\Kelvora"):
        raise Failure(f"left behind by the uninstaller: {left}, or its registry keys")
    print("the uninstaller removed the folder, the folder that /D= made for it, the shortcuts and its keys",
          flush=True)


def main():
    parser = argparse.ArgumentParser(description="Checks the Windows installer under Wine.")
    parser.add_argument("--setup", required=True, help="the Kelvora-<version>-win64-setup.exe to check")
    parser.add_argument("--shots", required=True, help="where the X server's log is kept")
    args = parser.parse_args()
    os.makedirs(args.shots, exist_ok=True)
    xvfb = Xvfb(os.path.join(args.shots, "xvfb-installer.log"))
    env = dict(xvfb.env)
    try:
        settle(env)
        check(Installs(env, args.setup), xvfb, args.shots)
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
