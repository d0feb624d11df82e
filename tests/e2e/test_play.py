# Plays the built game under Xvfb as a person would, through every screen, and ends it both ways a player can.
import os
import shutil
import sys
import time
import traceback

import layout as L
from xharness import Failure, Game, Xvfb, e2e_arguments, wait_until


def blue_message(rect):
    def check(shot):
        if len(shot.colour_pixels(L.BLUE, rect)) < L.MIN_TEXT_PIXELS:
            raise Failure(f"no blue message in {rect}")
        return True
    return check


def play_solver(game, a):
    game.click(*L.SOLVER_ENTRY)
    game.wait_screen("the solver screen", lambda s: L.check_texts(s, a.play_bg, L.SOLVER_TEXTS, [L.GRID, L.PALETTE],
                                                                   absent=[L.SOLVER_MESSAGE])
                     and L.check_palette(s, a) and L.check_grid(s, a.play_bg, empty_board=True)
                     and L.filled(L.read_board(s, a, L.PLACED)) == 0)

    # Drag tile 5 from the palette: it follows the pointer (23 pixels up and left of it) and lands on cell (2, 3).
    game.drag(L.palette_centre(5), (620, 170))
    game.wait_screen("tile 5 under the pointer", lambda s: s.shows(a.tiles[5], 620 - 23, 170 - 23))
    game.move(290, 340)
    game.wait_screen("tile 5 dragged over the board", lambda s: s.shows(a.tiles[5], 290 - 23, 340 - 23))
    game.release(290, 340)
    game.wait_screen("tile 5 dropped on cell (2, 3)",
                     lambda s: L.read_board(s, a, L.PLACED) == board_with({(2, 3): 5}))

    # Select a cell by clicking it, then type a digit on the main keyboard, and one on the keypad into another cell.
    game.focus()
    game.click(*L.cell_centre(0, 0))
    game.key("7")
    game.wait_screen("7 typed into cell (0, 0)",
                     lambda s: L.read_board(s, a, L.PLACED) == board_with({(2, 3): 5, (0, 0): 7}))
    game.click(*L.cell_centre(8, 8))
    game.keypad(3)
    on_board = {(2, 3): 5, (0, 0): 7, (8, 8): 3}
    game.wait_screen("keypad 3 typed into cell (8, 8)",
                     lambda s: L.read_board(s, a, L.PLACED) == board_with(on_board) and L.check_grid(s, a.play_bg))

    game.click(*L.SOLVER_CLEAR)
    game.wait_screen("the board cleared", lambda s: L.filled(L.read_board(s, a, L.PLACED)) == 0
                     and L.check_grid(s, a.play_bg, empty_board=True))

    game.click(*L.SOLVER_SOLVE)
    game.wait_screen("the empty board solved", lambda s: blue_message(L.SOLVER_MESSAGE)(s)
                     and L.check_solved(L.read_board(s, a, L.PLACED)) and L.check_grid(s, a.play_bg)
                     and L.check_texts(s, a.play_bg, L.SOLVER_TEXTS, [L.GRID, L.PALETTE, L.SOLVER_MESSAGE]))

    game.click(*L.SOLVER_BACK)
    wait_menu(game, a, "the menu after the solver screen")


def board_with(cells):
    return [[cells.get((r, c), 0) for c in range(9)] for r in range(9)]


def puzzle_with(clues, game, a, what):
    """Waits for a generated puzzle with `clues` clues (tiles 1 pixel up and left of placed ones) and a message."""
    seen = {}

    def check(shot):
        board = L.read_board(shot, a, L.CLUE)
        if L.filled(board) != clues:
            raise Failure(f"{L.filled(board)} clues on the board, not {clues}")
        if L.conflicts(board):
            raise Failure(f"the puzzle has a digit twice in a unit at {L.conflicts(board)[0]}")
        seen["board"] = board
        return blue_message(L.CHALLENGE_MESSAGE)(shot)
    shot = game.wait_screen(what, check)
    return seen["board"], shot


