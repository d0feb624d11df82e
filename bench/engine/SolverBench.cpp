// Speed of SolveSudoku on each puzzle set and family of hard boards: mean time and the slowest board.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/BoardText.h"
#include "engine/LeastCompletion.h"
#include "engine/Sudoku.h"

namespace {

// The folder of puzzle sets: the first argument that is not a benchmark flag, else
// $KELVORA_BENCH_DATA, else bench/data of the checkout.
std::string gDataDir = KELVORA_BENCH_DATA;

// Lines that are not boards were left out when the set was read.
Sudoku Board(const std::string& cells) {
    Sudoku s;
    kelvora::ReadBoard(cells.substr(0, 81), s);
    return s;
}

std::vector<std::string> Lines(const std::string& name) {
    std::vector<std::string> out;
    std::ifstream in(gDataDir + "/" + name + ".txt");
    for (std::string line; std::getline(in, line);)
        if (line.size() >= 81 && kelvora::FirstNonCell(line.substr(0, 81)) < 0) out.push_back(line.substr(0, 81));
    return out;
}

std::vector<Sudoku> FromFile(const std::string& name) {
    std::vector<Sudoku> out;
    for (const std::string& line : Lines(name)) out.push_back(Board(line));
    return out;
}

// Flags the game can leave: a digit of a 17-digit puzzle typed over with another that breaks no
// rule, sometimes typed back, so the flags keep digits that are no longer on the board.
std::vector<Sudoku> StaleFlags() {
    std::vector<Sudoku> out;
    const std::vector<std::string> puzzles = Lines("17clue");
    std::mt19937 rng(4242);
    for (int i = 0; i < 1000 && !puzzles.empty(); ++i) {
        Sudoku s = Board(puzzles[rng() % puzzles.size()]);
        for (int tries = 0, changed = 0; tries < 100 && changed < 1 + i % 3; ++tries) {
            const int k = static_cast<int>(rng() % 81), r = k / 9, c = k % 9, old = s.num[r][c];
            const int d = 1 + static_cast<int>(rng() % 9);
            if (old == 0 || d == old) continue;
            Sudoku t = s;
            t.Insert(r, c, d);
            if (!t.IsNotWrong()) continue;
            if (rng() % 2) t.Insert(r, c, old);
            s = t;
            ++changed;
        }
        out.push_back(s);
    }
    return out;
}

// Every flag cleared by hand while the digits stay, as only code writing the fields can leave them:
// units then have spare digits and the general search answers.
std::vector<Sudoku> ClearedFlags() {
    std::vector<Sudoku> out;
    const std::vector<std::string> puzzles = Lines("17clue");
    std::mt19937 rng(4343);
    for (int i = 0; i < 200 && !puzzles.empty(); ++i) {
        std::string cells = puzzles[rng() % puzzles.size()];
        for (int drop = static_cast<int>(rng() % 8); drop > 0; --drop) cells[rng() % 81] = '0';
        Sudoku s = Board(cells);
        for (int u = 0; u < 9; ++u)
            for (int d = 0; d < 10; ++d) s.countRow[u][d] = s.countCol[u][d] = s.countGe[u][d] = false;
        out.push_back(s);
    }
    return out;
}

struct Family {
    const char* name;
    std::function<std::vector<Sudoku>()> boards;
};

// Each iteration solves the whole family. Counters: the mean time of a board, the slowest board
// (its best time over the iterations, so that a busy machine does not make one board look slow),
// the line of that board, and the most nodes a board took.
void BM_Family(benchmark::State& state, const Family& family) {
    const std::vector<Sudoku> boards = family.boards();
    if (boards.empty()) {
        state.SkipWithError(("no boards for " + std::string(family.name) + " in " + gDataDir).c_str());
        return;
    }
    std::vector<double> best(boards.size(), 1e300);
    double total = 0;
    long runs = 0, solved = 0;
    for (auto _ : state) {
        solved = 0;
        for (std::size_t i = 0; i < boards.size(); ++i) {
            Sudoku out;
            const auto t0 = std::chrono::steady_clock::now();
            const bool ok = SolveSudoku(boards[i], out);
            const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
            benchmark::DoNotOptimize(out);
            total += us;
            best[i] = std::min(best[i], us);
            solved += ok;
        }
        ++runs;
    }
    const auto worst = std::max_element(best.begin(), best.end()) - best.begin();
    long maxNodes = 0;
    for (const Sudoku& b : boards) {
        Sudoku out;
        long nodes = 0;
        kelvora::SolveCounted(b, out, nodes);
        maxNodes = std::max(maxNodes, nodes);
    }
    state.counters["boards"] = static_cast<double>(boards.size());
    state.counters["solved"] = static_cast<double>(solved);
    state.counters["mean_us"] = total / static_cast<double>(runs * static_cast<long>(boards.size()));
    state.counters["max_us"] = best[worst];
    state.counters["max_line"] = static_cast<double>(worst + 1);
    state.counters["max_nodes"] = static_cast<double>(maxNodes);
    state.SetItemsProcessed(runs * static_cast<long>(boards.size()));
}

const Family kFamilies[] = {
    {"easy", [] { return FromFile("easy"); }},
    {"17clue", [] { return FromFile("17clue"); }},
    {"top1465", [] { return FromFile("top1465"); }},
    {"hardest1106", [] { return FromFile("hardest1106"); }},
    {"sparse_unsolvable", [] { return FromFile("sparse_unsolvable"); }},
    {"several_completions", [] { return FromFile("several_completions"); }},
    {"nearly_empty", [] { return FromFile("nearly_empty"); }},
    {"empty", [] { return std::vector<Sudoku>(1); }},
    // The worst boards of the hill climb (WorstBoardClimb.cpp), family by family.
    {"worst_several", [] { return FromFile("worst_several"); }},
    {"worst_none", [] { return FromFile("worst_none"); }},
    {"worst_unique", [] { return FromFile("worst_unique"); }},
    {"worst_nearfull", [] { return FromFile("worst_nearfull"); }},
    {"worst_typedover", [] { return FromFile("worst_typedover"); }},
    {"stale_flags", StaleFlags},
    {"cleared_flags", ClearedFlags},
};

}  // namespace

int main(int argc, char** argv) {
    if (const char* env = std::getenv("KELVORA_BENCH_DATA")) gDataDir = env;
    // A plain argument (not --benchmark_...) names the data folder.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] != '-') gDataDir = argv[i];
        else argv[kept++] = argv[i];
    }
    argc = kept;
    // Three rounds: each board's best of three is its time, as for the whole-process figures.
    for (const Family& f : kFamilies)
        benchmark::RegisterBenchmark((std::string("BM_Solve/") + f.name).c_str(), BM_Family, f)
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
