// The board editor of the two playing screens: palette, grid, dragged and typed tiles, and the working board.
#pragma once
#include <array>
#include <functional>
#include <vector>
#include "engine/Sudoku.h"
#include "platform/graphics.h"
#include "screens/Picture.h"

// One visit's editor state. The owning screen's frame is BeginFrame, its own texts, TakeInput (which hands
// button-downs to the screen's buttons first, then PalettePress / Release / Key), its message, and EndFrame. The
// tile pictures and the background are loaded on construction and released by FreeImages (or the destructor), so
// each visit reads them anew.
class BoardEditor {
public:
    BoardEditor();

    // What a screen's buttons made of a button-down.
    enum class Press { None, Acted, Leave };

    // The start of a playing screen's frame: the frame start (turn, clear, background), the board, and the font
    // of the screens' texts, whose colour the board leaves blue.
    void BeginFrame();
    // At most one mouse message, then at most one key. A button-down goes to the screen's `buttons` first and,
    // when it hits none of them (Press::None), to the palette. False once a button has left the screen: the
    // pictures are released and the rest of the frame is skipped.
    bool TakeInput(const std::function<Press(int x, int y)>& buttons);
    // The end of every frame: the placed tiles, then the tile being dragged.
    void EndFrame();

    // Palette and grid; leaves the drawing colour blue for the screen's texts.
    void DrawBoard();
    // A button-down that hit none of the screen's buttons: starts a drag on a palette tile.
    void PalettePress(int x, int y);
    // A button-up: moves the selection and ends a drag, dropping the tile on a cell under (x, y).
    void Release(int x, int y);
    // One key from getch: a digit 1..9 goes into the selected cell.
    void Key(int code);
    // Draws every placed tile and enters it into the working board.
    void DrawTiles();
    // Draws a flat board (column by column, as Saveto writes it) with the tile pictures: the tile of cell
    // (row, col) `inset` pixels right of and below the cell's corner. Empty cells are skipped.
    void DrawDigits(const int n[81], int inset) const;
    // Draws the tile being dragged under the pointer.
    void DrawDragged();
    // "清空所有数字": empties the board and the tile list; selection and drag stay.
    void ClearAll();
    // Empties the tile list alone; the board keeps every digit already entered.
    void ClearTiles();
    // Releases the pictures; the editor draws nothing useful afterwards.
    void FreeImages();

    // The tile picture of digit k (1..9).
    PIMAGE Tile(int k) const { return imgnum[k].get(); }

    Sudoku s1;                     // the working board
    bool flag = false;             // while a palette tile is dragged
    int index = 0;                 // the digit being dragged, read only while flag is set
    int currentRow = -1;           // the selected cell; -1 none, 9 or more off the board
    int currentCol = -1;

    // The placed tiles in drawing order, the latest last.
    const std::vector<InfOfImage>& Tiles() const { return v; }

private:
    void Place(int row, int col, int digit);

    std::array<Picture, 10> imgnum;  // entry k is the tile of digit k; entry 0 unused
    Picture bg;
    std::vector<InfOfImage> v;
};
