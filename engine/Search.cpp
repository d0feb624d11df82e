// The depth-first search that completes a board (InitDfs, Dfs) and SolveSudoku, which gives its answer quickly.
#include <algorithm>
#include <cstdint>

#include "engine/BandSearch.h"
#include "engine/ClauseSearch.h"
#include "engine/LeastCompletion.h"
#include "engine/SearchKit.h"
#include "engine/Sudoku.h"

void Sudoku::InitDfs() {
    // Filled cells per row, column and box first, then each empty cell takes its three counts. No
    // branch on whether a cell is filled, which the cells of a puzzle make unpredictable: the
    // branches cost puzzles that singles solve 0.47 µs each (easy.txt 36.7 ms in place of 31.9),
    // for 1,100 instructions fewer.
    int inRow[9] = {}, inCol[9] = {}, inBox[9] = {};
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) {
            const int filled = num[r][c] != 0;
            inRow[r] += filled;
            inCol[c] += filled;
            inBox[(r / 3) * 3 + c / 3] += filled;
        }
    for (int r = 0, k = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c, ++k) {
            const int open = -static_cast<int>(num[r][c] == 0);  // every bit set for an empty cell
            const int row = inRow[r] & open, col = inCol[c] & open, box = inBox[(r / 3) * 3 + c / 3] & open;
            countx[k] = row;
            county[k] = col;
            count3[k] = box;
            count_max[k] = std::max(row, std::max(col, box)) | ~open;
        }
}

// Empty cells are filled in one fixed order, the most crowded first (ties by index), digits from 1 up.
// Nothing is propagated, so this can take very long on sparse boards; SolveSudoku gives the same answer fast.
bool Sudoku::Dfs() {
    int cell = 0;
    for (int k = 0; k < 81; ++k)
        if (count_max[k] > count_max[cell]) cell = k;
    if (count_max[cell] == -1) return true;
    const int row = cell / 9, col = cell % 9, box = (cell / 27) * 3 + col / 3;
    for (int d = 1; d <= 9; ++d) {
        if (!CellIsOK(cell, d)) continue;
        num[row][col] = d;
        countRow[row][d] = countCol[col][d] = countGe[box][d] = true;
        const int saved = count_max[cell];
        count_max[cell] = -1;
        if (Dfs()) return true;
        num[row][col] = 0;
        countRow[row][d] = countCol[col][d] = countGe[box][d] = false;
        count_max[cell] = saved;
    }
    return false;
}

