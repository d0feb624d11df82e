// The layout bound: each digit takes one of its layouts whole, weighed against the cells, its proofs checked exactly.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/DigitLayouts.h"
#include "engine/FillState.h"

namespace kelvora::fill {
namespace {

// The heaviest layout of a digit under weights per cell (of any sign), into `best` and its cells
// into `cells` (one a row, -1 for none); false when no layout serves the units that must take the
// digit. Within a band, placements of the same columns differ only in their weight, so each band
// keeps its heaviest per column set, and the bands are joined over column sets that share no
// column. T is double for the programme's guidance and std::int64_t for the proofs, which must be
// exact. `work` grows by the steps taken.
template <typename T>
bool Heaviest(const Digit& g, const T weight[81], T& best, int cells[9], std::int64_t& work) {
    struct Band {
        int n = 0;
        std::uint16_t cols[64];
        T most[64];
        std::uint8_t pick[64][3];  // each row's choice, 9 for none
    } band[3];
    for (int b = 0; b < 3; ++b) {
        Band& w = band[b];
        std::int8_t at[512];
        std::fill(at, at + 512, static_cast<std::int8_t>(-1));
        const T* row = weight + 27 * b;
        ForEachPlacement(g, b, [&](int i0, int i1, int i2, unsigned cols) {
            ++work;
            const T sum = (i0 < 9 ? row[i0] : T{0}) + (i1 < 9 ? row[9 + i1] : T{0}) + (i2 < 9 ? row[18 + i2] : T{0});
            int j = at[cols];
            if (j < 0) {
                j = at[cols] = static_cast<std::int8_t>(w.n++);
                w.cols[j] = static_cast<std::uint16_t>(cols);
            } else if (!(sum > w.most[j])) {
                return;
            }
            w.most[j] = sum;
            w.pick[j][0] = static_cast<std::uint8_t>(i0);
            w.pick[j][1] = static_cast<std::uint8_t>(i1);
            w.pick[j][2] = static_cast<std::uint8_t>(i2);
        });
        if (w.n == 0) return false;
    }
    // The first two bands by the union of their columns, then the last band fitted to each union.
    std::int16_t at[512];
    std::fill(at, at + 512, static_cast<std::int16_t>(-1));
    T joined[512];
    std::uint8_t pick[512][2];
    std::uint16_t unions[512];
    int n = 0;
    for (int i = 0; i < band[0].n; ++i)
        for (int j = 0; j < band[1].n; ++j) {
            const unsigned a = band[0].cols[i], b = band[1].cols[j];
            if (a & b) continue;
            const T sum = band[0].most[i] + band[1].most[j];
            if (at[a | b] < 0) {
                at[a | b] = static_cast<std::int16_t>(n);
                unions[n++] = static_cast<std::uint16_t>(a | b);
            } else if (!(sum > joined[a | b])) {
                continue;
            }
            joined[a | b] = sum;
            pick[a | b][0] = static_cast<std::uint8_t>(i);
            pick[a | b][1] = static_cast<std::uint8_t>(j);
        }
    work += band[0].n * band[1].n + n * band[2].n;
    int last = -1;
    unsigned chosen = 0;
    for (int u = 0; u < n; ++u)
        for (int k = 0; k < band[2].n; ++k) {
            const unsigned a = unions[u], c = band[2].cols[k];
            if ((a & c) || ((a | c) & g.cols) != g.cols) continue;
            const T sum = joined[a] + band[2].most[k];
            if (last < 0 || sum > best) best = sum, chosen = a, last = k;
        }
    if (last < 0) return false;
    const int set[3] = {pick[chosen][0], pick[chosen][1], last};
    for (int b = 0; b < 3; ++b)
        for (int r = 0; r < 3; ++r) {
            const int choice = band[b].pick[set[b]][r];
            cells[3 * b + r] = choice < 9 ? (3 * b + r) * 9 + choice : -1;
        }
    return true;
}

// Weights on the pending cells prove a state short of its pending cells: every completion lays each
// digit out whole and fills every pending cell once, so for any weights y the pending cells number
// at most sum(y) + the sum over digits of the heaviest layout under 1 - y. In whole units (of
// kShareUnit), so that a proof holds whatever rounding the programme that chose them suffered.
// Whether weights y (chosen for `s`, whose digits are `digits`) prove it without completion.
bool Proves(const State& s, const Digit digits[9], const double y[81], std::int64_t& work) {
    std::int64_t weight[81] = {}, total = 0;  // 1 - y by cell, and the sum, in whole units
    for (int k = 0; k < 81; ++k) {
        if (s.cand[k] == 0) continue;
        if (!(std::abs(y[k]) <= kMostWeight)) return false;  // past kMostWeight, or not a number: no proof
        const std::int64_t whole = std::llround(y[k] * static_cast<double>(kShareUnit));
        total += whole;
        weight[k] = kShareUnit - whole;
    }
    for (int d = 0; d < 9; ++d) {
        std::int64_t best = 0;
        int cells[9];
        if (!Heaviest(digits[d], weight, best, cells, work)) return true;
        total += best;
    }
    return total < s.pending * kShareUnit;
}

// The weight of a share in the programme's guidance, against a digit's artificial start, which no
// layout is worth less than.
constexpr double kArtificial = 20.0;

// Steps of the programme's method before it gives up, as a multiple of its rows.
constexpr int kStepsPerRow = 8;

// The programme: a share of each layout of each digit, the shares of a digit adding up to a whole,
// at most a whole on each pending cell; the most cells they can fill. Its columns are too many to
// list (tens of thousands of layouts a digit on the climbed hand-written-flag boards), so they are
// generated: whenever the columns at hand cannot raise the sum, each digit's heaviest layout under
// the rows' weights joins them, and the primal simplex method goes on, on an explicit inverse of a
// basis of up to 90 rows. Each digit starts on an artificial column worth -kArtificial, so that the
// first basis is the identity. False when its weights prove `s` without completion.
bool Solve(const State& s, std::int64_t& work) {
    double y[81];  // the rows' weights on the cells
    Digit digits[9];
    for (int d = 0; d < 9; ++d) digits[d] = DigitIn(s, d);
    int row[81], n = 0;
    for (int k = 0; k < 81; ++k) row[k] = s.cand[k] != 0 ? n++ : -1;
    const int m = n + 9;
    struct Column {
        int rows[10];
        int count;
        double cost;
    };
    std::vector<Column> basic(static_cast<std::size_t>(m)), pool;
    std::vector<double> inverse(static_cast<std::size_t>(m) * m, 0.0), x(m, 1.0), pi(m), a(m), pivotRow(m);
    auto At = [&](int i, int j) -> double& { return inverse[static_cast<std::size_t>(i) * m + j]; };
    for (int i = 0; i < m; ++i) {
        basic[i] = Column{{i}, 1, i < n ? 0.0 : -kArtificial};
        At(i, i) = 1.0;
    }
    auto weights = [&] {
        for (int k = 0; k < 81; ++k) y[k] = row[k] >= 0 ? pi[row[k]] : 0.0;
    };
    const double target = static_cast<double>(s.pending) - 1e-6;
    constexpr double kGain = 1e-9;
    for (int step = 0, most = kStepsPerRow * m; step <= most; ++step) {
        std::fill(pi.begin(), pi.end(), 0.0);
        for (int i = 0; i < m; ++i)
            if (basic[i].cost != 0.0)
                for (int j = 0; j < m; ++j) pi[j] += basic[i].cost * At(i, j);
        double lower = 0.0;
        for (int i = 0; i < m; ++i) lower += basic[i].cost * x[i];
        work += static_cast<std::int64_t>(m) * m;
        weights();
        if (lower > target) return true;  // the shares fill the cells
        auto gainOf = [&](const Column& c) {
            double g = c.cost;
            for (int t = 0; t < c.count; ++t) g -= pi[c.rows[t]];
            return g;
        };
        const Column* enter = nullptr;
        double gain = kGain;
        for (const Column& c : pool)
            if (const double g = gainOf(c); g > gain) gain = g, enter = &c;
        work += static_cast<std::int64_t>(pool.size()) * 8;
        int slack = -1;
        if (!enter) {
            // Each digit's heaviest layout under 1 - y joins the pool where it would raise the sum;
            // the same weights bound the cells, and where they fall short the proof is checked.
            double weight[81] = {}, upper = 0.0;
            for (int k = 0; k < 81; ++k)
                if (row[k] >= 0) weight[k] = 1.0 - y[k], upper += y[k];
            const std::size_t before = pool.size();
            for (int d = 0; d < 9; ++d) {
                double best = 0.0;
                int cells[9];
                if (!Heaviest(digits[d], weight, best, cells, work)) return false;  // no layout serves its units
                upper += best;
                if (best - pi[n + d] <= kGain) continue;
                Column c{};
                for (int cell : cells)
                    if (cell >= 0) c.rows[c.count++] = row[cell];
                c.cost = c.count;
                c.rows[c.count++] = n + d;
                pool.push_back(c);
            }
            if (upper < target) {
                if (Proves(s, digits, y, work)) return false;
            }
            for (int i = 0; i < n; ++i)
                if (-pi[i] > gain) gain = -pi[i], slack = i;
            for (std::size_t p = before; p < pool.size(); ++p)
                if (const double g = gainOf(pool[p]); g > gain) gain = g, enter = &pool[p], slack = -1;
            if (gain <= kGain) return true;  // the optimum, and its weights proved nothing
        }
        const Column in = enter ? *enter : Column{{slack}, 1, 0.0};
        // The entering column through the inverse, and the ratio test (ties to the largest pivot).
        for (int i = 0; i < m; ++i) {
            double v = 0.0;
            for (int t = 0; t < in.count; ++t) v += At(i, in.rows[t]);
            a[i] = v;
        }
        int leave = -1;
        double ratio = 0.0;
        for (int i = 0; i < m; ++i) {
            if (a[i] <= 1e-9) continue;
            const double r = std::max(x[i], 0.0) / a[i];
            if (leave < 0 || r < ratio - 1e-12 || (r <= ratio + 1e-12 && a[i] > a[leave])) leave = i, ratio = r;
        }
        if (leave < 0) return true;  // cannot happen: every column has a digit's row or is a cell's slack
        const double pivot = a[leave];
        for (int j = 0; j < m; ++j) pivotRow[j] = At(leave, j) / pivot;
        const double theta = x[leave] / pivot;
        for (int i = 0; i < m; ++i) {
            if (i == leave || a[i] == 0.0) continue;
            const double f = a[i];
            for (int j = 0; j < m; ++j) At(i, j) -= f * pivotRow[j];
            x[i] -= f * theta;
        }
        for (int j = 0; j < m; ++j) At(leave, j) = pivotRow[j];
        x[leave] = theta;
        basic[leave] = in;
        work += static_cast<std::int64_t>(m) * (m + in.count);
    }
    return true;
}

}  // namespace

bool LayoutsCover(const State& s, std::int64_t& work) { return Solve(s, work); }

bool HeaviestLayout(const State& s, int d, const std::int64_t weight[81], std::int64_t& best) {
    std::int64_t work = 0;
    int cells[9];
    return Heaviest(DigitIn(s, d), weight, best, cells, work);
}

}  // namespace kelvora::fill
