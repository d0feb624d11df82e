# Where the game draws what, and checks of a screenshot against it: texts in their colours, the grid, the tiles.
import os

from pictures import load_picture
from xserver import Failure

BLUE, MAGENTA = 0x0000FF, 0xFF00FF
MIN_TEXT_PIXELS = 60  # pixels of exactly the text's colour that the smallest label has (about 180) at least

# Rectangles are (left, top, width, height), as the game draws its texts into them.
MENU_TEXTS = {BLUE: [(380, 50, 350, 100)],
              MAGENTA: [(410, y, 300, 50) for y in (170, 250, 330, 410, 490)]}
# Centre of each entry's click box (narrower than its text).
MENU_CLICK = [(410 + w // 2, y + 25) for w, y in zip((230, 190, 250, 200, 160), (170, 250, 330, 410, 490))]
SOLVER_ENTRY, CHALLENGE_ENTRY, RULES_ENTRY, ABOUT_ENTRY, QUIT_ENTRY = MENU_CLICK

SOLVER_TEXTS = {BLUE: [(300, 50, 580, 100), (700, 500, 300, 50), (700, 400, 300, 50), (700, 300, 300, 50)]}
SOLVER_MESSAGE = (650, 180, 400, 100)
SOLVER_BACK, SOLVER_CLEAR, SOLVER_SOLVE = (850, 525), (850, 425), (850, 325)

CHALLENGE_COUNTER = (680, 20, 500, 100)
CHALLENGE_TEXTS = {BLUE: [(280, 50, 500, 100), CHALLENGE_COUNTER, (695, 580, 350, 50), (695, 510, 350, 50),
                          (695, 440, 200, 50), (695, 370, 200, 50), (695, 300, 200, 50)]}
CHALLENGE_MESSAGE = (630, 180, 400, 100)
CHALLENGE_BACK, CHALLENGE_CLEAR = (845, 605), (845, 535)
CHALLENGE_SHOW, CHALLENGE_GENERATE, CHALLENGE_VERDICT = (770, 465), (770, 395), (770, 325)

BACK_BUTTON = (800, 620, 200, 100)
BACK_CLICK = (900, 670)
RULES_TEXTS = {BLUE: [BACK_BUTTON, (380, 50, 400, 100), (200, 390, 1000, 50), (230, 450, 1000, 50)],
               MAGENTA: [(240, 150, 800, 50), (240, 210, 800, 50), (80, 270, 1000, 50), (100, 330, 1000, 50)]}
ABOUT_TEXTS = {BLUE: [BACK_BUTTON, (380, 50, 400, 100), (100, 410, 1000, 50), (300, 490, 800, 150)],
               MAGENTA: [(220, 150, 900, 50), (370, 150, 900, 50), (300, 210, 900, 50)]}
ABOUT_COUNTER = (55, 50, 300, 50)
ABOUT_NAMES_CLICK = (420, 175)
ABOUT_SITE_CLICK = (400, 515)  # the first line of the addresses
LOVE_AT = (15, 35)

# The board: cell (row, col) spans x 100 + 50 col .. 150 + 50 col and y 200 + 50 row .. 250 + 50 row.
GRID = (96, 196, 460, 460)          # the grid with its thickest line ends
PALETTE = (110, 110, 688, 48)       # tiles at x = 80 k + 30, y = 110
PLACED, CLUE = 102, 101             # a tile's offset from its cell's corner: placed (and solved) tiles, clues


def palette_at(k):
    return (80 * k + 30, 110)


def palette_centre(k):
    return (80 * k + 30 + 23, 110 + 23)


def cell_centre(row, col):
    return (100 + 50 * col + 25, 200 + 50 * row + 25)


class Assets:
    """The pictures of the Source/ folder the game runs with."""

    def __init__(self, source_dir):
        self.tiles = {d: load_picture(os.path.join(source_dir, f"ext{d}.qel")) for d in range(1, 10)}
        self.play_bg = load_picture(os.path.join(source_dir, "ext10.qel"))
        self.menu_bg = load_picture(os.path.join(source_dir, "ext11.qel"))
        self.love = load_picture(os.path.join(source_dir, "love.qel"))
        if len({t.rgb for t in self.tiles.values()}) != 9:
            raise Failure("two digit tiles are the same picture: the board could not be read")


def _inside(x, y, rects):
    return any(rx <= x < rx + rw and ry <= y < ry + rh for rx, ry, rw, rh in rects)


def check_texts(shot, bg, texts, allowed=(), absent=()):
    """Every rectangle of `texts` holds text of its colour; no pixel of these colours stands (over the background)
    outside the rectangles of its colour and the `allowed` regions; `absent` rectangles hold no text at all."""
    for colour, rects in texts.items():
        for rect in rects:
            n = len(shot.colour_pixels(colour, rect, unlike=bg))
            if n < MIN_TEXT_PIXELS:
                raise Failure(f"no text of colour {colour:06X} in {rect} ({n} pixels)")
        stray = [p for p in shot.colour_pixels(colour, unlike=bg) if not _inside(*p, list(rects) + list(allowed))]
        if stray:
            raise Failure(f"{len(stray)} pixels of colour {colour:06X} outside its texts, first at {stray[0]}")
    for rect in absent:
        for colour in (BLUE, MAGENTA):
            n = len(shot.colour_pixels(colour, rect, unlike=bg))
            if n:
                raise Failure(f"{n} pixels of colour {colour:06X} in {rect}, where nothing should be shown")
    return True


def check_palette(shot, assets):
    for k in range(1, 10):
        if not shot.shows(assets.tiles[k], *palette_at(k)):
            raise Failure(f"palette tile {k} at {palette_at(k)} differs from Source/ext{k}.qel")
    return True


def check_grid(shot, bg, empty_board=False):
    """Box lines blue and 5 thick at every third line, the other cell lines magenta and 3 thick. On an empty board
    the whole thickness is checked, and the background just beyond it; under tiles only the two middle rows, which
    no tile covers (placed tiles start 2 pixels inside a cell and clues 1 pixel)."""
    for i in range(10):
        colour, half = (BLUE, 2) if i % 3 == 0 else (MAGENTA, 1)
        for j in range(9):
            # (x, y) of the pixel d across the middle of a cell's side: on horizontal line i, then on vertical line i.
            for across in (lambda d: (125 + 50 * j, 200 + 50 * i + d), lambda d: (100 + 50 * i + d, 225 + 50 * j)):
                inner = range(-half, half + 1) if empty_board else (-1, 0)
                for d in inner:
                    if shot.px(*across(d)) != colour:
                        raise Failure(f"grid line {i} at {across(d)} is {shot.px(*across(d)):06X}, "
                                      f"not {colour:06X}")
                if empty_board:
                    for d in (-half - 1, half + 1):
                        p = across(d)
                        if shot.px(*p) != bg.px(*p):
                            raise Failure(f"grid line {i} is thicker than {2 * half + 1} at {p}")
    return True


def read_board(shot, assets, offset, skip=()):
    """Digits of the 81 cells read from their tiles drawn at `offset` (PLACED or CLUE); 0 where the cell shows
    the background, and for the cells in `skip`; a failure names the first cell that shows neither."""
    board = [[0] * 9 for _ in range(9)]
    for r in range(9):
        for c in range(9):
            if (r, c) in skip:
                continue
            x, y = 50 * c + offset, 50 * r + offset + 100
            for d, tile in assets.tiles.items():
                if shot.shows(tile, x, y):
                    board[r][c] = d
                    break
            else:
                inner = (50 * c + 104, 50 * r + 204, 43, 43)
                if shot.differs(assets.play_bg, inner):
                    raise Failure(f"cell ({r}, {c}) shows neither a tile at +{offset - 100} nor the background")
    return board


def filled(board):
    return sum(1 for row in board for d in row if d)


def conflicts(board):
    """Units (row, column or box) that hold a digit twice."""
    units = [[(r, c) for c in range(9)] for r in range(9)] + [[(r, c) for r in range(9)] for c in range(9)]
    units += [[(br + r, bc + c) for r in range(3) for c in range(3)] for br in (0, 3, 6) for bc in (0, 3, 6)]
    bad = []
    for unit in units:
        digits = [board[r][c] for r, c in unit if board[r][c]]
        if len(digits) != len(set(digits)):
            bad.append(unit[0])
    return bad


def check_solved(board):
    if filled(board) != 81 or conflicts(board):
        raise Failure(f"not a solved board: {filled(board)} cells, conflicts at {conflicts(board)[:3]}")
    return True