namespace kelvora {
namespace {

// The board as the searches see it: each digit's used rows, columns and boxes by the flags, the
// open cells band by band, whether the flags say exactly which digits stand in which unit with no
// unit holding a digit twice, as on every board the game solves, and the fill order of Dfs once it
// is ranked (Rank).
struct Prepared {
    unsigned usedIn[3][9] = {};
    std::uint32_t open[3] = {0, 0, 0};
    bool regular = true;
    int order[81];
    int count = 0;
};

void Prepare(const Sudoku& s, Prepared& p) {
    // The digits that each row, column and box holds (holds[t][u], bit d - 1 for digit d: rows,
    // columns, boxes), and whether one holds a digit twice. No branch on whether a cell is filled,
    // which the cells of a puzzle make unpredictable: an empty cell has no bit. (Kept by digit, the
    // holds needed the branch, which cost puzzles that singles solve 0.2 µs each, for 1,150
    // instructions fewer; by digit without it, they took twice the instructions.)
    unsigned holds[3][9] = {}, twice = 0;
    std::uint32_t open[3] = {0, 0, 0};
    for (int r = 0; r < 9; ++r) {
        std::uint32_t at = std::uint32_t{1} << ((r % 3) * 9);  // the cell's bit in its band
        for (int x = (r / 3) * 3, c = 0; c < 9; ++x)
            for (const int end = c + 3; c < end; ++c, at <<= 1) {
                const int n = s.num[r][c];
                const unsigned bit = (1u << n) >> 1;
                open[r / 3] |= n == 0 ? at : 0;
                twice |= (holds[0][r] | holds[1][c] | holds[2][x]) & bit;
                holds[0][r] |= bit;
                holds[1][c] |= bit;
                holds[2][x] |= bit;
            }
    }
    for (int b = 0; b < 3; ++b) p.open[b] = open[b];
    // The flags both ways: each digit's units for the searches, each unit's digits to compare with
    // the holds.
    for (int d = 0; d < 9; ++d) {
        unsigned rows = 0, cols = 0, boxes = 0;
        for (int u = 0; u < 9; ++u) {
            rows |= static_cast<unsigned>(s.countRow[u][d + 1]) << u;
            cols |= static_cast<unsigned>(s.countCol[u][d + 1]) << u;
            boxes |= static_cast<unsigned>(s.countGe[u][d + 1]) << u;
        }
        p.usedIn[0][d] = rows, p.usedIn[1][d] = cols, p.usedIn[2][d] = boxes;
    }
    bool regular = twice == 0;
    for (int u = 0; u < 9; ++u) {
        unsigned row = 0, col = 0, box = 0;
        for (int d = 0; d < 9; ++d) {
            row |= static_cast<unsigned>(s.countRow[u][d + 1]) << d;
            col |= static_cast<unsigned>(s.countCol[u][d + 1]) << d;
            box |= static_cast<unsigned>(s.countGe[u][d + 1]) << d;
        }
        regular &= row == holds[0][u] && col == holds[1][u] && box == holds[2][u];
    }
    p.regular = regular;
}

// The fill order of Dfs, from `s` after InitDfs: the greatest count_max first, ties by the lowest
// index, so a stable counting sort by decreasing count. Only searches that branch need it; the
// puzzles that propagation settles never rank their cells.
void Rank(const Sudoku& s, Prepared& p) {
    int atCount[10] = {};
    for (int k = 0; k < 81; ++k) ++atCount[s.count_max[k] + 1];
    int next[10];
    for (int m = 9; m >= 1; --m) {
        next[m] = p.count;
        p.count += atCount[m];
    }
    for (int k = 0; k < 81; ++k)
        if (s.count_max[k] >= 0) p.order[next[s.count_max[k] + 1]++] = k;
}

// The first turns of the quick searches and of the clause search, in boards visited. The band
// search visits a board in a fraction of a microsecond and answers almost every board within a few
// hundred (the forum-hardest puzzles within 994), but may lose itself below a wrong guess for tens
// of thousands (a 22-digit board without completion took 13,358 boards, 12 ms; the clause search
// refutes it in 11, 20 µs). The clause search's boards cost six to ten times as much, and it is the
// slower one on hard puzzles with one completion (the forum-hardest take it up to 2 ms). So they
// take turns, each going on where it stopped, each turn twice as long as its last, and the time
// stays within a small factor of the quicker one's. With turns growing fourfold, a board whose
// clause search needed just over its turn waited for a band turn of 6,000 boards (2.9 ms where
// either alone took 0.1 ms and 3.7); a band search of 512 boards first, then 64 for the clause
// search, passed the forum-hardest puzzles to it (up to 2 ms); 1,024 and 128, 1,024 and 256 were
// alike, the latter with the lower worst (1.7 ms, in place of 2.8, on the boards of a climb).
// The general search's boards cost 5 to 10 µs each, the clause search's 2 to 4. The two took turns
// as well, handing each other the cells their walks had settled, but turns counted in boards could
// not be fair to both (counted in the steps of propagation and of the layouts, neither), and boards
// that neither answered quickly cost the sum of their turns, two to three times the quicker search
// alone. Now the general search has one turn, which answers boards whose flags have merely gone
// stale (on a bounded board it is the plain search in the fill order, kPlainFirst), and then the
// clause search answers alone: where one of its questions runs long (whether there is a completion
// at all, whether there is another, or one of its walk's), it asks the general search about it
// (ClauseLeast::Probe), whose search in the fill order from the clause search's facts, with the
// counting bound, finds the answer or refutes at once what clause learning spends tens of thousands
// of boards on. Over the 1,697 kept flag boards the mean went from 13.7 ms to 8.3, the 99th percentile from
// 73 ms to 38 and the worst from 93 ms to 49 (best of three on the quiet machine; engine/README.md
// has the figures and what was tried beside). The turns kept beside the probes took 17.4 ms on
// average where the turns alone took 16.6, the probes' boards counted in the clause search's turns;
// a first turn of 64 boards, which on a bounded board runs Ordered with the bound to its end, 14.9
// ms where 32 took 12.0 (both on an earlier form of the probes, beside other work).
// The band search no longer takes turns at the whole board: it asks the clause search each of its
// own questions in turns (band::LeastState::ask), so its turn here has no end. Turns at the whole
// board cost the sum of a band turn, a clause turn and a band turn where both were slow (1,024,
// 256 and 2,048 boards: climbed typed-over boards took 1.3 ms, where the turns at each question take
// 0.4); kClauseShare is left for callers that give the band search a budget.
constexpr long kBandBudget = kUnbounded;
constexpr long kGeneralBudget = 32;
constexpr long kClauseShare = 256;  // beside the band search, where it has a budget

// The fill problem of a board that the band search does not take.
void General(const Sudoku& s, const Prepared& p, FillProblem& problem) {
    for (int k = 0; k < 81; ++k) {
        const int r = k / 9, c = k % 9;
        problem.open[k] = s.count_max[k] != -1;
        problem.allowed[k] = 0;
        if (problem.open[k])
            for (int d = 0; d < 9; ++d)
                if (!(p.usedIn[0][d] >> r & 1) && !(p.usedIn[1][d] >> c & 1) &&
                    !(p.usedIn[2][d] >> ((r / 3) * 3 + c / 3) & 1))
                    problem.allowed[k] |= static_cast<std::uint16_t>(1u << d);
    }
}

// Boards go to the band search only when their flags match their digits: its rules hold only where
// every unit needs each of its missing digits once. Choosing by the counts of digits and cells alone
// sent boards whose flags name a digit that a unit lacks (and miss one it holds, so that the counts
// balance) to the band search, where they ran for over a minute.
band::Start Route(const Prepared& p, band::Board& board) {
    if (!p.regular) return band::Start::kNotTight;
    return band::Begin(p.open, p.usedIn, board);
}

}  // namespace
}  // namespace kelvora

