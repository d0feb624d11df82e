// The board editor of the two playing screens: palette, grid, dragged and typed tiles, and the working board.
#pragma once
#include <array>
#include <vector>
#include "engine/Sudoku.h"
#include "platform/graphics.h"

// One visit's editor state. The owning screen calls the steps at fixed points of its frame:
// DrawBoard, then (from its mouse and key handling) PalettePress / Release / Key, then DrawTiles and
// DrawDragged last. The tile pictures and the background are loaded on construction and released by
// FreeImages (or the destructor), so each visit reads them anew.
class BoardEditor {
public:
    BoardEditor();
    ~BoardEditor();
    BoardEditor(const BoardEditor&) = delete;
    BoardEditor& operator=(const BoardEditor&) = delete;

    // Background, palette and grid; leaves the drawing colour blue for the screen's texts.
    void DrawBoard();
    // A button-down that hit none of the screen's buttons: starts a drag on a palette tile.
    void PalettePress(int x, int y);
    // A button-up: moves the selection and ends a drag, dropping the tile on a cell under (x, y).
    void Release(int x, int y);
    // One key from getch: a digit 1..9 goes into the selected cell.
    void Key(int code);
    // Draws every placed tile and enters it into the working board.
    void DrawTiles();
    // Draws the tile being dragged under the pointer.
    void DrawDragged();
    // "清空所有数字": empties the board and the tile list; selection and drag stay.
    void ClearAll();
    // Empties the tile list alone; the board keeps every digit already entered.
    void ClearTiles();
    // Releases the pictures; the editor draws nothing useful afterwards.
    void FreeImages();

    // The tile picture of digit k (1..9).
    PIMAGE Tile(int k) const { return imgnum[k]; }

    Sudoku s1;                     // the working board
    int flag = 0;                  // 1 while a palette tile is dragged
    int index = 0;                 // the digit being dragged, read only while flag is 1
    int currentRow = -1;           // the selected cell; -1 none, 9 or more off the board
    int currentCol = -1;

    // The placed tiles in drawing order, the latest last.
    const std::vector<InfOfImage>& Tiles() const { return v; }

private:
    void Place(int row, int col, int digit);

    std::array<PIMAGE, 10> imgnum{};  // entry k is the tile of digit k; entry 0 unused
    PIMAGE bg = nullptr;
    std::vector<InfOfImage> v;
};
