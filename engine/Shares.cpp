// The counting bound with shares: a linear programme over the pending cells' digits, and its proof checked exactly.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/FillState.h"

namespace kelvora::fill {
namespace {

constexpr double kTiny = 1e-9;
constexpr double kPivotTiny = 1e-7;
constexpr double kWorthMore = 1e-6;

// The largest reference length a row may reach before every row's starts again from 1. They only
// grow, and over the tens of thousands of steps of a search they passed the largest double: a row
// of infinite length never left the basis, however far outside its bounds, so the method stopped at
// a basis it took for the optimum, outside the shares' bounds, and proved nothing there. On a
// climbed board without completion the guided count asked the bound of 152,538 states and it refuted
// 4,197; starting again it is asked of 6,899, and refutes half of them.
constexpr double kMostReference = 1e6;

// States solved between two countings afresh of the rows' weights and the basis' values.
constexpr int kFreshEvery = 16;

// The cells of each unit as a set: bit k % 64 of word k / 64.
struct UnitBits {
    std::uint64_t bits[27][2];
    constexpr UnitBits() : bits{} {
        for (int u = 0; u < 27; ++u)
            for (int k : kUnitCells.at[u]) bits[u][k / 64] |= std::uint64_t{1} << (k % 64);
    }
};
constexpr UnitBits kUnitBits;

// Four sums, so that the loop does not wait on one.
double Dot(const double* a, const double* b, int n) {
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        s0 += a[i] * b[i];
        s1 += a[i + 1] * b[i + 1];
        s2 += a[i + 2] * b[i + 2];
        s3 += a[i + 3] * b[i + 3];
    }
    for (; i < n; ++i) s0 += a[i] * b[i];
    return (s0 + s1) + (s2 + s3);
}

// The rows of the inverse take most of the bound's arithmetic, so where the CPU has AVX2 they go
// four doubles at a time: the slowest climbed flag boards take a seventh less time. Each element is
// the same product and difference either way (the wide form has no fused multiply-add), so every
// machine takes the same steps and visits the same boards.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx2"))) void AxpyWide(double* a, double f, const double* b, int n) {
    for (int i = 0; i < n; ++i) a[i] -= f * b[i];
}
const bool kWide = (__builtin_cpu_init(), __builtin_cpu_supports("avx2") != 0);
#endif

void Axpy(double* a, double f, const double* b, int n) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (kWide) return AxpyWide(a, f, b, n);
#endif
    for (int i = 0; i < n; ++i) a[i] -= f * b[i];
}

}  // namespace

// The programme of the starting state: a share x of each (pending cell, digit it may take), at most 1
// in each cell and at most 1 for each digit in each unit; the most the shares can add up to. A
// completion gives each pending cell a whole share, so a most below the pending cells proves there
// is none. Every later state of the search is the same programme with some shares fixed: at 0 for a
// digit a cell lost, at 1 for the digit a cell was given. So one basis serves them all, and each
// state is solved from the basis the last one left: on the climbed hand-written-flag boards a state
// takes about 20 steps so, where solving it afresh took 200 to 400.
//
// It is solved by the dual simplex method with bounded variables on an explicit inverse of the basis.
// Every share and every row's slack lies between 0 and 1, so whatever the last state left, each
// variable outside the basis can sit at the bound that keeps the weights on the rows a valid proof
// (every column weighing its worth); the method then lowers their sum step by step, and once the sum
// is below the pending cells the weights are the proof, before the optimum is reached. Tried and
// rejected: the inverse in single precision (half the memory each step streams through) lost its way
// after a few hundred steps and took fifty times as many; taking the units' rows only once a solution
// broke them kept 200 of 260 rows all the same and took more steps; exact steepest edges cost an inner
// product per row at each step for no fewer steps than Devex's reference lengths; going on from the
// basis of the nearest state above, kept for the purpose, in place of the last state's, saved no
// steps; nor did a cap on a state's steps (answering "covered" past it).
class SharesProgramme {
public:
    explicit SharesProgramme(const State& root) {
        Build(root);
        Crash();
    }

