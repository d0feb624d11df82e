// The search state of the fill problem and the rules that narrow it: singles, locked candidates, counting.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/LeastCompletion.h"
#include "engine/SearchKit.h"

namespace kelvora::fill {

using Mask = std::uint16_t;

// Each cell's units (rows 0-8, columns 9-17, boxes 18-26) and peers.
struct Units {
    int of[81][3];
    int peers[81][20];
    std::uint64_t peerBits[81][2];  // the peers as a set: bit k % 64 of word k / 64
    constexpr Units() : of{}, peers{}, peerBits{} {
        for (int k = 0; k < 81; ++k) {
            of[k][0] = k / 9;
            of[k][1] = 9 + k % 9;
            of[k][2] = 18 + (k / 27) * 3 + (k % 9) / 3;
            int n = 0;
            for (int p = 0; p < 81; ++p) {
                const bool sameRow = p / 9 == k / 9, sameCol = p % 9 == k % 9;
                const bool sameBox = p / 27 == k / 27 && (p % 9) / 3 == (k % 9) / 3;
                if (p != k && (sameRow || sameCol || sameBox)) {
                    peers[k][n++] = p;
                    peerBits[k][p / 64] |= std::uint64_t{1} << (p % 64);
                }
            }
        }
    }
};
inline constexpr Units kUnits;

inline int DigitOf(Mask bit) { return std::countr_zero(static_cast<unsigned>(bit)); }  // 0-based
inline Mask Lowest(Mask m) { return static_cast<Mask>(m & -m); }

// Search state, copied whole at each branch; every count is kept up to date as candidates go, so
// finding the singles costs nothing beyond the removals themselves.
//
// A unit's pending cells must take distinct digits among those they can still see. With `seen`
// digits for `left` cells: fewer digits than cells is a contradiction; exactly as many ("tight")
// means each of those digits must go somewhere in the unit, so a digit with one possible cell goes
// there. With more digits than cells, as when the flags miss digits on the board, nothing is forced.
// A placement lowers both numbers by one, a digit lost to the unit lowers `seen` alone, so a tight
// unit stays tight.
struct State {
    Mask cand[81];              // pending cells (open, no digit yet): the digits still possible; others 0
    std::uint8_t digit[81];     // decided cells: their digit 1..9; others 0
    std::uint8_t left[27];      // pending cells of each unit
    std::uint8_t seen[27];      // digits not yet placed in the unit that some pending cell of it can take
    Mask placed[27];            // digits placed in the unit by the search
    Mask avail[27];             // digits not placed in the unit that some pending cell of it can take
    std::uint8_t count[27][9];  // pending cells of the unit that can take the digit (digits not placed)
    std::uint64_t where[9][2];  // pending cells that can take the digit, as a set
    int pending;
    std::uint32_t changed;      // units whose pending cells lost digits since they were last matched
    bool spareAtStart;          // some unit had spare digits when the search began
};

inline bool Tight(const State& s, int u) { return s.seen[u] == s.left[u]; }

// Whether some unit has more digits than pending cells, two cells or more: never on a regular board.
// (Placements keep a tight unit tight, so a search that starts without one never meets one.)
inline bool HasSpareUnit(const State& s) {
    if (!s.spareAtStart) return false;
    for (int u = 0; u < 27; ++u)
        if (!Tight(s, u) && s.left[u] >= 2) return true;
    return false;
}

// The problem's starting state with every consequence drawn; false when it has no completion.
bool Start(const FillProblem& p, State& s);

// Gives pending cell k the digit `bit` and draws every consequence; false on a contradiction.
bool Assign(State& s, int k, Mask bit);

// Takes the digit `bit` from pending cell k and draws every consequence; false on a contradiction.
bool Exclude(State& s, int k, Mask bit);

// Digits that the cells of units with spare digits cannot take while their unit's other cells still
// get distinct digits, added into gone[k]; false when some such unit has no room for all its cells.
bool SpareUnits(const State& s, Mask gone[81]);

// Each digit's placements laid out whole (one cell a row, column and box, every tight unit lacking it
// served), band by band: the most cells each digit can fill, and of its places those that no layout
// filling its share uses go. False when the digits cannot fill the pending cells.
bool NarrowByPatterns(State& s);

// The counting checks that singles cannot see (see Matching.cpp): the cells the digits could fill
// beyond the pending ones, or -1 when no completion exists.
int SpareRoom(const State& s);
inline bool EnoughRoom(const State& s) { return SpareRoom(s) >= 0; }

// The counting bound with shares (Shares.cpp): whether shares of digits can fill the pending cells,
// each pending cell's digits split in any proportion, each digit at most a whole in each unit. No
// completion exists where they cannot; they can on most boards that have none all the same, so "no"
// is proved and "yes" says nothing. `work` grows by the arithmetic it took, multiplications.
//
// One programme serves every state of a search: it is made from the search's starting state when
// first asked, and each later state is the same programme with some shares fixed, solved from the
// basis the last state left. The answers are kept, and a state known to have a completion is never
// solved.
class SharesProgramme;

// Where the shares that cover a state point a search: the pending cell to branch on, one whose
// shares are split between digits (the fewest digits first), with its digits by their shares,
// largest first (four bits each, digit - 1, the first in the lowest); or, where every pending cell's
// share is whole, the completion they make. A cell of -1 says the shares are a completion, -2 that
// there is no guide (the state's answer was known).
struct SharesGuide {
    int cell = -2;
    std::uint64_t order = 0;  // 64 bits: a cell's nine digits take 36
    int digits = 0;            // how many digits `order` holds
    std::uint8_t whole[81];    // with a cell of -1: each pending cell's digit 1..9
};

// The layout bound (LayoutBound.cpp): each digit takes one of its layouts whole (one cell a row,
// column and box, every tight unit lacking it served), the layouts filling each pending cell once.
// Shares of whole layouts may fail to fill the cells where the counting bound's shares of single
// placements fill them. False when that proves the state has no completion; `work` grows by the
// arithmetic it took.
bool LayoutsCover(const State& s, std::int64_t& work);

// The heaviest layout of digit d (0-based) under whole weights per cell, into `best`; false when no
// layout serves the tight units that lack the digit. The layout bound's proofs rest on it.
bool HeaviestLayout(const State& s, int d, const std::int64_t weight[81], std::int64_t& best);

// Weights of a proof are whole multiples of 1 / kShareUnit: the programme's duals are fractions with
// small denominators (halves and thirds on every board seen), and every one up to 16 divides this.
inline constexpr std::int64_t kShareUnit = 720720;

// The largest weight a proof may use. The programme's bases weigh their rows in small fractions;
// past this, a sum of the weights in whole units could overflow 64 bits.
inline constexpr double kMostWeight = 1e6;

// A row's weight `y` in whole units, rounded up (0 where it is not above 0), or -1 where it is past
// kMostWeight or not a number, and no proof may use it.
std::int64_t WholeWeight(double y);

class SharesBound {
public:
    explicit SharesBound(const State& root);
    ~SharesBound();
    // Whether the shares cover `s`.
    bool Covers(const State& s, std::int64_t& work);
    // The same, with where the shares point when they cover it.
    bool Covers(const State& s, std::int64_t& work, SharesGuide& guide);
    // The same, asked sparingly: a state is solved only when it has more than `above` pending cells
    // and a run after the one that first met it meets it again, as the runs that start again each
    // round meet the states they did not settle; the others count as covered. A run cut short by its
    // turn and run again is the same run. (Solving each state the first time made boards that the
    // search answers in 60 boards, 3 ms, take twenty times as long; counting the run again after a
    // cut as a later run made a board answered in 65 boards take 9,741, 130 ms.)
    bool CoversMetAgain(const State& s, std::int64_t& work);
    // A pending cell's digit.
    struct Place {
        int cell, digit;  // digit 0-based
    };
    // Whether the shares cover `s`, solved afresh, with the digits whose shares are split between
    // none and a whole into `split`, those nearest a half first; the split is kept, so that probing
    // cut short by a turn goes on cheaply at the next.
    bool Split(const State& s, std::int64_t& work, std::vector<Place>& split);
    // Whether the shares cover `s` unless a proof turns up within `steps` steps of the method; the
    // answer is kept, a refutation as a state that the shares do not cover, the rest apart.
    bool CoversWithin(const State& s, int steps, std::int64_t& work);
    void NextRun() { ++run_; }
    int above = 0;
    void Completed(const State& s);  // `s` has a completion

private:
    using Key = std::array<Mask, 81>;
    static Key KeyOf(const State& s);
    // The programme, made from the starting state if need be, solved for `s` within `steps` steps
    // (-1: to its end): whether the shares cover it. A basis that lost its way is dropped (and
    // `programme_` left empty), and the state counts as covered.
    bool Solve(const State& s, std::int64_t& work, int steps = -1);
    struct Known {
        bool covered;
        std::int8_t cell;  // the guide's, as in SharesGuide
        std::int8_t digits;
        std::uint64_t order;
    };
    static constexpr std::size_t kMostKept = 1 << 15;  // states kept: about 7 MB each
    std::map<Key, Known> known_;  // whether the shares cover each state solved, and where they point
    std::map<Key, std::array<std::uint8_t, 81>> whole_;  // the completions of the states whose shares are whole
    std::map<Key, long> met_;     // the run that first met each state asked sparingly
    std::map<Key, std::vector<Place>> split_;  // the split digits of each state probed
    std::set<Key> held_;          // the states that probing's steps did not refute
    long run_ = 0;
    State root_;
    std::unique_ptr<SharesProgramme> programme_;
};

}  // namespace kelvora::fill
