# Measures the built game under Xvfb: time to the first frame, CPU use on each idle screen, peak memory (not a test).
import argparse
import os
import sys
import time

import layout as L
from xharness import Game, Xvfb, wait_until


def idle_cpu(game, seconds):
    """Share of one core that the game used over `seconds` while nothing happened."""
    time.sleep(1.0)  # let the frame that the last click caused settle
    before, _ = game.proc_stat()
    t0 = time.monotonic()
    time.sleep(seconds)
    after, _ = game.proc_stat()
    return (after - before) / (time.monotonic() - t0)


def main():
    parser = argparse.ArgumentParser(
        description="Measures start-up time, idle CPU use and peak memory of the built game under Xvfb.")
    parser.add_argument("--game", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--runner", help="a program that runs the game, e.g. Wine for the Windows build")
    parser.add_argument("--env", action="append", default=[], metavar="NAME=VALUE",
                        help="extra environment of the game, e.g. an SDL hint to compare")
    args = parser.parse_args()
    shots = "/tmp/kelvora-measure"
    os.makedirs(shots, exist_ok=True)
    xvfb = Xvfb(os.path.join(shots, "xvfb.log"))
    xvfb.env.update(item.split("=", 1) for item in args.env)
    game = None
    try:
        game = Game(os.path.abspath(args.game), os.path.abspath(args.source), xvfb, shots, runner=args.runner)
        game.find_window()
        mapped = time.monotonic() - game.started
        heading = L.MENU_TEXTS[L.BLUE][0]
        wait_until("the menu's heading", lambda: len(game.shot(heading).colour_pixels(L.BLUE)) >= L.MIN_TEXT_PIXELS,
                   30, interval=0.002)
        first = time.monotonic() - game.started
        print(f"start to window mapped: {mapped * 1000:.0f} ms; start to the first menu frame shown: "
              f"{first * 1000:.0f} ms")
        game.move(5, 5)  # the pointer rests over the window, away from everything

        def screen(name, *clicks, then=None):
            for point in clicks:
                game.click(*point)
                time.sleep(0.5)
            if then:
                then()
            game.move(5, 5)
            print(f"{name:38s} {idle_cpu(game, args.seconds) * 100:5.1f} % of a core", flush=True)

        screen("main menu")
        screen("solver screen, empty board", L.SOLVER_ENTRY)
        screen("solver screen, solved board (81 tiles)", L.SOLVER_SOLVE)
        screen("challenge screen, empty board", L.SOLVER_BACK, L.CHALLENGE_ENTRY)
        screen("challenge screen, solution shown", L.CHALLENGE_GENERATE, L.CHALLENGE_SHOW)
        screen("rules screen", L.CHALLENGE_BACK, L.RULES_ENTRY)
        screen("about screen", L.BACK_CLICK, L.ABOUT_ENTRY)
        screen("about screen, after a click on the names", L.ABOUT_NAMES_CLICK)
        _, hwm = game.proc_stat()
        print(f"peak resident memory (VmHWM): {hwm / 1024:.1f} MiB")
        game.close_window()
        print(f"exit status after closing the window: {game.wait_exit()}")
    finally:
        if game is not None:
            game.stop()
        xvfb.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
