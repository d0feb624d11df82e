# Plays the built page in headless Chromium as the desktop end-to-end test plays the game, and checks its screenshots:
# the menu against the Linux build's pixels, every screen, a keypad digit, touch, the quit page and a failed start.
import argparse
import os
import shutil
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import layout as L  # noqa: E402
import test_play as play  # noqa: E402
from browser import Browser, Server  # noqa: E402
from pictures import save_png  # noqa: E402
from xharness import Failure, Game, Player, Xvfb, wait_until  # noqa: E402

# window.open stands in for the new tab, as a stand-in xdg-open does on the desktop: the test sees what the game
# asked for, and the closed network is never tried. The game's frames are counted by the timers that its frame wait
# sets, one a frame.
PROBE = """
window.kelvoraOpened = [];
window.open = function (url, target) { window.kelvoraOpened.push([String(url), String(target)]); return null; };
window.kelvoraFrames = 0;
const setTimeout_ = window.setTimeout;
window.setTimeout = function (...args) { window.kelvoraFrames++; return setTimeout_.apply(this, args); };
"""

BUTTONS = {1: ("left", 1), 2: ("middle", 4), 3: ("right", 2)}  # xdotool's numbering, as the desktop test uses it


class Page(Player):
    """The game in a page of the browser, worked with the protocol's mouse, keyboard and touch input."""

    def __init__(self, browser, url, shots_dir):
        self.b = browser
        self.shots_dir = shots_dir
        self.shot_count = 0
        self.held = 0
        self.b.add_script(PROBE)
        self.started = time.monotonic()
        self.b.navigate(url)

    def panel(self):
        """The page's panel that shows instead of the game ("ended", "failed", "loading"), or None."""
        return self.b.evaluate("(() => { const p = [...document.querySelectorAll('.panel')].find(e => !e.hidden);"
                               " return p ? p.id : null; })()")

    def check_running(self, what):
        panel = self.panel()
        if panel == "failed":
            why = self.b.evaluate("document.getElementById('why').textContent")
            raise Failure(f"the page shows that the game could not start while waiting for {what}: {why}")
        if panel == "ended":
            raise Failure(f"the game ended while waiting for {what}")

    def shot(self):
        return self.b.screenshot()

    # --- input, in canvas pixels (the page shows the canvas at 1:1) --------------------------------------------------
    def _mouse(self, kind, x, y, button=None):
        name = BUTTONS[button][0] if button else "none"
        self.b.send("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": name,
                                                 "buttons": self.held, "clickCount": 1})

    def move(self, x, y):
        held = [b for b, (_, bit) in BUTTONS.items() if self.held & bit]
        self._mouse("mouseMoved", x, y, held[0] if held else None)

    def press(self, x, y, button=1):
        self.move(x, y)
        self.held |= BUTTONS[button][1]
        self._mouse("mousePressed", x, y, button)

    def release(self, x, y, button=1):
        self.move(x, y)
        self.held &= ~BUTTONS[button][1]
        self._mouse("mouseReleased", x, y, button)

    def click(self, x, y, button=1):
        self.press(x, y, button)
        self.release(x, y, button)

    def focus(self):
        self.b.evaluate("document.getElementById('canvas').focus()")

    def settle(self, frames=8):
        """Waits until the game has run `frames` frames: it takes one mouse message a frame, so the clicks sent
        before have then been taken. A person's key comes that much after the click, as xdotool's does."""
        start = self.b.evaluate("window.kelvoraFrames")
        wait_until(f"{frames} frames of the game", lambda: self.b.evaluate("window.kelvoraFrames") >= start + frames,
                   30)

    def _key(self, key, code, virtual, location=0):
        self.settle()
        for kind in ("keyDown", "keyUp"):
            self.b.send("Input.dispatchKeyEvent", {"type": kind, "key": key, "code": code,
                                                   "windowsVirtualKeyCode": virtual, "location": location,
                                                   **({"text": key} if kind == "keyDown" else {})})

    def key(self, name):
        self._key(name, f"Digit{name}", ord(name))

    def keypad(self, digit):
        # Num Lock on: the key types its digit (virtual keys VK_NUMPAD0 to VK_NUMPAD9 are 0x60 to 0x69).
        self._key(str(digit), f"Numpad{digit}", 0x60 + digit, location=3)

    def touch(self, kind, points):
        self.b.send("Input.dispatchTouchEvent", {"type": kind, "touchPoints": [{"x": x, "y": y} for x, y in points]})

    def tap(self, x, y):
        self.touch("touchStart", [(x, y)])
        self.touch("touchEnd", [])

    def browser_calls(self):
        """Each window.open of the game as the arguments that a browser would take: just the address when it asks
        for a new tab; None before the first."""
        opened = self.b.evaluate("window.kelvoraOpened")
        if not opened:
            return None
        return [[url] if target == "_blank" else [url, target] for url, target in opened]

    def click_element(self, element_id):
        x, y = self.b.evaluate(f"(() => {{ const r = document.getElementById('{element_id}')"
                               ".getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()")
        self._mouse("mousePressed", x, y, 1)
        self._mouse("mouseReleased", x, y, 1)


