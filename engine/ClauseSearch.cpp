// The least completion by clause learning: two watched literals, first-UIP clauses, activities and restarts.
#include "engine/ClauseSearch.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/BitMatching.h"
#include "engine/FillState.h"

namespace kelvora {
namespace {

// Variable k * 9 + d says that open cell k holds digit d + 1; more variables (selectors) may follow.
// Literal 2v is the variable, 2v + 1 its negation.
constexpr int kCellVars = 729;
constexpr int Pos(int v) { return 2 * v; }
constexpr int Neg(int v) { return 2 * v + 1; }
constexpr int VarOf(int lit) { return lit >> 1; }

// Conflicts between restarts are this many times the Luby sequence (1, 1, 2, 1, 1, 2, 4, ...).
constexpr long kRestartUnit = 64;

// Learned clauses kept before the first clean-up, and how many more after each.
constexpr int kFirstKept = 300;
constexpr int kKeptGrowth = 300;

// Boards for the search in the fill order whose first completion is the least, before the count to
// two and the walk take over: enough for the typed-over boards of the climbs (300 to 560), while a
// hand-written-flag board on which that order is hopeless loses no more than this. (300 took the
// kept flag boards from 12.9 to 11.5 ms on average, but 1,000 boards whose flags were all cleared
// from 0.43 to 0.69 ms at worst; 100, to 11.2 ms and 2.2 ms.) It does not probe: probing after 256
// of its boards, as the second question does, took the 2,097 kept flag boards from 22.8 s to 27.3
// in all (the probes' boards cost several times the clause search's) and a board whose flags were
// all cleared from 0.37 ms to 3.9. In its place, a probe took the cleared-flag boards up to 2,576
// boards where this order answers them within 438.
constexpr long kOrderedBudget = 1000;

// When a question asks the general search (Probe): once it has spent `after` boards, with
// `budget` boards; then each time it has spent twice as many again, with four times the budget, so
// that the probes' share grows as the question runs on. (Probing after four times as many, over the
// 1,937 kept flag boards: 12.4 ms on average in place of 12.0, 84 ms at the 99th percentile in place
// of 63, 0.10 s at worst in place of 78 ms; twice the budget each time, 0.12 s at worst.)
struct Probes {
    long after, budget;
};
constexpr Probes kFirstProbes{256, 64};     // is there a completion?
constexpr Probes kSecondProbes{256, 1024};  // is there another?
constexpr Probes kWalkProbes{1024, 1024};   // the walk's, about a digit below the best completion's

// For each cell variable k * 9 + d, the index u * 9 + d of its digit in each of the cell's units u:
// where the counted clauses of the variable keep their counts.
struct VarUnits {
    std::uint8_t at[kCellVars][3];
    constexpr VarUnits() : at{} {
        for (int v = 0; v < kCellVars; ++v)
            for (int t = 0; t < 3; ++t) at[v][t] = static_cast<std::uint8_t>(fill::kUnits.of[v / 9][t] * 9 + v % 9);
    }
};
constexpr VarUnits kVarUnits;

long Luby(long i) {
    long size = 1, seq = 0;
    while (size < i + 1) size = 2 * size + 1, ++seq;
    while (size - 1 != i) {
        size = (size - 1) >> 1;
        --seq;
        i %= size;
    }
    return long{1} << seq;
}

// The clauses of a fill problem: each open cell takes one of its digits, no two cells of a unit take
// the same digit, and a unit with exactly as many digits as open cells takes each of them. "At most
// one" is not written out as clauses: a placement takes the digit from the cell's peers and the
// cell's other digits directly, and such a literal's reason is the placement alone.
class Clauses {
public:
    // With `matchUnits`, each unit's cells are matched to digits at every board (UnitsMatch).
    Clauses(const FillProblem& problem, bool matchUnits);

    // Where a search stopped over budget: its conflicts, restarts and the next restart, so that a
    // search run again for the same question goes on with its restarts and its order.
    struct Run {
        long conflicts = 0, restarts = 0, limit = kRestartUnit;
    };
    // 1 when some completion makes every literal of `assume` true (its digits are kept for Model),
    // 0 when none does, kOver once `budget` boards (decisions and conflicts) are spent. Every
    // search ends back at the facts (level 0). With `run`, it goes on from there and keeps it.
    int Solve(const std::vector<int>& assume, long& nodes, long budget = kUnbounded, Run* run = nullptr);
    void Model(int digits[81]) const;

    // Adds a fact (a literal true in every completion still wanted), or a clause, at level 0.
    void Fix(int lit);
    void Add(const std::vector<int>& lits);
    int NewVar();
    // Decisions follow `order` (cells, digits from the least) when set, else the activities.
    void FollowOrder(const int* order, int count) { order_ = order, count_ = count; }
    bool Possible(int lit) const { return Value(lit) != -1; }  // at level 0
    bool Known(int lit) const { return Value(lit) == 1; }       // at level 0
    void Seed(int v, double activity) { activity_[v] = activity; }  // before the first search

private:
    int Value(int lit) const { return (lit & 1) ? -value_[VarOf(lit)] : value_[VarOf(lit)]; }
    int Level() const { return static_cast<int>(limits_.size()); }
    void Assign(int lit, int reason);
    void Count(int v, int gone, int by);
    bool Exclude(int v, int because);
    bool Propagate();
    int Analyze(std::vector<int>& learnt);
    void Backtrack(int level);
    int Store(const std::vector<int>& lits);
    int Attach(const std::vector<int>& lits);
    int Learn(const std::vector<int>& lits);
    void Forget();
    bool Counted(int v);
    bool UnitsMatch();
    int PickBranch() const;
    void Bump(int v);