// Returns what InitDfs followed by Dfs would leave, without walking their search tree: the board's
// completions are those of a small constraint problem (each empty cell may take the digits that the
// flags allow it, and the digits placed must differ within every row, column and box), and the one
// Dfs stops at is the least of them taken in its fill order. engine/README.md tells how it is found.
bool SolveSudoku(Sudoku s, Sudoku& result) {
    long nodes = 0;
    return kelvora::SolveCounted(s, result, nodes);
}

bool kelvora::SolveCounted(const Sudoku& s, Sudoku& result, long& nodes) {
    return SolveWithBudgets(s, result, nodes, kBandBudget, kGeneralBudget);
}

bool kelvora::SolveWithBudgets(const Sudoku& s, Sudoku& result, long& nodes, long bandBudget, long generalBudget) {
    result = s;
    result.InitDfs();
    Prepared p;
    Prepare(result, p);
    int digits[81];
    band::Board board;
    const band::Start start = Route(p, board);
    if (start == band::Start::kNone) return false;
    band::Board least;
    band::LeastState state;
    long turn = start == band::Start::kTight ? bandBudget : generalBudget;
    const auto leastDigits = [&] {
        for (int k = 0; k < 81; ++k) digits[k] = least.digit[k];
    };
    // Drawing the consequences settles most puzzles (every one that singles solve) before any search
    // needs the fill order, so it is ranked only after: ranking first cost such puzzles 1,370
    // instructions each, 6 % of the tool's.
    int answer = kOver;
    if (start == band::Start::kTight && turn > 0 && (answer = band::Settle(board, least, nodes, state)) == 1)
        leastDigits();
    if (answer == kOver) {
        Rank(result, p);
        FillProblem problem;
        if (start == band::Start::kNotTight) {
            // The general search's one turn, then the clause search alone, from what that turn left
            // each cell (the starting state, its digits' layouts checked). When that state was
            // narrowed by the layout bound, starting from it took the 1,377 flag boards kept then from
            // 35.5 to 31.7 ms on average; the narrowing has gone since (FillLeast::Run tells why).
            General(result, p, problem);
            if (turn > 0) {
                FillLeast general(problem, p.order, p.count);
                answer = general.Run(turn, digits, nodes);
                general.Narrow(problem);
            }
            if (answer == kOver) answer = ClauseLeast(problem, p.order, p.count).Run(kUnbounded, digits, nodes);
        } else {
            // The band search and the clause search take turns, each going on where it stopped, each
            // turn twice as long as its last, until one answers.
            const auto quick = [&] {
                const int r = band::Least(board, p.order, p.count, least, nodes, turn, state);
                turn = Doubled(turn);
                if (r == 1) leastDigits();
                return r;
            };
            answer = turn > 0 ? quick() : kOver;
            if (answer == kOver) {
                General(result, p, problem);
                ClauseLeast clauses(problem, p.order, p.count);
                long share = turn > 0 ? kClauseShare : kUnbounded;
                while ((answer = clauses.Run(share, digits, nodes)) == kOver) {
                    if ((answer = quick()) != kOver) break;
                    share = Doubled(share);
                }
            }
        }
    }
    if (answer == 0) return false;
    // Flags that matched the digits match them still: every unit now holds every digit. (Marking each
    // placed digit in its three units cost puzzles that singles solve 280 instructions more each.)
    if (p.regular) {
        for (int u = 0; u < 9; ++u)
            for (int d = 1; d <= 9; ++d) result.countRow[u][d] = result.countCol[u][d] = result.countGe[u][d] = true;
    } else {
        for (int r = 0, k = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c, ++k)
                if (result.count_max[k] != -1) {
                    const int d = digits[k];
                    result.countRow[r][d] = result.countCol[c][d] = result.countGe[(r / 3) * 3 + c / 3][d] = true;
                }
    }
    // The digits without a branch on whether a cell was open, which the cells of a puzzle make
    // unpredictable (it cost 0.2 µs a puzzle).
    for (int r = 0, k = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c, ++k) {
            const bool open = result.count_max[k] != -1;
            result.num[r][c] = open ? digits[k] : result.num[r][c];
            result.count_max[k] = -1;
        }
    return true;
}

int kelvora::CountCompletions(const Sudoku& s, int limit, long& nodes) {
    Sudoku board = s;
    board.InitDfs();
    Prepared p;
    Prepare(board, p);
    band::Board b;
    switch (Route(p, b)) {
    case band::Start::kNone:
        return 0;
    case band::Start::kTight:
        return band::Count(b, limit, nullptr, nodes);
    case band::Start::kNotTight:
        break;
    }
    FillProblem problem;
    General(board, p, problem);
    return CountFill(problem, limit, nodes);
}