    // Whether the shares cover `s`; past `most` steps (by default the method's own end) it says they
    // do, having found no proof.
    bool Covers(const State& s, std::int64_t& work, int most = -1) {
        Bounds(s);
        Refresh(work);
        const double target = static_cast<double>(pending_) - 1e-3;
        if (most < 0) most = 8 * rows_ + 64;
        for (int steps = 0; steps <= most; ++steps) {
            if (Objective() < target && Proves(s)) return false;
            const int leave = Leaving();
            if (leave < 0) return true;  // the optimum: the shares fill the cells
            const int enter = Entering(leave, work);
            if (enter < 0) return true;  // cannot happen on a state whose cells keep a digit each
            Pivot(leave, enter, work);
        }
        return true;
    }

    // Whether a state's weights were past any proof's (see Proves): the basis has lost its way.
    bool Lost() const { return lost_; }

private:
    // Variables 0 .. columns_ - 1 are the shares, columns_ + i the slack of row i.
    bool IsSlack(int j) const { return j >= columns_; }

    void Build(const State& s) {
        int rowOfCell[81];
        for (int k = 0; k < 81; ++k) rowOfCell[k] = s.cand[k] != 0 ? rows_++ : -1;
        pending_ = rows_;
        // The (unit, digit) pairs with two cells or more (with one, the cell's row says as much)
        // unless another unit holds all their cells and more, or the same cells and comes first.
        int rowOf[27][9];
        for (int d = 0; d < 9; ++d) {
            std::uint64_t in[27][2];
            for (int u = 0; u < 27; ++u)
                for (int w = 0; w < 2; ++w) in[u][w] = s.where[d][w] & kUnitBits.bits[u][w];
            for (int u = 0; u < 27; ++u) {
                rowOf[u][d] = -1;
                if (s.count[u][d] < 2 || !(s.avail[u] >> d & 1)) continue;
                bool within = false;
                for (int v = 0; v < 27 && !within; ++v) {
                    if (v == u || s.count[v][d] < s.count[u][d] || (s.count[v][d] == s.count[u][d] && v > u)) continue;
                    within = (in[u][0] & ~in[v][0]) == 0 && (in[u][1] & ~in[v][1]) == 0;
                }
                if (!within) rowOf[u][d] = rows_++;
            }
        }
        for (int k = 0; k < 81; ++k)
            for (Mask m = s.cand[k]; m != 0; m &= m - 1) {
                Column c;
                c.cell = static_cast<std::uint8_t>(k);
                c.digit = static_cast<std::uint8_t>(DigitOf(m));
                c.row[0] = rowOfCell[k];
                for (int i = 0; i < 3; ++i) c.row[1 + i] = rowOf[kUnits.of[k][i]][c.digit];
                column_.push_back(c);
            }
        columns_ = static_cast<int>(column_.size());
        const int vars = columns_ + rows_;
        cost_.assign(vars, 0.0);
        lo_.assign(vars, 0.0);
        up_.assign(vars, 1.0);
        value_.assign(vars, 0.0);
        reduced_.assign(vars, 0.0);
        alpha_.assign(vars, 0.0);
        position_.assign(vars, -1);
        basic_.assign(rows_, 0);
        x_.assign(rows_, 0.0);
        y_.assign(rows_, 0.0);
        weight_.assign(rows_, 1.0);
        entering_.assign(rows_, 0.0);
        pivotRow_.assign(rows_, 0.0);
        inverse_.assign(static_cast<std::size_t>(rows_) * rows_, 0.0);
        std::copy(rowOfCell, rowOfCell + 81, rowOfCell_);
    }

