// Counting completions of a board whose units are all tight, on per-digit masks of the three bands.
#pragma once

#include <cstdint>
#include <memory>

namespace kelvora {
class ClauseQuestions;
}

namespace kelvora::band {

// A band is three rows of the board; its 27 cells are the bits (row % 3) * 9 + col of one word, so
// one digit's places on the whole board are three words, and a row, a box or the crossing of a row
// with a box is a few bits of one word. The whole state is 240 bytes, copied at each branch.
//
//   bit:   26 25 24 | 23 22 21 | 20 19 18     third row of the band     (row % 3 == 2)
//          17 16 15 | 14 13 12 | 11 10  9     second row                (row % 3 == 1)
//           8  7  6 |  5  4  3 |  2  1  0     first row                 (row % 3 == 0)
//          box 2      box 1      box 0        columns 8..0 from left to right: column c is bit c
//
// So a row is 0x1FF shifted by 9 per row, column c is bits c, c + 9 and c + 18 (0x40201 << c),
// and box x is 0x1C0E07 << 3x.
struct Board {
    std::uint32_t cand[3][9];  // band by band, each digit's pending cells that can still take it
    std::uint32_t pending[3];  // open cells without a digit yet
    std::uint32_t need[9];     // units still lacking the digit: rows bits 0-8, columns 9-17, boxes 18-26
    std::uint32_t dirty;       // bit digit * 3 + band: the digit lost places in the band since it was
                               // last looked at; bit 27 + band: a cell of the band lost a digit
    std::uint8_t digit[81];    // decided cells: the digit 1..9; others 0
};

enum class Start { kNone, kTight, kNotTight };

// The board of a Sudoku's open cells (`open`, one word a band) whose flags mark digit d + 1 used in
// the rows, columns and boxes usedIn[0][d], usedIn[1][d], usedIn[2][d] (bit u for unit u), flags that
// match its digits with no unit holding a digit twice: kTight when every unit has exactly as many
// digits left for its open cells as it has open cells (each unit then needs each of those digits
// once, as on every board the game solves), kNone when some unit or cell has fewer (no completion).
// Such flags never leave a unit more digits than cells (kNotTight): boards whose flags do not match
// are left to the general search without a band board.
Start Begin(const std::uint32_t open[3], const unsigned usedIn[3][9], Board& b);

// Completions of `b` up to `limit`, the first one found into `first`; `nodes` grows by the boards visited.
int Count(const Board& b, int limit, Board* first, long& nodes);

// Where Walk is in the fill order: each cell takes the least digit under which a completion remains.
struct WalkState {
    Board s;
    int i = 0;             // the cell of the fill order being decided
    unsigned refuted = 0;  // digits of that cell under which no completion remains
    long cap = 0;          // the budget of the next run of the question being asked; 0 before its first
    long share = 0;        // the clause search's next turn at it, when it is the clause search's
    bool begun = false;
};

// Where Least stopped when its budget ran out, so that the next run goes on from there.
struct LeastState {
    LeastState();
    ~LeastState();
    enum Step { kBegin, kSettled, kCount, kRounds } step = kBegin;
    Board b;                   // the board with its consequences drawn
    Board walked;              // a completion: the count's first, then the walk's best
    std::uint32_t failed[81];  // per cell, the placements there that failed
    long countCap = 0;         // the budget of the count's next run
    long countShare = 0;       // the clause search's next turn at the count, when it is the clause search's
    WalkState walk;
    long cap = 0;              // the round's budget for Ordered; Walk gets four times as much
    int half = 0;              // which of the round's two searches is next
    // Whether the clause search is asked the count's and the walk's questions (kAskShare in
    // BandSearch.cpp), and the clause search itself, made on the first question, with what it has
    // been told of the board.
    bool ask = true;
    std::unique_ptr<ClauseQuestions> clauses;
    std::uint16_t told[81];    // per cell, the digits the clause search still allows
    int one[81];               // a completion, while the clause search looks for another
    bool haveOne = false;
};

// The completion that is least in `order` (the open cells, each once), digits compared from the
// first cell on, into `out`: 1, or 0 when there is none, or kOver once it has visited `budget`
// boards without an answer. Called again with the same `state`, it goes on where it stopped.
// `nodes` grows by the boards visited.
int Least(const Board& b, const int* order, int count, Board& out, long& nodes, long budget, LeastState& state);

// Least's first step, which it takes itself unless it was taken: `given` with every consequence
// drawn, one board visited. 1 with the completion in `out` when that fills every cell (as on every
// puzzle that singles solve, so that the fill order is needed only past it), 0 when it shows there
// is none, else kOver, and Least goes on from there, its budget counted from then on.
int Settle(const Board& given, Board& out, long& nodes, LeastState& state);

}  // namespace kelvora::band
