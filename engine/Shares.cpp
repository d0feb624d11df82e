// The counting bound with shares: a linear programme over the pending cells' digits, and its proof checked exactly.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/FillState.h"

namespace kelvora::fill {
namespace {

// Weights of a proof are whole multiples of 1 / kShareUnit: the programme's duals are fractions with
// small denominators (halves and thirds on every board seen), and every one up to 16 divides this.
constexpr std::int64_t kShareUnit = 720720;

constexpr double kTiny = 1e-9;
constexpr double kWorthMore = 1e-6;

// The cells of each unit as a set: bit k % 64 of word k / 64.
struct UnitBits {
    std::uint64_t bits[27][2];
    constexpr UnitBits() : bits{} {
        for (int u = 0; u < 27; ++u)
            for (int k : kUnitCells.at[u]) bits[u][k / 64] |= std::uint64_t{1} << (k % 64);
    }
};
constexpr UnitBits kUnitBits;

// The programme: a share x of each (pending cell, digit it may take), at most 1 in each cell and at
// most 1 for each digit in each unit; the most the shares can add up to. A completion gives each
// pending cell a whole share, so a most below the pending cells proves there is none.
//
// It is solved by the dual simplex method on a dense tableau. That method keeps weights on the rows
// under which every column weighs at least its share (1), and lowers their sum step by step: once the
// sum is below the pending cells, the weights are the proof, before the optimum is reached. It starts
// from a whole share for each cell on a digit its units use least so far, weight 1 on each cell; the
// steps then settle the units that got a digit twice, and where none did there is nothing to do. The
// primal method, which raises the shares instead, was tried first: from no shares it took 500 to 650
// steps to its optimum on the climbed boards' first states, from the same chosen shares about 300,
// where this proves the shortage in about 200. The row to leave is the one furthest below its bound
// for the length of its row of the basis' inverse (the steepest edge, the lengths counted afresh for
// the rows below their bounds only): a fifth to a half less arithmetic than the one furthest below.
// A refutation still costs milliseconds on a board of 60 pending cells, as the tableau fills in;
// which is why the searches ask for it sparingly.
class Programme {
public:
    explicit Programme(const State& s) : s_(s) {}

    bool Covers(std::int64_t& work) {
        Build();
        if (rows_ == 0 || Choose()) return true;
        Start(work);
        const double shortOf = s_.pending - 1e-6;
        for (int steps = 0; steps <= 4 * width_; ++steps) {
            if (At(rows_, width_ - 1) < shortOf && Proves()) return false;
            int leave = -1;
            double most = 0;
            for (int i = 0; i < rows_; ++i) {
                const double value = At(i, width_ - 1);
                if (value >= -kTiny) continue;
                double norm = 0;
                const double* inverse = &At(i, columns_);
                for (int j = 0; j < rows_; ++j) norm += inverse[j] * inverse[j];
                work += rows_;
                if (value * value / norm > most) most = value * value / norm, leave = i;
            }
            if (leave < 0) return !Proves();  // the optimum
            int enter = -1;
            double ratio = 0;
            const double* row = &At(leave, 0);
            const double* reduced = &At(rows_, 0);
            for (int j = 0; j < width_ - 1; ++j)
                if (row[j] < -kTiny && (enter < 0 || reduced[j] / -row[j] < ratio)) ratio = reduced[j] / -row[j], enter = j;
            if (enter < 0) return true;  // cannot happen: no shares at all is always possible
            Pivot(leave, enter, work);
        }
        return true;
    }

private:
    double& At(int i, int j) { return t_[static_cast<std::size_t>(i) * width_ + j]; }

    // The rows: the pending cells, and the (unit, digit) pairs with two cells or more (with one, the
    // cell's row says as much) unless another unit holds all their cells and more, or the same cells
    // and comes first. The columns: each pending cell's digits.
    void Build() {
        for (int k = 0; k < 81; ++k) rowOfCell_[k] = s_.cand[k] != 0 ? rows_++ : -1;
        int rowOf[27][9];
        for (int d = 0; d < 9; ++d) {
            std::uint64_t in[27][2];
            for (int u = 0; u < 27; ++u)
                for (int w = 0; w < 2; ++w) in[u][w] = s_.where[d][w] & kUnitBits.bits[u][w];
            for (int u = 0; u < 27; ++u) {
                rowOf[u][d] = -1;
                if (s_.count[u][d] < 2 || !(s_.avail[u] >> d & 1)) continue;
                bool within = false;
                for (int v = 0; v < 27 && !within; ++v) {
                    if (v == u || s_.count[v][d] < s_.count[u][d] || (s_.count[v][d] == s_.count[u][d] && v > u)) continue;
                    within = (in[u][0] & ~in[v][0]) == 0 && (in[u][1] & ~in[v][1]) == 0;
                }
                if (!within) rowOf[u][d] = rows_++;
            }
        }
        for (int k = 0; k < 81; ++k)
            for (Mask m = s_.cand[k]; m != 0; m &= m - 1) {
                const int d = DigitOf(m), j = columns_++;
                cellOf_[j] = k;
                cover_[j][0] = rowOfCell_[k];
                for (int i = 0; i < 3; ++i) cover_[j][1 + i] = rowOf[kUnits.of[k][i]][d];
            }
        width_ = columns_ + rows_ + 1;
    }

