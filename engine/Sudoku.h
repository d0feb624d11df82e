// The Sudoku board with its rule bookkeeping, the depth-first solver and the puzzle generator.
#pragma once

#define SCR_WIDTH 1000
#define SCR_HEIGHT 720

// One digit tile that the player has placed on the board.
struct InfOfImage {
    int row;    // board row 0..8
    int col;    // board column 0..8
    int x;      // left edge of the tile picture: col * 50 + 102
    int y;      // top edge of the tile picture: row * 50 + 202
    int index;  // the digit 1..9, also the number of its tile picture
};

// How many clues CreatProblem leaves; 80 at process start, lowered by the challenge screen.
extern int CreateNum;

// A plain value type: copied whole, nothing shared.
class Sudoku {
public:
    int num[9][9];           // num[row][col]: 1..9, or 0 for an empty cell
    int size;                // filled cells, as counted by Insert and set by CreatProblem
    bool countRow[9][10];    // countRow[row][d]: digit d is used in that row
    bool countCol[9][10];    // countCol[col][d]: the same for a column
    bool countGe[9][10];     // countGe[box][d]: the same for a 3 x 3 box
    int countx[81];          // solver: filled cells in the cell's row
    int county[81];          // solver: filled cells in the cell's column
    int count3[81];          // solver: filled cells in the cell's box
    int count_max[81];       // solver: greatest of the three, -1 for a filled cell

    Sudoku();
    void Clear();
    void Insert(int row, int col, int key);
    bool CellIsOK(int n, int key) const;
    bool IsNotWrong() const;
    bool IsOK() const;
    void InitDfs();
    bool Dfs();
    void CreatProblem();
};

bool SolveSudoku(Sudoku s, Sudoku& result);
void Saveto(int* n, Sudoku s2);