    bool ok_ = true;
    // "At least one" is counted rather than watched: the digits a cell has left, the places a
    // needed digit has left in a unit, and the clause that says each (-1 where none is needed).
    int left_[81] = {};
    int places_[27 * 9] = {};  // by unit * 9 + digit, as are the next two
    int unitClause_[27 * 9];
    std::uint8_t holds_[27 * 9] = {};  // the unit has the digit placed
    int cellClause_[81];
    bool filled_[81] = {};
    std::uint16_t open_[81] = {};  // per cell, the digits whose variables are unassigned (all the branch looks at)
    // The cell variables not false: per cell its digits, per digit its cells (bit k % 64 of word
    // k / 64), so that a placement looks only at the variables it may still change.
    std::uint16_t alive_[81] = {};
    std::uint64_t aliveAt_[9][2] = {};
    // Units (bit u) whose cells have lost a digit since their last matching: only those can have
    // lost it. A unit matched stays matched as the search goes back and its cells regain digits.
    std::uint32_t unmatched_ = (1u << 27) - 1;
    bool matchUnits_;
    std::vector<std::int8_t> value_;  // per variable: 1 true, -1 false, 0 unassigned
    std::vector<int> level_;
    std::vector<int> reason_;  // -1: decision or fact; >= 0: a clause; <= -2: the placement -2 - reason
    std::vector<double> activity_;
    std::vector<std::uint8_t> seen_;
    std::vector<std::vector<int>> watches_;  // per literal: the clauses watching it
    std::vector<int> lits_, start_, size_;   // clause c is lits_[start_[c]], size_[c] literals; c[0], c[1] watched
    std::vector<std::uint8_t> watched_;      // clauses found through their watches (not the counted ones)
    std::vector<int> levels_;                // learned clauses: the decision levels among their literals; else 0
    std::vector<std::uint8_t> levelSeen_;
    int live_ = 0;                           // learned clauses kept
    int keep_ = kFirstKept;                  // learned clauses kept at most, before Forget
    std::vector<int> trail_, limits_;
    std::size_t head_ = 0;
    std::vector<int> conflict_, learnt_, kept_;
    double bump_ = 1;
    int model_[81] = {};
    const int* order_ = nullptr;
    int count_ = 0;
};

Clauses::Clauses(const FillProblem& problem, bool matchUnits)
    : matchUnits_(matchUnits), value_(kCellVars, -1), level_(kCellVars, 0), reason_(kCellVars, -1), activity_(kCellVars, 0),
      seen_(kCellVars, 0), watches_(2 * kCellVars) {
    std::vector<int> facts, lits;
    // A clause of one literal is a fact, an empty one leaves the problem without completion.
    auto add = [&]() -> int {
        if (lits.empty()) ok_ = false;
        if (lits.size() == 1) facts.push_back(lits[0]);
        return Store(lits);
    };
    for (int k = 0; k < 81; ++k) {
        cellClause_[k] = -1;
        if (!problem.open[k]) continue;
        lits.clear();
        for (int d = 0; d < 9; ++d)
            if (problem.allowed[k] >> d & 1) {
                value_[k * 9 + d] = 0;
                open_[k] |= static_cast<std::uint16_t>(1u << d);
                alive_[k] |= static_cast<std::uint16_t>(1u << d);
                aliveAt_[d][k / 64] |= std::uint64_t{1} << (k % 64);
                lits.push_back(Pos(k * 9 + d));
            }
        left_[k] = static_cast<int>(lits.size());
        cellClause_[k] = add();
    }
    for (int u = 0; u < 27; ++u) {
        int cells = 0;
        unsigned digits = 0;
        for (int d = 0; d < 9; ++d) unitClause_[u * 9 + d] = -1;
        for (int k : kUnitCells.at[u])
            if (problem.open[k]) ++cells, digits |= problem.allowed[k];
        if (Bits(digits & 0x1FF) != cells) continue;  // spare digits: none of them is needed
        for (int d = 0; d < 9; ++d) {
            if (!(digits >> d & 1)) continue;
            lits.clear();
            for (int k : kUnitCells.at[u])
                if (problem.open[k] && (problem.allowed[k] >> d & 1)) lits.push_back(Pos(k * 9 + d));
            places_[u * 9 + d] = static_cast<int>(lits.size());
            unitClause_[u * 9 + d] = add();
        }
    }
    for (int lit : facts) {
        if (Value(lit) == -1) ok_ = false;
        if (Value(lit) == 0) Assign(lit, -1);
    }
    if (ok_ && !Propagate()) ok_ = false;
}

int Clauses::NewVar() {
    const int v = static_cast<int>(value_.size());
    value_.push_back(0);
    level_.push_back(0);
    reason_.push_back(-1);
    activity_.push_back(0);
    seen_.push_back(0);
    watches_.resize(watches_.size() + 2);
    return v;
}

int Clauses::Store(const std::vector<int>& lits) {
    const int c = static_cast<int>(start_.size());
    start_.push_back(static_cast<int>(lits_.size()));
    size_.push_back(static_cast<int>(lits.size()));
    lits_.insert(lits_.end(), lits.begin(), lits.end());
    return c;
}

// A learned clause, with the number of decision levels among its literals: clauses that tie few
// levels together are the ones that keep cutting the search, and are kept longest.
int Clauses::Learn(const std::vector<int>& lits) {
    const int c = Attach(lits);
    levels_.resize(start_.size(), 0);
    for (int lit : lits)  // the levels before the backjump that came with the clause
        if (level_[VarOf(lit)] >= static_cast<int>(levelSeen_.size())) levelSeen_.resize(level_[VarOf(lit)] + 1, 0);
    for (int lit : lits) {
        std::uint8_t& seen = levelSeen_[level_[VarOf(lit)]];
        levels_[c] += !seen;
        seen = 1;
    }
    for (int lit : lits) levelSeen_[level_[VarOf(lit)]] = 0;
    ++live_;
    return c;
}

// At level 0, where no learned clause is the reason for anything the search looks at: the half of
// the learned clauses that tie the most levels together go, and the watches are made again from
// the clauses left. Without this, a hand-written-flag board without completion took 10,163 boards
// and 50 ms, two thirds of it going through the watches of all it had learned; keeping at most
// 2,000 clauses at first, 9,307 and 35 ms; 1,000, 5,973; 300, 3,494 boards and 11 ms (100 and 200:
// 3,622 and 4,231).
void Clauses::Forget() {
    std::vector<int> learned;
    for (int c = 0; c < static_cast<int>(levels_.size()); ++c)
        if (levels_[c] > 2 && watched_[c]) learned.push_back(c);
    std::sort(learned.begin(), learned.end(), [&](int a, int b) {
        return levels_[a] != levels_[b] ? levels_[a] > levels_[b] : size_[a] > size_[b];
    });
    for (std::size_t i = 0; i < learned.size() / 2; ++i) watched_[learned[i]] = 0;
    live_ -= static_cast<int>(learned.size() / 2);
    keep_ += kKeptGrowth;
    for (auto& w : watches_) w.clear();
    for (int c = 0; c < static_cast<int>(watched_.size()); ++c)
        if (watched_[c]) {
            watches_[lits_[start_[c]]].push_back(c);
            watches_[lits_[start_[c] + 1]].push_back(c);
        }
}

int Clauses::Attach(const std::vector<int>& lits) {
    const int c = Store(lits);
    watched_.resize(start_.size(), 0);
    watched_[c] = 1;
    watches_[lits[0]].push_back(c);
    watches_[lits[1]].push_back(c);
    return c;
}

void Clauses::Assign(int lit, int reason) {
    const int v = VarOf(lit);
    value_[v] = (lit & 1) ? -1 : 1;
    level_[v] = Level();
    reason_[v] = reason;
    trail_.push_back(lit);
    if (v < kCellVars) {
        open_[v / 9] &= static_cast<std::uint16_t>(~(1u << v % 9));
        if (lit & 1) {
            for (const int u : fill::kUnits.of[v / 9]) unmatched_ |= 1u << u;
            alive_[v / 9] &= static_cast<std::uint16_t>(~(1u << v % 9));
            aliveAt_[v % 9][v / 9 / 64] &= ~(std::uint64_t{1} << (v / 9 % 64));
        }
        Count(v, lit & 1, -1);
    }
}

void Clauses::Count(int v, int gone, int by) {
    const std::uint8_t* at = kVarUnits.at[v];
    if (!gone) {
        filled_[v / 9] = by < 0;
        for (int t = 0; t < 3; ++t) holds_[at[t]] ^= 1;
        return;
    }
    left_[v / 9] += by;
    for (int t = 0; t < 3; ++t) places_[at[t]] += by;
}

// The counted clauses of variable v, just gone false: a cell or a needed digit of a unit with no
// place left is a conflict, one with a single place left puts it there.
bool Clauses::Counted(int v) {
    const int k = v / 9;
    // `done`: the one place left holds the digit already, as it does once a placement has taken
    // the digit from its peers.
    auto check = [&](int c, int n, bool done) {
        if (c < 0 || n > 1 || (n == 1 && done)) return true;
        if (n == 0) {
            conflict_.assign(&lits_[start_[c]], &lits_[start_[c]] + size_[c]);
            return false;
        }
        for (int t = 0; t < size_[c]; ++t) {
            const int lit = lits_[start_[c] + t];
            if (value_[VarOf(lit)] == 0) Assign(lit, c);
        }
        return true;
    };
    if (!check(cellClause_[k], left_[k], filled_[k])) return false;
    for (const int at : kVarUnits.at[v])
        if (!check(unitClause_[at], places_[at], holds_[at])) return false;
    return true;
}

// Variable v goes false because the placement `because` (a true literal) rules it out.
bool Clauses::Exclude(int v, int because) {
    if (value_[v] == -1) return true;
    if (value_[v] == 1) {
        conflict_.assign({Neg(v), because ^ 1});
        return false;
    }
    Assign(Neg(v), -2 - (because ^ 1));
    return true;
}

bool Clauses::Propagate() {
    while (head_ < trail_.size()) {
        const int p = trail_[head_++];
        const int v = VarOf(p);
        if (!(p & 1) && v < kCellVars) {
            // The cell's other digits and the digit in the peers, each in increasing order; those
            // already false are skipped.
            const int k = v / 9, d = v % 9;
            for (unsigned m = alive_[k] & ~(1u << d); m != 0; m &= m - 1)
                if (!Exclude(k * 9 + std::countr_zero(m), p)) return false;
            for (int w = 0; w < 2; ++w)
                for (std::uint64_t m = fill::kUnits.peerBits[k][w] & aliveAt_[d][w]; m != 0; m &= m - 1)
                    if (!Exclude((w * 64 + std::countr_zero(m)) * 9 + d, p)) return false;
        } else if (v < kCellVars && !Counted(v)) {
            return false;
        }
        const int falseLit = p ^ 1;
        std::vector<int>& ws = watches_[falseLit];
        std::size_t i = 0, j = 0;
        while (i < ws.size()) {
            const int c = ws[i++];
            int* l = &lits_[start_[c]];
            if (l[0] == falseLit) std::swap(l[0], l[1]);
            if (Value(l[0]) == 1) {
                ws[j++] = c;
                continue;
            }
            bool moved = false;
            for (int t = 2; t < size_[c] && !moved; ++t)
                if (Value(l[t]) != -1) {
                    std::swap(l[1], l[t]);
                    watches_[l[1]].push_back(c);
                    moved = true;
                }
            if (moved) continue;
            ws[j++] = c;
            if (Value(l[0]) == -1) {
                conflict_.assign(l, l + size_[c]);
                while (i < ws.size()) ws[j++] = ws[i++];
                ws.resize(j);
                return false;
            }
            Assign(l[0], c);
        }
        ws.resize(j);
    }
    return true;
}

// The cells of a unit must take distinct digits, which no literal's consequences check: k cells left
// with fewer than k digits between them are a conflict, found by matching each unit's unfilled
// cells to digits, and its clause is that one of those cells takes a digit outside them. Without
// it a search learns the shortage one case at a time, since resolution cannot count. Over the 40
// slowest kept hand-written-flag boards the clause search alone went from 1.37 M boards to 0.26 M
// and from 157 ms a board to 18 (the slowest 4 s to 66 ms). Taking the digits that no matching
// gives a cell from it as well (each with its Hall set's clause as the reason) left 0.21 M boards
// but took 38 ms, the reasons' clauses costing more than the boards they saved; matching each
// digit's lines that need it to the lines across, or bounding the cells that the digits' row and
// column matchings can fill, saved under 1 % of the boards for more time.
bool Clauses::UnitsMatch() {
    for (; unmatched_ != 0; unmatched_ &= unmatched_ - 1) {
        const int u = std::countr_zero(unmatched_);
        int cells[9], n = 0;
        unsigned digits[9];
        for (const int k : kUnitCells.at[u])
            if (cellClause_[k] >= 0 && !filled_[k]) cells[n] = k, digits[n++] = alive_[k];
        BitMatching match(digits);
        for (int i = 0; i < n; ++i) {
            if (match.Add(i)) continue;
            // Every literal of the clause is false, and one at least was set at this level, as the
            // analysis needs: at the decision that opened the level, every unit stood matched.
            const unsigned shared = match.Reached();
            conflict_.clear();
            auto outside = [&](int k) {
                for (unsigned m = ~shared & 0x1FF; m != 0; m &= m - 1) {
                    const int v = k * 9 + std::countr_zero(m);
                    if (value_[v] == -1 && level_[v] > 0) conflict_.push_back(Pos(v));
                }
            };
            outside(cells[i]);
            for (unsigned m = shared; m != 0; m &= m - 1) outside(cells[match.LeftOf(std::countr_zero(m))]);
            return false;
        }
    }
    return true;
}

void Clauses::Bump(int v) {
    if ((activity_[v] += bump_) > 1e100) {
        for (double& a : activity_) a *= 1e-100;
        bump_ *= 1e-100;
    }
}

// The first-UIP clause of the conflict into `learnt`, its asserting literal first and a literal of
// the level to go back to second; returns that level.
int Clauses::Analyze(std::vector<int>& learnt) {
    learnt.assign(1, 0);
    int open = 0;
    auto see = [&](int q) {
        const int v = VarOf(q);
        if (seen_[v] || level_[v] == 0) return;
        seen_[v] = 1;
        Bump(v);
        if (level_[v] == Level()) ++open;
        else learnt.push_back(q);
    };
    for (int q : conflict_) see(q);
    std::size_t index = trail_.size();
    int p;
    for (;;) {
        while (!seen_[VarOf(trail_[--index])]) {}
        p = trail_[index];
        const int v = VarOf(p);
        seen_[v] = 0;
        if (--open == 0) break;
        const int r = reason_[v];
        if (r >= 0) {
            const int* l = &lits_[start_[r]];
            for (int t = 0; t < size_[r]; ++t)
                if (VarOf(l[t]) != v) see(l[t]);
        } else {
            see(-2 - r);
        }
    }
    learnt[0] = p ^ 1;
    // A literal goes when its own reason is made of literals of the clause (or facts): the clause
    // implies it anyway, and shorter clauses are checked more cheaply.
    kept_.assign(learnt.begin(), learnt.end());
    std::size_t n = 1;
    for (std::size_t t = 1; t < kept_.size(); ++t) {
        const int v = VarOf(kept_[t]), r = reason_[v];
        bool needed = r == -1;
        auto needs = [&](int q) { return VarOf(q) != v && !seen_[VarOf(q)] && level_[VarOf(q)] > 0; };
        if (r >= 0) {
            for (int i = 0; i < size_[r] && !needed; ++i) needed = needs(lits_[start_[r] + i]);
        } else if (r < -1) {
            needed = needs(-2 - r);
        }
        if (needed) learnt[n++] = kept_[t];
    }
    learnt.resize(n);
    for (std::size_t t = 1; t < kept_.size(); ++t) seen_[VarOf(kept_[t])] = 0;
    int back = 0;
    std::size_t at = 1;
    for (std::size_t t = 1; t < learnt.size(); ++t) {
        const int v = VarOf(learnt[t]);
        if (level_[v] > back) back = level_[v], at = t;
    }
    if (learnt.size() > 1) std::swap(learnt[1], learnt[at]);
    return back;
}

void Clauses::Backtrack(int level) {
    if (Level() <= level) return;
    const std::size_t keep = static_cast<std::size_t>(limits_[level]);
    for (std::size_t t = trail_.size(); t > keep; --t) {
        const int lit = trail_[t - 1], v = VarOf(lit);
        value_[v] = 0;
        if (v < kCellVars) {
            open_[v / 9] |= static_cast<std::uint16_t>(1u << v % 9);
            if (lit & 1) {
                alive_[v / 9] |= static_cast<std::uint16_t>(1u << v % 9);
                aliveAt_[v % 9][v / 9 / 64] |= std::uint64_t{1} << (v / 9 % 64);
            }
            Count(v, lit & 1, 1);
        }
    }
    trail_.resize(keep);
    limits_.resize(level);
    head_ = keep;
}

// The most active open digit, ties going to the cell with the fewest digits left.
int Clauses::PickBranch() const {
    if (order_) {
        for (int i = 0; i < count_; ++i) {
            const int k = order_[i];
            if (!filled_[k] && open_[k] != 0) return k * 9 + std::countr_zero(open_[k]);
        }
        return -1;
    }
    int best = -1, bestLeft = 10;
    double bestActivity = -1;
    for (int k = 0; k < 81; ++k) {
        if (filled_[k] || left_[k] == 0) continue;
        for (unsigned m = open_[k]; m != 0; m &= m - 1) {
            const int v = k * 9 + std::countr_zero(m);
            if (activity_[v] > bestActivity || (activity_[v] == bestActivity && left_[k] < bestLeft))
                best = v, bestLeft = left_[k], bestActivity = activity_[v];
        }
    }
    return best;
}

int Clauses::Solve(const std::vector<int>& assume, long& nodes, long budget, Run* run) {
    Backtrack(0);
    if (!ok_) return 0;
    Run fresh;
    Run& at = run ? *run : fresh;
    long &conflicts = at.conflicts, &restarts = at.restarts, &limit = at.limit;
    for (const long start = nodes;;) {
        if (nodes - start >= budget) {
            Backtrack(0);
            return kOver;
        }
        if (!Propagate() || (matchUnits_ && !UnitsMatch())) {
            ++nodes;
            ++conflicts;
            if (Level() == 0) {
                ok_ = false;
                return 0;
            }
            Backtrack(Analyze(learnt_));
            if (learnt_.size() == 1) Assign(learnt_[0], -1);
            else Assign(learnt_[0], Learn(learnt_));
            bump_ /= 0.95;
            continue;
        }
        if (conflicts >= limit) {
            Backtrack(0);
            conflicts = 0;
            limit = Luby(++restarts) * kRestartUnit;
            if (live_ > keep_) Forget();
        }
        int next = -1;
        while (next < 0 && Level() < static_cast<int>(assume.size())) {
            const int a = assume[static_cast<std::size_t>(Level())];
            if (Value(a) == -1) {
                Backtrack(0);
                return 0;
            }
            if (Value(a) == 1) limits_.push_back(static_cast<int>(trail_.size()));
            else next = a;
        }
        if (next < 0) {
            const int v = PickBranch();
            if (v < 0) {
                for (int k = 0; k < 81; ++k) {
                    model_[k] = 0;
                    for (int d = 0; d < 9; ++d)
                        if (value_[k * 9 + d] == 1) model_[k] = d + 1;
                }
                Backtrack(0);
                return 1;
            }
            next = Pos(v);
        }
        ++nodes;
        limits_.push_back(static_cast<int>(trail_.size()));
        Assign(next, -1);
    }
}

void Clauses::Model(int digits[81]) const {
    for (int k = 0; k < 81; ++k) digits[k] = model_[k];
}

void Clauses::Fix(int lit) {
    Backtrack(0);
    if (!ok_ || Value(lit) == 1) return;
    if (Value(lit) == -1) {
        ok_ = false;
        return;
    }
    Assign(lit, -1);
    if (!Propagate()) ok_ = false;
}

void Clauses::Add(const std::vector<int>& lits) {
    Backtrack(0);
    Attach(lits);
}

// Whether `a` comes before `b` in the fill order, compared digit by digit.
bool Before(const int a[81], const int b[81], const int* order, int count) {
    for (int i = 0; i < count; ++i)
        if (a[order[i]] != b[order[i]]) return a[order[i]] < b[order[i]];
    return false;
}

}  // namespace

// A completion first. Then the least one straight away, by a search that decides cells in the fill
// order with digits from the least: a completion it reaches is the least, since each digit it
// decides is the least that the cells before it have not ruled out, and what it learns holds of
// every completion. That search gets kOrderedBudget boards; past them, a second completion is
// looked for, or the proof that the first is the only one (a selector switches on a clause that
// only completions differing from it satisfy). With several, the fill order is walked: each cell
// asks whether a completion agreeing with the cells before it takes a digit below the best one's;
// once none does, the cell's digit becomes a fact. Every question is one search, and what one
// learns serves the next; where one runs long, it asks the general search (Probe), whose least
// completion from the facts is the answer. Each step keeps its place when the budget of a run is
// spent.
struct ClauseLeast::Steps {
    enum Step { kFirst, kInOrder, kSecond, kWalk };
    Steps(const FillProblem& p, const int* o, int n) : problem(p), clauses(p, true), order(o), count(n) {
        Ask(kFirstProbes);
    }
    const FillProblem problem;
    Clauses clauses;
    const int* order;
    int count;
    Step step = kFirst;
    long inOrder = 0;  // boards the search in the fill order has spent
    int walked = 0;    // cells of the fill order decided by the walk
    int best[81] = {};
    std::vector<int> assume;
    Clauses::Run run;  // the present question's restarts, kept across runs cut short
    // The present question (the first, the second, or the walk's about one cell): its probes, the
    // boards it has spent, those after which it probes next, and the general search's budget then.
    Probes probes;
    long asked, probeAt, probeBudget;
    void Ask(const Probes& p) { probes = p, asked = 0, probeAt = p.after, probeBudget = p.budget; }
    // The counting bound that every probe asks, made at the first: a bound made afresh for each probe
    // solved its programme from the start each time, which cost 100 to 500 boards a probe where the
    // general search's own walk answers the same question in a few; over the last climbs' boards the
    // mean went from 63 ms to 53 and the worst from 0.14 s to 0.10.
    std::unique_ptr<fill::SharesBound> bound;
    bool boundMade = false;
};

ClauseLeast::ClauseLeast(const FillProblem& problem, const int* order, int count)
    : steps_(std::make_unique<Steps>(problem, order, count)) {}

ClauseLeast::~ClauseLeast() = default;

// Asks the general search from what the clause search knows for good, its facts, within the present
// question's budget for it. First its search in the fill order with the bound at every state
// (ProbeLeast): the facts hold of the least completion, so the least completion it finds is the
// answer (1, into `best`; 0 when there is none, on the first question only). Past the budget, a
// question about cell k asks its count (ProbeFill) about each digit below the best completion's
// there, from the least, those it refutes becoming facts, until one is not refuted (a completion
// with it is the new best); kOver then. The boards it visits count as the question's (see Probes
// for the next probe).
// (The first question asked the count whether there is a completion at all, as the walk's did:
// over the 1,937 kept flag boards 11.1 ms on average in place of 10.1, 75 ms at worst in place of
// 65. The walk's asked only the count, about each digit: over the 2,097 kept flag boards 12.0 ms on
// average in place of 10.9, and the boards of the climbs against that form 62 ms in place of 29. The
// search in the fill order alone left the boards whose walk the count settles cell by cell to the
// clause search: 0.11 s at worst in place of 72 ms, beside other work.)
int ClauseLeast::Probe(int k, long& nodes) {
    Steps& w = *steps_;
    FillProblem known = w.problem;
    for (int c = 0; c < 81; ++c) {
        if (!known.open[c]) continue;
        known.allowed[c] = 0;
        for (int d = 0; d < 9; ++d)
            if (w.clauses.Possible(Pos(c * 9 + d))) known.allowed[c] |= static_cast<std::uint16_t>(1u << d);
    }
    if (!w.boundMade) w.bound = ProbeBound(w.problem), w.boundMade = true;
    const long before = nodes;
    const int r = ProbeLeast(known, w.order, w.count, w.probeBudget, nodes, w.bound.get(), w.best);
    if (r == kOver && k >= 0) {
        const std::uint16_t all = known.allowed[k];
        for (int d = 0, found = kOver; d < w.best[k] - 1 && found != 1; ++d) {
            if (!(all >> d & 1)) continue;
            known.allowed[k] = static_cast<std::uint16_t>(1u << d);
            int digits[81];
            found = ProbeFill(known, w.probeBudget, nodes, w.bound.get(), digits);
            if (found == kOver) break;
            if (found == 0) w.clauses.Fix(Neg(k * 9 + d));
            if (found == 1) std::copy(digits, digits + 81, w.best);
        }
    }
    w.asked += nodes - before;
    const long grown = Doubled(w.asked);
    w.probeAt = grown <= kUnbounded - w.probes.after ? grown + w.probes.after : kUnbounded;
    w.probeBudget = Grown(w.probeBudget);
    return r;
}

// The questions are asked by decisions chosen by activity alone: following the fill order for the
// first conflicts of each question, as ClauseLeast's walk once did, left questions without completion
// that the band search hands over unanswered for longer (the worst of a climb's typed-over boards
// 1.0 ms, 0.67 choosing by activity; a board without completion that the clause search alone
// refutes in 141 boards went past 256 following the order). Nor are the units matched: the band
// search matches its own where each count starts, and over the band families' climbed boards the
// matching here saved 0.6 % of the boards and cost as much time (the worst board with several
// completions of the last climbs took 1,643 boards, 0.90 ms, with it; 1,321 and 0.65 ms without).
struct ClauseQuestions::Asked {
    explicit Asked(const FillProblem& problem) : clauses(problem, false) {}
    Clauses clauses;
    Clauses::Run run;
    int k = -2, d = 0;  // the question being asked; k = -2: none, -3: a completion other than one
    int selector = -1;  // switches on the clause that the other completion must satisfy
    std::vector<int> assume;
};

// The activities the asking search's weights give at first, for the cell with the greatest
// weight: the first decisions go to the cells where the band search met its contradictions, until
// the bumps of some dozens of conflicts outweigh them. Unseeded, the 760 climbed boards took 107 to
// 119 ms in place of 95 to 102 (best of five, twice, on the quiet machine), the worst 0.74-0.76 ms
// in place of 0.41-0.45, the forum-hardest puzzles' worst 0.51 ms in place of 0.30 (with 1 and 100
// in place of 10, on an earlier form of the turns: alike).
constexpr double kSeedActivity = 10;

ClauseQuestions::ClauseQuestions(const FillProblem& problem, const std::uint32_t* weight)
    : asked_(std::make_unique<Asked>(problem)) {
    if (!weight) return;
    std::uint32_t most = 1;
    for (int k = 0; k < 81; ++k) most = std::max(most, weight[k]);
    for (int k = 0; k < 81; ++k)
        for (int d = 0; d < 9; ++d) asked_->clauses.Seed(k * 9 + d, kSeedActivity * weight[k] / most);
}

ClauseQuestions::~ClauseQuestions() = default;

void ClauseQuestions::Exclude(int k, int d) { asked_->clauses.Fix(Neg(k * 9 + d)); }

int ClauseQuestions::Ask(int k, int d, long budget, int digits[81], long& nodes) {
    Asked& a = *asked_;
    if (a.k != k || a.d != d) {
        Other(nullptr, 0, digits, nodes);
        a.k = k, a.d = d;
        a.run = Clauses::Run();
        a.assume.clear();
        if (k >= 0) a.assume.push_back(Pos(k * 9 + d));
    }
    const int r = a.clauses.Solve(a.assume, nodes, budget, &a.run);
    if (r == 1) a.clauses.Model(digits);
    if (r != kOver) a.k = -2;
    return r;
}

int ClauseQuestions::Other(const int* digits, long budget, int out[81], long& nodes) {
    Asked& a = *asked_;
    auto end = [&] {
        if (a.selector >= 0) a.clauses.Fix(Neg(a.selector));
        a.selector = -1;
        a.k = -2;
    };
    if (!digits) {
        if (a.k == -3) end();
        return 0;
    }
    if (a.k != -3) {
        std::vector<int> differ;
        for (int c = 0; c < 81; ++c)
            if (digits[c] > 0 && !a.clauses.Known(Pos(c * 9 + digits[c] - 1))) differ.push_back(Neg(c * 9 + digits[c] - 1));
        if (differ.empty()) return 0;  // the facts leave no other
        a.selector = a.clauses.NewVar();
        differ.push_back(Neg(a.selector));
        a.clauses.Add(differ);
        a.k = -3;
        a.run = Clauses::Run();
        a.assume.assign(1, Pos(a.selector));
    }
    const int r = a.clauses.Solve(a.assume, nodes, budget, &a.run);
    if (r == 1) a.clauses.Model(out);
    if (r != kOver) end();
    return r;
}

int ClauseLeast::Run(long budget, int digits[81], long& nodes) {
    Steps& w = *steps_;
    Clauses& clauses = w.clauses;
    const long start = nodes;
    auto left = [&] { return budget - (nodes - start); };
    auto done = [&] {
        for (int k = 0; k < 81; ++k) digits[k] = w.best[k];
        return 1;
    };
    // A question cut short by the budget goes on at the next run with its restarts where they were,
    // not from the shortest again: the last climbs' worst board, one question of 8,821 boards alone,
    // took 20,383 in turns that each began its restarts anew.
    auto ask = [&](long most) {
        const int r = clauses.Solve(w.assume, nodes, most, &w.run);
        if (r != kOver) w.run = Clauses::Run();
        return r;
    };
    // A run of the present question up to the caller's budget or the next probe, whichever is first.
    auto run = [&] {
        const long before = nodes;
        const int r = ask(std::min(left(), w.probeAt - w.asked));
        w.asked += nodes - before;
        return r;
    };
    // The first or the second question, probing with the search in the fill order alone once it runs
    // long, until it is answered or the caller's budget is spent: the question's answer (kOver when
    // spent), or kOver with the probe's answer in `probed` (1, the least completion into `best`; 0
    // when there is none).
    auto probing = [&](int& probed) {
        for (probed = kOver;;) {
            if (w.asked >= w.probeAt) {
                if ((probed = Probe(-1, nodes)) != kOver) return kOver;
                continue;
            }
            const int r = run();
            if (r != kOver || left() <= 0) return r;
        }
    };
    int probed;
    if (w.step == Steps::kFirst) {
        w.assume.clear();
        // The facts are the problem's own here, so the probe's least completion is the answer.
        const int r = probing(probed);
        if (probed != kOver) return probed == 1 ? done() : 0;
        if (r != 1) return r;
        clauses.Model(w.best);
        clauses.FollowOrder(w.order, w.count);
        w.step = Steps::kInOrder;
    }
    if (w.step == Steps::kInOrder) {
        const long before = nodes;
        const int r = ask(std::min(left(), kOrderedBudget - w.inOrder));
        w.inOrder += nodes - before;
        if (r == 1) {
            clauses.Model(w.best);
            return done();
        }
        if (r == 0) return 0;  // cannot be: a completion was found
        if (w.inOrder < kOrderedBudget) return kOver;
        w.run = Clauses::Run();
        // From here on the activities alone choose. Each question of the walk used to decide cells in
        // the fill order for its first 256 conflicts, digits from the least, for the completions found
        // so are mostly the least ones; but once the units were matched, the activities alone took the
        // 1,537 kept flag boards from 8.48 M boards to 4.83 M, 22.4 ms to 12.9 on average and 91 ms to
        // 67 at worst (64 conflicts: 16.5 ms; 16: 14.5), and none of them visited half as many again.
        clauses.FollowOrder(nullptr, 0);
        const int selector = clauses.NewVar();
        std::vector<int> differ{Neg(selector)};
        for (int i = 0; i < w.count; ++i) {
            const int v = w.order[i] * 9 + w.best[w.order[i]] - 1;
            if (!clauses.Known(Pos(v))) differ.push_back(Neg(v));
        }
        if (differ.size() == 1) return done();
        clauses.Add(differ);
        w.assume.assign(1, Pos(selector));
        // The second question probes too, with the search in the fill order alone: the count about the
        // first cell's digits as well took the kept flag boards to 6.54 M boards where this took 5.90 M
        // (both without the clause search's own search in the fill order). Without probes it ran as
        // long as it took: the climbs against that form found boards of 0.22 s.
        w.Ask(kSecondProbes);
        w.step = Steps::kSecond;
    }
    if (w.step == Steps::kSecond) {
        const int r = probing(probed);
        if (probed == 1) return done();
        if (r == kOver) return kOver;
        clauses.Fix(w.assume[0] ^ 1);
        if (r == 0) return done();
        int other[81];
        clauses.Model(other);
        if (Before(other, w.best, w.order, w.count)) std::swap(w.best, other);
        w.Ask(kWalkProbes);
        w.step = Steps::kWalk;
    }
    for (; w.walked < w.count; ++w.walked, w.Ask(kWalkProbes)) {
        const int k = w.order[w.walked];
        for (;;) {
            bool lower = false;
            for (int d = 0; d < w.best[k] - 1; ++d) lower |= clauses.Possible(Pos(k * 9 + d));
            if (!lower) break;
            if (w.asked >= w.probeAt) {
                if (Probe(k, nodes) == 1) return done();
                continue;
            }
            w.assume.clear();
            for (int d = w.best[k] - 1; d < 9; ++d)
                if (clauses.Possible(Pos(k * 9 + d))) w.assume.push_back(Neg(k * 9 + d));
            const int r = run();
            if (r == kOver && left() <= 0) return kOver;
            if (r == 0) break;
            if (r == 1) clauses.Model(w.best);
        }
        clauses.Fix(Pos(k * 9 + w.best[k] - 1));
    }
    return done();
}

}  // namespace kelvora