    // A whole share for each cell on the digit its units use least so far, brought into the basis in
    // the cell's row; every other row keeps its slack. Each share is worth a little more than 1, by a
    // different amount so that the method does not circle through ties, the chosen one the most in its
    // cell, so that this basis needs no flip to be a valid start. (Repairing the clashes a cell at a
    // time, moving it to the digit that clashes least, left 6 to 8 clashes where this leaves dozens,
    // and the method took as many steps from there; so did worths that favour the fill order's least
    // digits, which made the first states take twice as long.)
    void Crash() {
        std::vector<int> used(rows_, 0);
        int chosen[81];
        for (int j = 0; j < columns_; ++j) {
            const int k = column_[j].cell;
            auto clash = [&](int c) {
                int n = 0;
                for (int i = 1; i < 4; ++i) n += column_[c].row[i] >= 0 ? used[column_[c].row[i]] : 0;
                return n;
            };
            if (j == 0 || column_[j - 1].cell != k || clash(j) < clash(chosen[k])) chosen[k] = j;
            if (j + 1 == columns_ || column_[j + 1].cell != k)
                for (int i = 1; i < 4; ++i)
                    if (column_[chosen[k]].row[i] >= 0) ++used[column_[chosen[k]].row[i]];
        }
        for (int j = 0; j < columns_; ++j) {
            const double spread = static_cast<double>((static_cast<std::uint32_t>(j) * 2654435761u) >> 16) / 65536.0;
            cost_[j] = 1.0 + kWorthMore * (chosen[column_[j].cell] == j ? 2.0 : 1.0 + spread);
        }
        for (int i = 0; i < rows_; ++i) {
            basic_[i] = columns_ + i;
            position_[columns_ + i] = i;
            At(i, i) = 1.0;
        }
        for (int k = 0; k < 81; ++k) {
            const int row = rowOfCell_[k];
            if (row < 0) continue;
            const int j = chosen[k];
            // The share takes the cell row's place; its unit rows' slacks stay, less the share.
            position_[basic_[row]] = -1;
            basic_[row] = j;
            position_[j] = row;
            for (int i = 1; i < 4; ++i)
                if (column_[j].row[i] >= 0) At(column_[j].row[i], row) = -1.0;
        }
    }

    double& At(int i, int j) { return inverse_[static_cast<std::size_t>(i) * rows_ + j]; }
    double* Row(int i) { return &inverse_[static_cast<std::size_t>(i) * rows_]; }

    // Each share's bounds for the state: fixed at 1 for the digit a cell holds, at 0 for a digit it
    // lost, free between for a digit it may still take.
    void Bounds(const State& s) {
        for (int j = 0; j < columns_; ++j) {
            const Column& c = column_[j];
            double lo = 0.0, up = 1.0;
            if (s.digit[c.cell] != 0) {
                lo = up = s.digit[c.cell] == c.digit + 1 ? 1.0 : 0.0;
            } else if (!(s.cand[c.cell] >> c.digit & 1)) {
                up = 0.0;
            }
            lo_[j] = lo;
            up_[j] = up;
        }
    }

