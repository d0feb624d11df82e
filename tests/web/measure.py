# Measures the page: its weight, the time to the first menu frame in headless Chromium, the browser's CPU on the
# idle menu and while a tile is dragged, the frame rate, and kelvora-sudoku under node against the native build.
import argparse
import gzip
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import layout as L  # noqa: E402
from browser import Browser, Server  # noqa: E402
from test_page import Page  # noqa: E402
from xharness import wait_until  # noqa: E402

# What the page loads; the zip and the licences are not fetched by it.
PAGE_FILES = ["index.html", "kelvora.js", "kelvora.wasm", "kelvora.data", "kelvora.png"]

# Records when the canvas first shows the menu (a pixel of the heading in the heading's blue), and counts the
# frames presented and the browser timers that the game's frame wait sets. In a block of its own: the page's test
# probe, loaded before it, declares names of the same kind at the top level, and a second declaration would throw.
PROBE = """{
window.kelvoraProbe = {menuAt: null, presents: 0, timers: 0};
const putImageData = CanvasRenderingContext2D.prototype.putImageData;
CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
  const p = window.kelvoraProbe;
  p.presents++;
  const i = (%d * image.width + %d) * 4;
  if (p.menuAt === null && image.data[i] === 0 && image.data[i + 1] === 0 && image.data[i + 2] === 255)
    p.menuAt = performance.now();
  return putImageData.call(this, image, ...rest);
};
const setTimeout_ = window.setTimeout;
window.setTimeout = function (...args) { window.kelvoraProbe.timers++; return setTimeout_.apply(this, args); };
}"""


def weight(dist):
    raw = sum(os.path.getsize(os.path.join(dist, f)) for f in PAGE_FILES)
    packed = sum(len(gzip.compress(open(os.path.join(dist, f), "rb").read(), 9)) for f in PAGE_FILES)
    print(f"page weight: {raw / 1e6:.2f} MB, {packed / 1e6:.2f} MB with gzip -9")
    for f in PAGE_FILES:
        data = open(os.path.join(dist, f), "rb").read()
        print(f"  {f}: {len(data) / 1e6:.3f} MB, {len(gzip.compress(data, 9)) / 1e6:.3f} MB with gzip")


def cpu_over(browser, seconds, during=None):
    start_cpu, start = browser.cpu_seconds(), time.monotonic()
    while time.monotonic() - start < seconds:
        if during:
            during(time.monotonic() - start)
        else:
            time.sleep(0.1)
    return (browser.cpu_seconds() - start_cpu) / (time.monotonic() - start)


def browser_figures(args, server):
    assets = L.Assets(args.source)
    shots = "/tmp"
    browser = Browser(os.devnull).open_page()
    try:
        # Find a blue pixel of the heading on a first load, then load again with the probe watching that pixel.
        page = Page(browser, server.url, shots)
        shot = page.wait_screen("the menu", lambda s: L.check_texts(s, assets.menu_bg, L.MENU_TEXTS), 60)
        x, y = next(p for p in shot.colour_pixels(L.BLUE, L.MENU_TEXTS[L.BLUE][0], unlike=assets.menu_bg))
        firsts = []
        browser.add_script(PROBE % (y, x))  # once: it runs at every load from here on
        for _ in range(args.loads):
            browser.navigate(server.url)
            at = wait_until("the menu's first frame", lambda: browser.evaluate("window.kelvoraProbe.menuAt"), 60)
            firsts.append(at)
        firsts.sort()
        print(f"first menu frame after navigation: median {firsts[len(firsts) // 2]:.0f} ms "
              f"(of {len(firsts)} loads: {', '.join(f'{t:.0f}' for t in firsts)})")

        # The first seconds also hold the browser's optimising compiles of the wasm, on threads of their own.
        time.sleep(args.settle)
        before = browser.evaluate("({...window.kelvoraProbe})")
        t0 = time.monotonic()
        idle = cpu_over(browser, args.seconds)
        after = browser.evaluate("({...window.kelvoraProbe})")
        elapsed = time.monotonic() - t0
        print(f"idle menu: {idle * 100:.1f} % of a core; {(after['timers'] - before['timers']) / elapsed:.1f} "
              f"frame waits and {(after['presents'] - before['presents']) / elapsed:.1f} presents a second")

        page.click(*L.SOLVER_ENTRY)
        page.wait_screen("the solver screen", lambda s: L.check_palette(s, assets))
        page.press(*L.palette_centre(5))
        path = [(300 + int(150 * ((i % 40) / 20 - 1) ** 2), 300 + (i % 40) * 5) for i in range(40)]
        step = {"i": 0}

        def drag(_):
            page.move(*path[step["i"] % len(path)])
            step["i"] += 1
            time.sleep(1 / 60)
        before = browser.evaluate("({...window.kelvoraProbe})")
        t0 = time.monotonic()
        dragging = cpu_over(browser, args.seconds, drag)
        after = browser.evaluate("({...window.kelvoraProbe})")
        elapsed = time.monotonic() - t0
        print(f"dragging a tile ({step['i'] / elapsed:.0f} moves a second): {dragging * 100:.1f} % of a core; "
              f"{(after['presents'] - before['presents']) / elapsed:.1f} presents a second")
        page.release(*L.cell_centre(4, 4))

        browser.navigate("about:blank")
        time.sleep(2)
        print(f"the browser itself on an empty page: {cpu_over(browser, args.seconds) * 100:.1f} % of a core")
        # What waking 80 times a second costs the browser by itself: the floor under the idle menu's figure.
        browser.navigate("data:text/html,<script>const t = () => setTimeout(t, 12.5); t();</script>")
        time.sleep(2)
        print(f"the browser on a page that only sets an 80 Hz timer: {cpu_over(browser, args.seconds) * 100:.1f} % "
              "of a core")
    finally:
        browser.close()


def tool_figures(args):
    puzzles = open(args.puzzles, "rb").read()
    for name, command in (("native", [args.native_tool]),
                          ("node", ["/usr/bin/node", "--no-experimental-fetch", args.web_tool])):
        start = time.monotonic()
        res = subprocess.run(command + ["solve", "--stats"], input=puzzles, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, check=True)
        wall = time.monotonic() - start
        stats = res.stderr.decode().strip().splitlines()[-1:]  # --stats: the mean and the slowest solve
        print(f"kelvora-sudoku solve on {os.path.basename(args.puzzles)}, {name}: {wall:.2f} s in all; "
              f"{' '.join(stats)}")


def main():
    parser = argparse.ArgumentParser(description="Measures the built page and the engine under node.")
    parser.add_argument("--dist", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--native-tool", required=True, help="the Linux build's kelvora-sudoku")
    parser.add_argument("--web-tool", required=True, help="the web build's kelvora-sudoku.js")
    parser.add_argument("--puzzles", required=True, help="top1465.txt")
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("--settle", type=float, default=30, help="seconds on the menu before its CPU is measured")
    parser.add_argument("--loads", type=int, default=5)
    args = parser.parse_args()
    weight(args.dist)
    server = Server(args.dist)
    try:
        browser_figures(args, server)
    finally:
        server.close()
    tool_figures(args)


if __name__ == "__main__":
    main()
