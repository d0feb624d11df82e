// The depth-first search that completes a board (InitDfs, Dfs) and SolveSudoku, which gives its answer quickly.
#include <algorithm>
#include <cstdint>
#include <optional>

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
// The general search's boards cost tens of microseconds each, the clause search's a few. (Equal
// turns beside the general search were tried: the climbs' slowest hand-written-flag boards, which
// the general search answers, went from up to 4.7 s to 1.0 s, since the clause search's boards
// there cost as much as the general search's; but a board whose flags were all cleared, which the
// clause search answers in 324 boards at 0.4 µs each, went from 0.5 ms to 3.5 ms. Counting turns in
// boards cannot serve both kinds. Nor did counting them in work: the clause search's turns in steps
// of propagation, each literal taken from its trail and each clause watching it (20 to 50 ns each
// on both kinds of board), as many as the general search's last turn took in time by its boards and
// the steps of its layouts, the clause search going first. Cleared-flags boards took 0.1 ms on
// average in place of 0.45, but the climbed flag boards that the clause search answers up to 5 s in
// place of 1.7: each turn restarts its run of restarts, and a general board's time varies fivefold
// with the layouts, so neither share came out fair.) Boards with little room to spare, whose states
// the counting bound with shares checks, get the same share. A smaller one was tried there, where
// the general search is mostly the quicker (with the bound solved from the last state's basis, a
// quarter of its turns left the worst of the climbed boards then kept at 0.17 s in place of 0.3),
// but each climb finds the weakness of the share it climbs against: one against a quarter found
// boards that the general search takes 2.7 s over and the clause search 0.29 s, 3.1 s in turns,
// and climbs against 128, 256 and 512 found boards of 0.06 to 0.14 s. Over all these boards the
// worst took 3.1 s with a share of 16, 1.1 s with 64, 0.71 s with 128, 0.50 s with 256, 0.44 s with
// 512.
// The band search no longer takes turns at the whole board: it asks the clause search each of its
// own questions in turns (band::LeastState::ask), so its turn here has no end. Turns at the whole
// board cost the sum of a band turn, a clause turn and a band turn where both were slow (1,024,
// 256 and 2,048 boards: climbed typed-over boards took 1.3 ms, where the turns at each question take
// 0.4); kClauseShare is left for callers that give the band search a budget.
constexpr long kBandBudget = kUnbounded;
constexpr long kGeneralBudget = 64;
constexpr long kClauseShare = 256;         // beside the band search, where it has a budget
constexpr long kClauseShareGeneral = 512;  // beside the general search
// Once either search beside the general search has found a completion on a bounded board, what is
// left is the least one, which the general search's walk with the bound finds the quicker on the
// climbed hand-written-flag boards with several completions (alone 40 to 150 ms where the clause
// search took 120 to 370 and their turns up to 490): the clause search's turns shrink by this much.
// Not on other boards: on those whose flags were all cleared, with dozens of cells to spare, the
// clause search answers in a few hundred boards, and shrinking its turns there took them from 0.29
// to 0.48 ms on average and from 0.75 to 3.2 ms at worst. Climbs find boards whose walk the clause
// search is up to ten times the quicker at, and each climb the weakness of the divisor it climbs
// against. Over the 1,137 flag boards kept with theirs (best of three), mean, worst and boards over
// 0.1 s: an eighth 46 ms, 0.30 s, 100; a sixteenth 46 ms, 0.33 s, 117; a quarter 44 ms, 0.36 s, 91;
// and the climbs against an eighth found boards of 0.1 s at most, those against a sixteenth 0.28 s
// (engine/README.md has the figures of the earlier forms). Whole turns, no divisor, tried again on a
// form of the solver whose counts narrowed their states by the bound's weights: over those boards the
// same mean, 0.23 s at worst in place of 0.26 and 3 boards over 0.2 s in place of 13, but four climbs
// against it found boards that it takes 75 ms over on average and an eighth 31 ms, where four
// against an eighth found boards that both take about 50 ms over. Once the clause search matched
// each unit's cells to digits, it walked those boards two to four times as fast as the general
// search, and a half left the 1,537 kept flag boards at 22.4 ms on average, 91 ms at worst and 68 ms
// at the 99th percentile, where an eighth left them at 27.5, 101 and 85 (a quarter 25.6, 131 and
// 84; whole turns 22.1, 93 and 78).
constexpr long kFoundDivisor = 2;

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
        std::optional<FillLeast> general;
        if (start == band::Start::kNotTight) {
            General(result, p, problem);
            general.emplace(problem, p.order, p.count);
        }
        // The quick search and the clause search take turns, each going on where it stopped, each
        // turn twice as long as its last, until one answers. The general search may spend more than
        // its turn (on a bounded board a run that starts afresh each time goes on to its end), and
        // what it has spent past its turns is taken from its next ones, skipped until they cover it.
        long credit = 0;
        auto quick = [&] {
            if (start == band::Start::kNotTight) {
                credit = credit <= kUnbounded - turn ? credit + turn : kUnbounded;
                int r = kOver;
                if (credit > 0) {
                    const long before = nodes;
                    r = general->Run(credit, digits, nodes);
                    credit -= nodes - before;
                }
                turn = Doubled(turn);
                return r;
            }
            const int r = band::Least(board, p.order, p.count, least, nodes, turn, state);
            turn = Doubled(turn);
            if (r == 1) leastDigits();
            return r;
        };
        answer = turn > 0 ? quick() : kOver;
        if (answer == kOver) {
            if (start == band::Start::kTight) General(result, p, problem);
            // The clause search starts from what the general search's first turn left each cell (the
            // starting state, its digits' layouts checked). When that state was narrowed by the layout
            // bound, starting from it took the 1,377 flag boards kept then from 35.5 to 31.7 ms on
            // average; the narrowing has gone since (FillLeast::Run tells why).
            if (general) general->Narrow(problem);
            ClauseLeast clauses(problem, p.order, p.count);
            long share = kUnbounded;
            if (turn > 0) share = start == band::Start::kTight ? kClauseShare : kClauseShareGeneral;
            const bool besideGeneral = start == band::Start::kNotTight && turn > 0;
            const auto clauseTurn = [&] {
                const bool found = besideGeneral && general->Bounded() && (clauses.Found() || general->Found());
                return found ? std::max(share / kFoundDivisor, 1L) : share;
            };
            // Between turns, the search whose walk has settled more cells of the fill order hands
            // them to the other (and to the general search's other walk): each cell's digit is the
            // least completion's, whichever exact search settled it, so the two walks go on at
            // the pace of whichever is the quicker at each question, not at the whole board. Before
            // either has settled a cell, the clause search's completion goes to the general search's
            // guided walk, which would otherwise look for one of its own: on the worst board of the
            // last climbs it spent 8,000 boards so, and the board took 22,519 boards in all, 16,134
            // with the completion handed over. (The other way, the general search's completion to a
            // clause search that has none, changed the boards of the kept flag boards by 0.1 %.)
            const auto handOver = [&] {
                if (!besideGeneral) return;
                int byClauses[81], byGeneral[81];
                const int c = clauses.Settled(byClauses), g = general->Settled(byGeneral), settled = std::max(c, g);
                if (settled == 0) {
                    if (clauses.Completion(byClauses)) general->Take(byClauses);
                    return;
                }
                const int* most = c >= g ? byClauses : byGeneral;
                clauses.Settle(settled, most);
                general->Settle(settled, most);
            };
            while ((answer = clauses.Run(clauseTurn(), digits, nodes)) == kOver) {
                handOver();
                if ((answer = quick()) != kOver) break;
                handOver();
                share = Doubled(share);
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