    // For the state's bounds: each variable outside the basis at the bound its reduced cost asks for,
    // and the basis' values moved by the variables that moved. Every kFreshEvery states, or when many
    // moved, the rows' weights y = c_B B^-1 and the basis' values are counted afresh from the basis,
    // so that rounding does not build up; in between, the weights the steps kept up to date serve.
    // (Counting both afresh at every state, two products with the inverse, took a fifth of the time
    // of the climbed boards whose searches ask the bound at thousands of states deep down, where a
    // state takes a step or none. The rows' reference lengths are kept from state to state: counting
    // them afresh at each state saved no steps.)
    void Refresh(std::int64_t& work) {
        const bool fresh = ++sinceFresh_ >= kFreshEvery;
        if (fresh) {
            sinceFresh_ = 0;
            std::fill(y_.begin(), y_.end(), 0.0);
            for (int i = 0; i < rows_; ++i) {
                const double c = cost_[basic_[i]];
                if (c != 0.0) Axpy(y_.data(), -c, Row(i), rows_);
            }
            work += static_cast<std::int64_t>(rows_) * rows_;
        }
        std::vector<double>& moved = entering_;  // by row: how much the moved variables take from it
        std::fill(moved.begin(), moved.end(), 0.0);
        int rowsMoved = 0;
        free_.clear();
        for (int j = 0; j < columns_ + rows_; ++j) {
            if (position_[j] >= 0) {
                reduced_[j] = 0.0;
                continue;
            }
            if (lo_[j] != up_[j]) free_.push_back(j);
            double d;
            if (IsSlack(j)) {
                d = -y_[j - columns_];
            } else {
                d = cost_[j];
                for (int r : column_[j].row)
                    if (r >= 0) d -= y_[r];
            }
            reduced_[j] = d;
            const double v = lo_[j] == up_[j] ? lo_[j]
                             : d > kTiny      ? up_[j]
                             : d < -kTiny     ? lo_[j]
                                              : std::clamp(value_[j], lo_[j], up_[j]);
            const double delta = v - value_[j];
            value_[j] = v;
            if (delta == 0.0) continue;
            auto take = [&](int r) {
                rowsMoved += moved[r] == 0.0;
                moved[r] += delta;
            };
            if (IsSlack(j)) {
                take(j - columns_);
            } else {
                for (int r : column_[j].row)
                    if (r >= 0) take(r);
            }
        }
        work += columns_ + rows_;
        if (fresh || rowsMoved > rows_ / 8) {
            // x_B = B^-1 (b - N x_N), with b all ones.
            std::vector<double>& rhs = moved;
            std::fill(rhs.begin(), rhs.end(), 1.0);
            for (int j = 0; j < columns_ + rows_; ++j) {
                if (position_[j] >= 0 || value_[j] == 0.0) continue;
                if (IsSlack(j)) {
                    rhs[j - columns_] -= value_[j];
                } else {
                    for (int r : column_[j].row)
                        if (r >= 0) rhs[r] -= value_[j];
                }
            }
            for (int i = 0; i < rows_; ++i) x_[i] = Dot(Row(i), rhs.data(), rows_);
            work += static_cast<std::int64_t>(rows_) * rows_;
        } else if (rowsMoved > 0) {
            for (int r = 0; r < rows_; ++r) {
                const double m = moved[r];
                if (m == 0.0) continue;
                for (int i = 0; i < rows_; ++i) x_[i] -= m * At(i, r);
                work += rows_;
            }
        }
    }

    double Objective() const {
        double z = 0;
        for (int i = 0; i < rows_; ++i) z += cost_[basic_[i]] * x_[i];
        for (int j = 0; j < columns_; ++j)
            if (position_[j] < 0) z += cost_[j] * value_[j];
        return z;
    }

    // The row to leave: the one furthest outside its bounds for its reference length.
    int Leaving() const {
        int leave = -1;
        double most = 0;
        for (int i = 0; i < rows_; ++i) {
            const int j = basic_[i];
            const double off = x_[i] < lo_[j] - kTiny ? lo_[j] - x_[i] : x_[i] > up_[j] + kTiny ? x_[i] - up_[j] : 0.0;
            if (off > 0 && off * off > most * weight_[i]) most = off * off / weight_[i], leave = i;
        }
        return leave;
    }

    // The variable to enter, by the ratio test on the leaving row with Harris' tolerance, ties to the
    // largest pivot; alpha_ keeps the row of the tableau for the reduced costs' update.
    int Entering(int leave, std::int64_t& work) {
        const bool below = x_[leave] < lo_[basic_[leave]];
        const double* rho = Row(leave);
        double bound = 1e300;
        candidates_.clear();
        for (int j : free_) {
            double a;
            if (IsSlack(j)) {
                a = rho[j - columns_];
            } else {
                a = 0;
                for (int r : column_[j].row)
                    if (r >= 0) a += rho[r];
            }
            alpha_[j] = a;
            if (std::abs(a) < kPivotTiny) continue;
            const bool atUpper = value_[j] >= up_[j];
            // The leaving value must rise (below) or fall (above) as this variable leaves its bound.
            const bool helps = below ? (atUpper ? a > 0 : a < 0) : (atUpper ? a < 0 : a > 0);
            if (!helps) continue;
            bound = std::min(bound, (std::abs(reduced_[j]) + kTiny) / std::abs(a));
            candidates_.push_back(j);
        }
        work += static_cast<std::int64_t>(free_.size());
        int enter = -1;
        double best = 0;
        for (int j : candidates_)
            if (std::abs(reduced_[j]) / std::abs(alpha_[j]) <= bound && std::abs(alpha_[j]) > best)
                best = std::abs(alpha_[j]), enter = j;
        return enter;
    }

