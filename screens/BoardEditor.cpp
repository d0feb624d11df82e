// The board editor's steps: loading its pictures, drawing the board, dragging, selecting, typing and placing tiles.
#include "screens/BoardEditor.h"

#include "screens/AssetFiles.h"
#include "screens/Frame.h"

namespace {
// The grid: cells are 50 pixels square, the board's top-left corner at (100, 200).
constexpr int kLeft = 100;
constexpr int kTop = 200;
constexpr int kCell = 50;

int TileX(int col) { return col * kCell + kLeft + 2; }
int TileY(int row) { return row * kCell + kTop + 2; }
}  // namespace

BoardEditor::BoardEditor() {
    for (int k = 1; k <= 9; ++k) imgnum[k] = Picture(kAssetFiles[k]);  // asset k is the tile of digit k
    bg = Picture(kAssetFiles[kPlayingBackground]);
    s1.Clear();
}

void BoardEditor::FreeImages() {
    for (Picture& image : imgnum) image.reset();
    bg.reset();
}

void BoardEditor::BeginFrame() {
    StartFrame(bg);
    DrawBoard();
    setfont(38, 0, kGameFace);
}

bool BoardEditor::TakeInput(const std::function<Press(int x, int y)>& buttons) {
    if (mousemsg()) {
        const mouse_msg m = getmouse();
        if (m.msg == mouse_msg_down) {
            const Press press = buttons(m.x, m.y);
            if (press == Press::Leave) {
                FreeImages();
                return false;
            }
            if (press == Press::None) PalettePress(m.x, m.y);
        } else if (m.msg == mouse_msg_up) {
            Release(m.x, m.y);
        }
    }
    if (kbhit()) Key(getch());
    return true;
}

void BoardEditor::EndFrame() {
    DrawTiles();
    DrawDragged();
}

void BoardEditor::DrawBoard() {
    setcolor(0xFF00FF);
    for (int k = 1; k <= 9; ++k) putimage(k * 80 + 30, 110, Tile(k), SRCCOPY);

    setlinestyle(0, 0, 3);
    for (int y = 200; y <= 650; y += 50) line(100, y, 550, y);
    for (int x = 100; x <= 550; x += 50) line(x, 200, x, 650);
    line(100, 198, 100, 651);

    setcolor(0x0000FF);
    setlinestyle(0, 0, 5);
    for (int y = 200; y <= 650; y += 150) line(100, y, 550, y);
    for (int x = 100; x <= 550; x += 150) line(x, 200, x, 650);
}

void BoardEditor::PalettePress(int x, int y) {
    for (int k = 1; k <= 9; ++k) {
        if (k * 80 + 30 <= x && x <= k * 80 + 77 && 110 <= y && y <= 157) {
            flag = true;
            index = k;
            return;
        }
    }
}

void BoardEditor::Release(int x, int y) {
    // Every release at or right of and below the board's corner selects, with no upper bound: a release over
    // the buttons selects a cell off the board, into which typed digits cannot go.
    if (y >= kTop && x >= kLeft) {
        currentRow = (y - kTop) / kCell;
        currentCol = (x - kLeft) / kCell;
    }
    if (flag) {
        flag = false;
        if (kLeft <= x && x <= 549 && kTop <= y && y <= 649) Place((y - kTop) / kCell, (x - kLeft) / kCell, index);
    }
}

void BoardEditor::Key(int code) {
    const char keyvalue = static_cast<char>(code);  // only the low eight bits count
    if (keyvalue >= '1' && keyvalue <= '9' && currentRow >= 0 && currentRow <= 8 && currentCol >= 0 &&
        currentCol <= 8)
        Place(currentRow, currentCol, keyvalue - '0');
}

// Appends a tile. A held digit key adds about 30 tiles a second, so a list that only grows would make every
// frame slower for ever. An older tile of the same cell whose picture the new one covers completely can never
// show again, so it leaves the list; before it goes it is entered into the board once, because the flags that
// its digit set are part of what the longer list would have left in the board. Keeping only the last tile of
// each cell, whatever the sizes, was rejected: a smaller newer picture would let the older one's rim show.
// With tiles of one size the list holds at most one tile per cell; in any case at most nine.
void BoardEditor::Place(int row, int col, int digit) {
    const int newWidth = getwidth(Tile(digit));
    const int newHeight = getheight(Tile(digit));
    std::size_t kept = 0;
    for (const InfOfImage& t : v) {
        const bool hidden = t.row == row && t.col == col && getwidth(Tile(t.index)) <= newWidth &&
                            getheight(Tile(t.index)) <= newHeight;
        if (hidden)
            s1.Insert(t.row, t.col, t.index);
        else
            v[kept++] = t;
    }
    v.resize(kept);
    v.push_back(InfOfImage{row, col, TileX(col), TileY(row), digit});
}

void BoardEditor::DrawTiles() {
    for (const InfOfImage& t : v) {
        putimage(t.x, t.y, Tile(t.index), SRCCOPY);
        s1.Insert(t.row, t.col, t.index);
    }
}

void BoardEditor::DrawDigits(const int n[81], int inset) const {
    for (int p = 0; p < 9; ++p) {
        for (int q = 0; q < 9; ++q) {
            const int digit = n[q * 9 + p];
            if (digit != 0) putimage(q * kCell + kLeft + inset, p * kCell + kTop + inset, Tile(digit), SRCCOPY);
        }
    }
}

void BoardEditor::DrawDragged() {
    if (!flag) return;
    int mx = 0;
    int my = 0;
    mousepos(&mx, &my);
    putimage(mx - 23, my - 23, Tile(index), SRCCOPY);
}

void BoardEditor::ClearAll() {
    s1.Clear();
    v.clear();
}

void BoardEditor::ClearTiles() { v.clear(); }