def linux_menu(args, shots):
    """The Linux build's menu as its window shows it under Xvfb."""
    xvfb = Xvfb(os.path.join(shots, "xvfb.log"))
    game = None
    try:
        game = Game(args.linux_game, args.source, xvfb, shots, label="linux")
        game.find_window()
        return play.wait_menu(game, args.assets, "the Linux build's menu")
    finally:
        if game is not None:
            game.stop()
        xvfb.close()


def compare_menu(page, reference, tolerance):
    """The page's menu against the Linux build's: equal pixels, or at most `tolerance` apart in each channel where
    glyph edges are rounded differently."""
    shot = play.wait_menu(page, page.assets, "the page's menu")
    if shot.rgb == reference.rgb:
        print("menu: the page's pixels equal the Linux build's", flush=True)
        return
    worst, differing = 0, 0
    for i in range(0, len(shot.rgb), 3):
        d = max(abs(shot.rgb[i + k] - reference.rgb[i + k]) for k in range(3))
        if d:
            differing += 1
            worst = max(worst, d)
    page.keep(reference, "linux-menu")
    if worst > tolerance:
        raise Failure(f"{differing} pixels of the menu differ from the Linux build's, by up to {worst}")
    print(f"menu: {differing} pixels differ from the Linux build's by {worst} at most", flush=True)