    void Pivot(int leave, int enter, std::int64_t& work) {
        // The entering column through the inverse.
        if (IsSlack(enter)) {
            for (int i = 0; i < rows_; ++i) entering_[i] = At(i, enter - columns_);
        } else {
            std::fill(entering_.begin(), entering_.end(), 0.0);
            for (int r : column_[enter].row)
                if (r >= 0)
                    for (int i = 0; i < rows_; ++i) entering_[i] += At(i, r);
        }
        const double pivot = entering_[leave];
        const int out = basic_[leave];
        const double target = x_[leave] < lo_[out] ? lo_[out] : up_[out];
        // The reduced costs and the rows' weights follow the entering variable's: it goes to 0.
        const double theta = reduced_[enter] / pivot;
        for (int j : free_) reduced_[j] -= theta * alpha_[j];
        reduced_[enter] = 0.0;
        reduced_[out] = -theta;
        // The variables that may move: the entering one no longer, the leaving one unless it is fixed.
        *std::find(free_.begin(), free_.end(), enter) = free_.back();
        free_.pop_back();
        if (lo_[out] != up_[out]) free_.push_back(out);
        std::copy(Row(leave), Row(leave) + rows_, pivotRow_.begin());
        Axpy(y_.data(), -theta, pivotRow_.data(), rows_);
        // The values: the entering variable moves until the leaving one reaches its bound.
        const double step = (x_[leave] - target) / pivot;
        Axpy(x_.data(), step, entering_.data(), rows_);
        x_[leave] = value_[enter] + step;
        value_[out] = target;
        position_[out] = -1;
        basic_[leave] = enter;
        position_[enter] = leave;
        // The inverse: the other rows cleared in the entering column, the pivot row scaled. Each row's
        // reference length grows with the step and never shrinks (Devex), until one passes
        // kMostReference and all start again.
        const double pivotWeight = weight_[leave];
        double longest = 0;
        for (int i = 0; i < rows_; ++i) {
            const double f = entering_[i];
            if (i == leave || f == 0.0) continue;
            const double ratio = f / pivot;
            Axpy(Row(i), ratio, pivotRow_.data(), rows_);
            weight_[i] = std::max(weight_[i], ratio * ratio * pivotWeight);
            longest = std::max(longest, weight_[i]);
            work += rows_;
        }
        double* row = Row(leave);
        for (int t = 0; t < rows_; ++t) row[t] = pivotRow_[t] / pivot;
        weight_[leave] = std::max(pivotWeight / (pivot * pivot), 1.0);
        if (!(std::max(longest, weight_[leave]) <= kMostReference)) std::fill(weight_.begin(), weight_.end(), 1.0);
        work += 4 * rows_ + columns_;
    }

public:
    // Where the present shares point (see SharesGuide); meant for the state the programme has just
    // found covered, whose solution is then feasible.
    void Guide(const State& s, SharesGuide& guide) const {
        double share[81][9];
        Shares(s, share);
        guide.cell = -1;
        int fewest = 10;
        for (int k = 0; k < 81; ++k) {
            if (s.cand[k] == 0) continue;
            int most = -1;
            for (Mask m = s.cand[k]; m != 0; m &= m - 1)
                if (most < 0 || share[k][DigitOf(m)] > share[k][most]) most = DigitOf(m);
            guide.whole[k] = static_cast<std::uint8_t>(most + 1);
            const int n = Bits(s.cand[k]);
            if (share[k][most] < 1.0 - 1e-6 && n < fewest) fewest = n, guide.cell = k;
        }
        if (guide.cell < 0) return;
        int digits[9], n = 0;
        for (Mask m = s.cand[guide.cell]; m != 0; m &= m - 1) digits[n++] = DigitOf(m);
        const double* mine = share[guide.cell];
        std::stable_sort(digits, digits + n, [&](int a, int b) { return mine[a] > mine[b]; });
        guide.order = 0;
        for (int i = n - 1; i >= 0; --i) guide.order = guide.order << 4 | static_cast<std::uint64_t>(digits[i]);
        guide.digits = n;
    }