    // A whole share for each cell, on a digit that its units use least so far. True when no unit has
    // a digit twice: a completion, so the shares fill the cells, and the method below is not needed.
    // (Repairing the clashes a cell at a time, moving it to the digit that clashes least, was tried:
    // on the boards where the method is slowest it left 7 to 13 clashes of 66 cells.)
    bool Choose() {
        used_.assign(rows_, 0);
        auto clash = [&](int j) {
            int n = 0;
            for (int i = 1; i < 4; ++i) n += cover_[j][i] >= 0 ? used_[cover_[j][i]] : 0;
            return n;
        };
        for (int j = 0; j < columns_; ++j) {
            const int k = cellOf_[j];
            if (j == 0 || cellOf_[j - 1] != k || clash(j) < clash(chosen_[k])) chosen_[k] = j;
            if (j + 1 == columns_ || cellOf_[j + 1] != k)
                for (int i = 1; i < 4; ++i)
                    if (cover_[chosen_[k]][i] >= 0) ++used_[cover_[chosen_[k]][i]];
        }
        return std::all_of(used_.begin(), used_.end(), [](int cells) { return cells <= 1; });
    }

    // The tableau of the slack basis, then each cell's chosen column brought into the basis in the
    // cell's row (each such step touches only the few rows the column has). Nearly every weight would
    // tie at each step, and the method would circle without lowering the sum; so each column's share
    // is worth a little more than 1, the chosen one the most in its cell, each by a different amount.
    // Weights that give every column more than its worth give it more than 1 too: the proof holds.
    void Start(std::int64_t& work) {
        t_.assign(static_cast<std::size_t>(rows_ + 1) * width_, 0.0);
        for (int j = 0; j < columns_; ++j)
            for (int row : cover_[j])
                if (row >= 0) At(row, j) = 1.0;
        for (int i = 0; i < rows_; ++i) {
            At(i, columns_ + i) = 1.0;
            At(i, width_ - 1) = 1.0;
        }
        for (int j = 0; j < columns_; ++j) {
            const double spread = static_cast<double>((static_cast<std::uint32_t>(j) * 2654435761u) >> 16) / 65536.0;
            At(rows_, j) = -(1.0 + kWorthMore * (chosen_[cellOf_[j]] == j ? 2.0 : 1.0 + spread));
        }
        for (int k = 0; k < 81; ++k)
            if (rowOfCell_[k] >= 0) Pivot(rowOfCell_[k], chosen_[k], work);
    }

    void Pivot(int leave, int enter, std::int64_t& work) {
        double* pivotRow = &At(leave, 0);
        const double inverse = 1.0 / pivotRow[enter];
        nonzero_.clear();
        for (int j = 0; j < width_; ++j)
            if (pivotRow[j] != 0.0) {
                pivotRow[j] *= inverse;
                nonzero_.push_back(j);
            }
        for (int i = 0; i <= rows_; ++i) {
            if (i == leave) continue;
            double* row = &At(i, 0);
            const double f = row[enter];
            if (f == 0.0) continue;
            for (int j : nonzero_) row[j] -= f * pivotRow[j];
            row[enter] = 0.0;
            work += static_cast<long>(nonzero_.size());
        }
    }

    // Whether the present duals (the slacks' reduced costs: a weight on each row, rounded up to whole
    // multiples of 1 / kShareUnit) prove the shares short of the pending cells: each column's rows
    // weigh a whole at least, and all rows less than the pending cells. Whole-number arithmetic, so a
    // proof that passes holds whatever rounding the method suffered.
    bool Proves() {
        std::vector<std::int64_t> weight(rows_);
        std::int64_t total = 0;
        for (int i = 0; i < rows_; ++i) {
            const double y = At(rows_, columns_ + i) * static_cast<double>(kShareUnit);
            weight[i] = y > 0 ? static_cast<std::int64_t>(std::ceil(y - 1e-3)) : 0;
            total += weight[i];
        }
        if (total >= s_.pending * kShareUnit) return false;
        for (int j = 0; j < columns_; ++j) {
            std::int64_t sum = 0;
            for (int row : cover_[j])
                if (row >= 0) sum += weight[row];
            if (sum < kShareUnit) return false;
        }
        return true;
    }

    const State& s_;
    int rows_ = 0, columns_ = 0, width_ = 0;
    int rowOfCell_[81];
    int cellOf_[729];
    int cover_[729][4];      // each column's rows: its cell's, then its units' for the digit (-1: none)
    int chosen_[81];         // each pending cell's column in the shares the method starts from
    std::vector<int> used_;  // cells of those shares in each (unit, digit) row
    std::vector<double> t_;  // rows + 1 rows (the last the reduced costs) of width columns, the last the values
    std::vector<int> nonzero_;
};

// A state's pending cells and their digits decide both the bound and whether a completion exists.
std::array<Mask, 81> Key(const State& s) {
    std::array<Mask, 81> key;
    std::copy(s.cand, s.cand + 81, key.begin());
    return key;
}

}  // namespace

bool SharesMemo::Cover(const State& s, std::int64_t& work) {
    const auto at = known_.find(Key(s));
    if (at == known_.end()) {
        if (known_.size() < kMostKept) known_.emplace(Key(s), run_);
        return true;
    }
    if (at->second >= 0 && at->second < run_) at->second = Programme(s).Covers(work) ? kCovered : kShort;
    return at->second != kShort;
}

void SharesMemo::Completed(const State& s) {
    if (known_.size() < kMostKept) known_[Key(s)] = kCovered;
}

}  // namespace kelvora::fill