def touch_drag(page, a):
    page.tap(*L.SOLVER_ENTRY)
    page.wait_screen("the solver screen opened by a tap",
                     lambda s: L.check_palette(s, a) and L.filled(L.read_board(s, a, L.PLACED)) == 0)
    start, end = L.palette_centre(4), L.cell_centre(4, 4)
    page.touch("touchStart", [start])
    for i in range(1, 7):
        page.touch("touchMove", [(start[0] + (end[0] - start[0]) * i // 6, start[1] + (end[1] - start[1]) * i // 6)])
    page.wait_screen("tile 4 under the finger", lambda s: s.shows(a.tiles[4], end[0] - 23, end[1] - 23))
    page.touch("touchEnd", [])
    page.wait_screen("tile 4 dropped by touch on cell (4, 4)",
                     lambda s: L.read_board(s, a, L.PLACED) == play.board_with({(4, 4): 4}))
    page.tap(*L.SOLVER_BACK)
    play.wait_menu(page, a, "the menu after a tap on the back button")


def quit_and_restart(page, a):
    page.click(*L.QUIT_ENTRY)
    wait_until("the page that says the game has ended", lambda: page.panel() == "ended", 30)
    page.keep(page.shot(), "the game has ended")
    page.click_element("restart")

    def reloaded():  # the old page answers "ended" until the new one replaces it, and nothing in between
        try:
            return page.panel() != "ended"
        except Failure:
            return False
    wait_until("the page to load again", reloaded, 30)
    page.wait_screen("the menu after starting again", lambda s: L.check_texts(s, a.menu_bg, L.MENU_TEXTS), 60)


def failed_start(browser, args, shots):
    """A damaged picture in the page's files: the page shows the start-up's message instead of the game."""
    broken = tempfile.mkdtemp(prefix="kelvora-web-broken-")
    server = None
    try:
        dist = os.path.join(broken, "dist")
        shutil.copytree(args.dist, dist)
        with open(os.path.join(args.source, "ext1.qel"), "rb") as f:
            tile = f.read()
        with open(os.path.join(dist, "kelvora.data"), "r+b") as f:
            packed = f.read()
            at = packed.find(tile)
            if at < 0:
                raise Failure("Source/ext1.qel is not packed in kelvora.data")
            f.seek(at + len(tile) // 2)
            f.write(bytes([packed[at + len(tile) // 2] ^ 0xFF]))
        server = Server(dist)
        page = Page(browser, server.url, shots)
        wait_until("the page that says the game could not start", lambda: page.panel() == "failed", 60)
        why = browser.evaluate("document.getElementById('why').textContent")
        page.keep(page.shot(), "the game could not start")
        if "Source/ext1.qel" not in why:
            raise Failure(f"the page's message does not name the damaged file: {why!r}")
    finally:
        if server:
            server.close()
        shutil.rmtree(broken, ignore_errors=True)


def phone_screen(browser, url, shots):
    """On a phone's narrow screen the canvas keeps all of the game's pixels and is shown whole at 1000:720."""
    browser.send("Emulation.setDeviceMetricsOverride", {"width": 390, "height": 844, "screenWidth": 390,
                                                        "screenHeight": 844, "deviceScaleFactor": 1, "mobile": True})
    page = Page(browser, url, shots)
    wait_until("the game running", lambda: page.b.evaluate("window.kelvoraFrames > 40") or None, 60)
    page.check_running("the canvas's size")
    size = browser.evaluate("(() => { const c = document.getElementById('canvas'), r = c.getBoundingClientRect();"
                            " return [c.width, c.height, r.width, r.height]; })()")
    if size[:2] != [1000, 720]:
        raise Failure(f"the canvas holds {size[0]} x {size[1]} pixels on a phone's screen, not the game's 1000 x 720")
    if not (0 < size[2] <= 390 and abs(size[2] / size[3] - 1000 / 720) < 0.01):
        raise Failure(f"the canvas is shown {size[2]} x {size[3]} on a screen 390 wide, not fitted at 1000:720")


def run(args, name, body):
    """One browser with its own screenshot folder, which is removed when the run passes."""
    shots = os.path.join(args.shots, name)
    shutil.rmtree(shots, ignore_errors=True)
    os.makedirs(shots)
    browser = None
    try:
        browser = Browser(os.path.join(shots, "chromium.log")).open_page()
        body(browser, shots)
    except Exception:
        traceback.print_exc()
        if browser is not None:
            try:
                save_png(os.path.join(shots, "at-failure.png"), browser.screenshot())
            except Exception:
                pass
        print(f"{name}: FAILED; screenshots and the browser's output are kept in {shots}", flush=True)
        return False
    finally:
        if browser is not None:
            browser.close()
    if not args.keep:
        shutil.rmtree(shots, ignore_errors=True)
    print(f"{name}: passed", flush=True)
    return True


def main():
    parser = argparse.ArgumentParser(description="Plays the built page in headless Chromium.")
    parser.add_argument("--dist", required=True, help="the page's folder (build-web/dist)")
    parser.add_argument("--source", required=True, help="the Source/ folder that the page packs")
    parser.add_argument("--linux-game", required=True, help="the Linux build's kelvora, for the menu's pixels")
    parser.add_argument("--shots", required=True, help="where the screenshots of failed runs are kept")
    parser.add_argument("--tolerance", type=int, default=0,
                        help="how far apart a channel of the menu's pixels may lie from the Linux build's")
    parser.add_argument("--keep", action="store_true", help="keep the screenshots of passing runs as well")
    args = parser.parse_args()
    args.dist, args.source, args.shots, args.linux_game = map(os.path.abspath,
                                                              (args.dist, args.source, args.shots, args.linux_game))
    args.assets = L.Assets(args.source)
    server = Server(args.dist)

    def every_screen(browser, shots):
        reference = linux_menu(args, shots)
        page = Page(browser, server.url, shots)
        page.assets = args.assets
        compare_menu(page, reference, args.tolerance)
        print(f"every-screen: the menu after {time.monotonic() - page.started:.2f} s", flush=True)
        play.play_solver(page, args.assets)
        play.play_challenge(page, args.assets)
        play.play_text_screens(page, args.assets)
        touch_drag(page, args.assets)
        quit_and_restart(page, args.assets)

    try:
        results = [run(args, "every-screen", every_screen),
                   run(args, "failed-start", lambda browser, shots: failed_start(browser, args, shots)),
                   run(args, "phone-screen", lambda browser, shots: phone_screen(browser, server.url, shots))]
    finally:
        server.close()
    print(f"{results.count(True)} passed, {results.count(False)} failed")
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