    // The present shares of the state's pending cells' digits (0 for the digits a cell lost).
    void Shares(const State& s, double share[81][9]) const {
        std::fill(&share[0][0], &share[0][0] + 81 * 9, 0.0);
        for (int j = 0; j < columns_; ++j) {
            const Column& c = column_[j];
            if (s.cand[c.cell] >> c.digit & 1) share[c.cell][c.digit] = position_[j] >= 0 ? x_[position_[j]] : value_[j];
        }
    }

private:
    // Whether the present weights (rounded up to whole multiples of 1 / kShareUnit) prove the state's
    // shares short of its pending cells: each of its columns' rows weighs a whole at least, a cell's
    // own row raised where its units' rows fall short, and its rows less than its pending cells.
    // Whole-number arithmetic, so a proof that passes holds whatever rounding the method suffered.
    //
    // A weight past kMostWeight (or not a number) proves nothing: the basis has lost its way, and such
    // a weight in whole units overflows, which can turn a state with completions into a proof of none
    // (an inverse rid of its rounding noise did so on a climbed board). The programme then starts
    // again from its first basis.
    bool Proves(const State& s) {
        proof_.assign(rows_, 0);
        for (int i = 0; i < rows_; ++i) {
            proof_[i] = WholeWeight(y_[i]);
            if (proof_[i] < 0) {
                lost_ = true;
                return false;
            }
        }
        live_.assign(rows_, 0);
        for (const Column& c : column_) {
            if (!(s.cand[c.cell] >> c.digit & 1)) continue;
            std::int64_t sum = 0;
            for (int r : c.row)
                if (r >= 0) {
                    sum += proof_[r];
                    live_[r] = 1;
                }
            if (sum < kShareUnit) proof_[c.row[0]] += kShareUnit - sum;
        }
        std::int64_t total = 0;
        for (int i = 0; i < rows_; ++i)
            if (live_[i]) total += proof_[i];
        return total < s.pending * kShareUnit;
    }

    struct Column {
        std::uint8_t cell, digit;
        int row[4];  // its cell's row, then its units' rows for the digit (-1: none)
    };
    int rows_ = 0, columns_ = 0, pending_ = 0;
    int sinceFresh_ = kFreshEvery;  // the first state counts everything afresh
    bool lost_ = false;
    int rowOfCell_[81];
    std::vector<Column> column_;
    std::vector<double> cost_, lo_, up_, value_;
    std::vector<double> reduced_;   // each variable's reduced cost
    std::vector<double> alpha_;     // the leaving row of the tableau, for the variables outside the basis
    std::vector<int> position_;     // each variable's row in the basis, or -1
    std::vector<int> basic_;        // each row's basic variable
    std::vector<double> x_;         // the basic variables' values
    std::vector<double> y_;         // the rows' weights
    std::vector<double> weight_;    // each row's reference length
    std::vector<double> inverse_;   // the basis' inverse, row by row
    std::vector<double> entering_;  // the entering column through the inverse
    std::vector<double> pivotRow_;
    std::vector<std::int64_t> proof_;
    std::vector<char> live_;
    std::vector<int> candidates_;
    std::vector<int> free_;  // the variables outside the basis that are not fixed
};

std::int64_t WholeWeight(double y) {
    if (!(std::abs(y) <= kMostWeight)) return -1;
    return y > 0 ? static_cast<std::int64_t>(std::ceil(y * static_cast<double>(kShareUnit) - 1e-3)) : 0;
}