def play_challenge(game, a):
    game.click(*L.CHALLENGE_ENTRY)
    start = game.wait_screen("the challenge screen", lambda s: L.check_texts(
        s, a.play_bg, L.CHALLENGE_TEXTS, [L.GRID, L.PALETTE], absent=[L.CHALLENGE_MESSAGE])
        and L.check_palette(s, a) and L.check_grid(s, a.play_bg, empty_board=True))
    message = lambda s: s.region(*L.CHALLENGE_MESSAGE[:2], 370, 100)  # the part inside the window

    # First puzzle of the process: 80 clues. A verdict on it unfilled is "wrong".
    game.click(*L.CHALLENGE_GENERATE)
    _, generated = puzzle_with(80, game, a, "a puzzle with 80 clues")
    game.click(*L.CHALLENGE_VERDICT)
    wrong = game.wait_screen("the verdict on an unfinished puzzle", lambda s: message(s) != message(generated)
                             and blue_message(L.CHALLENGE_MESSAGE)(s))

    # A new puzzle, then the computer's solution, whose digits keep the clues.
    game.click(*L.CHALLENGE_GENERATE)
    puzzle, _ = puzzle_with(80, game, a, "a second puzzle with 80 clues")
    game.click(*L.CHALLENGE_SHOW)
    solution = {}

    def solved(shot):
        board = L.read_board(shot, a, L.PLACED)
        L.check_solved(board)
        for r in range(9):
            for c in range(9):
                if puzzle[r][c] and puzzle[r][c] != board[r][c]:
                    raise Failure(f"the solution changes the clue at ({r}, {c})")
        solution["board"] = board
        return blue_message(L.CHALLENGE_MESSAGE)(shot) and message(shot) not in (message(generated), message(wrong))
    shown = game.wait_screen("the computer's solution", solved)

    # Fill the one empty cell from the solution, by dragging its tile there, and ask for a verdict: correct. The
    # picture then stands 1 pixel up and left, the placed tile where it was dropped.
    (r, c), = [(r, c) for r in range(9) for c in range(9) if not puzzle[r][c]]
    digit = solution["board"][r][c]
    game.drag(L.palette_centre(digit), L.cell_centre(r, c))
    game.release(*L.cell_centre(r, c))  # nothing to see yet: the solution shows that digit there already
    game.click(*L.CHALLENGE_VERDICT)

    def correct(shot):
        clues = L.read_board(shot, a, L.CLUE, skip={(r, c)})
        expected = [row[:] for row in solution["board"]]
        expected[r][c] = 0
        if clues != expected:
            raise Failure("after the verdict the solution is not drawn as clues")
        if not shot.shows(a.tiles[digit], 50 * c + L.PLACED, 50 * r + L.PLACED + 100):
            raise Failure(f"the tile dropped on ({r}, {c}) is not drawn")
        if message(shot) in (message(generated), message(wrong), message(shown)):
            raise Failure("the message did not change")
        if not start.differs(shot, (700, 20, 300, 100)):
            raise Failure("the count of solved puzzles did not change")
        return blue_message(L.CHALLENGE_MESSAGE)(shot)
    game.wait_screen("the verdict 'correct'", correct)

    # One correct verdict: puzzles keep one clue less from now on.
    game.click(*L.CHALLENGE_GENERATE)
    puzzle_with(79, game, a, "a puzzle with 79 clues")

    game.click(*L.CHALLENGE_BACK)
    wait_menu(game, a, "the menu after the challenge screen")


def wait_menu(game, a, what="the main menu"):
    return game.wait_screen(what, lambda s: L.check_texts(s, a.menu_bg, L.MENU_TEXTS))


def play_text_screens(game, a):
    game.click(*L.RULES_ENTRY, button=3)  # any button opens an entry
    game.wait_screen("the rules screen", lambda s: L.check_texts(s, a.menu_bg, L.RULES_TEXTS))
    game.click(*L.BACK_CLICK)
    wait_menu(game, a, "the menu after the rules screen")

    game.click(*L.ABOUT_ENTRY)
    game.wait_screen("the about screen", lambda s: L.check_texts(s, a.menu_bg, L.ABOUT_TEXTS, absent=[L.ABOUT_COUNTER])
                     and not s.differs(a.menu_bg, (15, 35, 340, 65)))
    game.click(*L.ABOUT_NAMES_CLICK)
    game.wait_screen("the about screen's counter and picture",
                     lambda s: s.shows(a.love, *L.LOVE_AT) and s.differs(a.menu_bg, (70, 50, 285, 50)))
    # The first address line opens the web site: the browser is handed exactly one argument, the address.
    game.click(*L.ABOUT_SITE_CLICK)
    opened = wait_until("the web site handed to the browser", game.browser_calls, 15)
    if len(opened) != 1 or len(opened[0]) != 1 or not opened[0][0].startswith("https://"):
        raise Failure(f"the browser was started as {opened}, not once with one web address")
    game.click(*L.BACK_CLICK)
    wait_menu(game, a, "the menu after the about screen")


BROWSER = """#!/bin/sh
# Stands in for the browser: records how many arguments it was given, and each of them on a line.
printf '%s\\n' "$#" "$@" >> "$(dirname "$0")/opened.txt"
"""


def run(args, name, body):
    """One start of the game with its own screenshot folder, which is removed when the run passes."""
    shots = os.path.join(args.shots, name)
    shutil.rmtree(shots, ignore_errors=True)
    os.makedirs(shots)
    xvfb = Xvfb(os.path.join(shots, "xvfb.log"))
    game = None
    os.makedirs(os.path.join(shots, "bin"))
    with open(os.path.join(shots, "bin", "xdg-open"), "w") as f:
        f.write(BROWSER)
    os.chmod(os.path.join(shots, "bin", "xdg-open"), 0o755)
    try:
        game = Game(args.game, args.source, xvfb, shots, path_first=os.path.join(shots, "bin"),
                    runner=args.runner)
        game.find_window()
        wait_menu(game, args.assets)
        print(f"{name}: window and menu after {time.monotonic() - game.started:.2f} s", flush=True)
        body(game, args.assets)
        status = game.wait_exit()
        if status != 0:
            raise Failure(f"the game ended with status {status}:\n{game.stderr()}")
    except Exception:
        traceback.print_exc()
        if game is not None:
            try:
                game.keep(game.shot(), "at-failure")
            except Exception:
                pass
        print(f"{name}: FAILED; screenshots and the game's output are kept in {shots}", flush=True)
        return False
    finally:
        if game is not None:
            game.stop()
        xvfb.close()
    if not args.keep:
        shutil.rmtree(shots, ignore_errors=True)
    print(f"{name}: passed", flush=True)
    return True


def through_every_screen_then_close(game, a):
    play_solver(game, a)
    play_challenge(game, a)
    play_text_screens(game, a)
    game.close_window()


def quit_from_menu(game, a):
    game.click(*L.QUIT_ENTRY)


def main():
    args = e2e_arguments("Plays the built game under Xvfb and checks its screenshots.",
                         lambda p: p.add_argument("--keep", action="store_true",
                                                  help="keep the screenshots of passing runs as well"))
    args.assets = L.Assets(args.source)
    ok = run(args, "play-and-close", through_every_screen_then_close)
    ok = run(args, "quit-from-menu", quit_from_menu) and ok
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