SharesBound::SharesBound(const State& root) : root_(root) {}

SharesBound::~SharesBound() = default;

bool SharesBound::Solve(const State& s, std::int64_t& work, int steps) {
    if (!programme_) programme_ = std::make_unique<SharesProgramme>(root_);
    const bool covered = programme_->Covers(s, work, steps);
    if (!programme_->Lost()) return covered;
    programme_.reset();  // made again at the next state asked, from its first basis
    return true;
}

bool SharesBound::Covers(const State& s, std::int64_t& work) {
    SharesGuide guide;
    return Covers(s, work, guide);
}

bool SharesBound::Covers(const State& s, std::int64_t& work, SharesGuide& guide) {
    guide.cell = -2;
    const Key key = KeyOf(s);
    if (const auto at = known_.find(key); at != known_.end()) {
        const Known& k = at->second;
        guide.cell = k.cell;
        guide.order = k.order;
        guide.digits = k.digits;
        if (k.cell == -1) {
            const auto whole = whole_.find(key);
            if (whole == whole_.end()) guide.cell = -2;
            else std::copy(whole->second.begin(), whole->second.end(), guide.whole);
        }
        return k.covered;
    }
    const bool covered = Solve(s, work);
    if (!programme_) return true;
    if (covered) programme_->Guide(s, guide);
    if (known_.size() < kMostKept) {
        known_.emplace(key, Known{covered, static_cast<std::int8_t>(guide.cell), static_cast<std::int8_t>(guide.digits), guide.order});
        if (guide.cell == -1) std::copy(guide.whole, guide.whole + 81, whole_[key].begin());
    }
    return covered;
}

bool SharesBound::Split(const State& s, std::int64_t& work, std::vector<Place>& split) {
    split.clear();
    const Key key = KeyOf(s);
    if (const auto at = known_.find(key); at != known_.end() && !at->second.covered) return false;
    if (const auto at = split_.find(key); at != split_.end()) {
        split = at->second;
        return true;
    }
    if (!Solve(s, work)) return false;
    if (!programme_) return true;
    double share[81][9];
    programme_->Shares(s, share);
    std::vector<std::pair<double, Place>> near;
    for (int k = 0; k < 81; ++k)
        for (Mask m = s.cand[k]; m != 0; m &= m - 1) {
            const double x = share[k][DigitOf(m)];
            if (x > 1e-6 && x < 1.0 - 1e-6) near.push_back({std::abs(x - 0.5), Place{k, DigitOf(m)}});
        }
    std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& n : near) split.push_back(n.second);
    if (split_.size() < kMostKept) split_.emplace(key, split);
    return true;
}

bool SharesBound::CoversWithin(const State& s, int steps, std::int64_t& work) {
    const Key key = KeyOf(s);
    if (const auto at = known_.find(key); at != known_.end()) return at->second.covered;
    if (held_.count(key)) return true;
    const bool covered = Solve(s, work, steps);
    if (!programme_) return true;
    if (!covered && known_.size() < kMostKept) known_.emplace(key, Known{false, -2, 0, 0});
    if (covered && held_.size() < kMostKept) held_.insert(key);
    return covered;
}

bool SharesBound::CoversMetAgain(const State& s, std::int64_t& work) {
    const Key key = KeyOf(s);
    if (const auto at = known_.find(key); at != known_.end()) return at->second.covered;
    if (s.pending <= above) return true;
    const auto met = met_.find(key);
    if (met == met_.end()) {
        if (met_.size() < kMostKept) met_.emplace(key, run_);
        return true;
    }
    return met->second == run_ || Covers(s, work);
}

void SharesBound::Completed(const State& s) {
    if (known_.size() < kMostKept) known_.try_emplace(KeyOf(s), Known{true, -2, 0, 0});
}

SharesBound::Key SharesBound::KeyOf(const State& s) {
    Key key;
    std::copy(s.cand, s.cand + 81, key.begin());
    return key;
}

}  // namespace kelvora::fill
