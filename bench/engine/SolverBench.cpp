// Speed of SolveSudoku: the top1465 set (mean and worst puzzle) and the hardest kinds of board found so far.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Sudoku.h"

namespace {

// The puzzle set: the first argument that is not a benchmark flag, else $KELVORA_TOP1465, else the
// path fixed at build time (the shared folder beside the checkout).
std::string gSetPath = KELVORA_TOP1465;

Sudoku Board(const std::string& cells) {
    Sudoku s;
    for (int k = 0; k < 81; ++k)
        if (cells[k] >= '1' && cells[k] <= '9') s.Insert(k / 9, k % 9, cells[k] - '0');
    return s;
}

const std::vector<Sudoku>& PuzzleSet() {
    static const std::vector<Sudoku> boards = [] {
        std::vector<Sudoku> out;
        std::ifstream in(gSetPath);
        for (std::string line; std::getline(in, line);)
            if (line.size() >= 81 && line[0] != '#') out.push_back(Board(line));
        return out;
    }();
    return boards;
}

// Each iteration solves the whole set; counters give the mean and the slowest puzzle in microseconds.
void BM_Top1465(benchmark::State& state) {
    const std::vector<Sudoku>& boards = PuzzleSet();
    if (boards.empty()) {
        state.SkipWithError(("no puzzles read from " + gSetPath).c_str());
        return;
    }
    double worst = 0, total = 0;
    long solved = 0, runs = 0;
    for (auto _ : state) {
        for (const Sudoku& b : boards) {
            Sudoku out;
            const auto t0 = std::chrono::steady_clock::now();
            const bool ok = SolveSudoku(b, out);
            const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
            benchmark::DoNotOptimize(out);
            total += us;
            if (us > worst) worst = us;
            solved += ok;
        }
        ++runs;
    }
    state.counters["puzzles"] = static_cast<double>(boards.size());
    state.counters["solved"] = static_cast<double>(solved) / static_cast<double>(runs);
    state.counters["mean_us"] = total / static_cast<double>(runs * boards.size());
    state.counters["max_us"] = worst;
    state.SetItemsProcessed(static_cast<long>(runs * boards.size()));
}
BENCHMARK(BM_Top1465)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The slowest boards of each kind met while testing: nearly empty boards with many completions,
// sparse boards with one digit fixed wrongly, puzzles whose least completion takes a long walk,
// boards with repeated digits, boards whose flags were cleared by hand.
struct Kind {
    const char* name;
    const char* cells;
    bool flagsCleared = false;  // every flag dropped after the digits are entered
} const kKinds[] = {
    {"empty", "000000000000000000000000000000000000000000000000000000000000000000000000000000000"},
    {"three_clues", "000000000000000000000000000000000000000000000000900400000000000000000000000009000"},
    {"sparse_several", "000000008000500000000000000700000000000000702000000000000000000000000000000000000"},
    {"sparse_long_walk", "070000000000000000000000000000600000001000000620540000006129000100000090300050000"},
    {"sparse_scattered", "000002000000000000000000000000030000000040000000000000000000000000000400000000000"},
    {"none_after_change", "005000001004000000000000004000000000040300850003800006078009030009000000030000000"},
    {"repeats_sparse", "000000000700000000000000010000000000600000202000000000001000002070006000000000000"},
    {"unique_hard", "000000010400000000020000000000050407008000300001090000300400200050100000000806000"},
    {"no_completion_fast", "123456780000000009000000000000000000000000000000000000000000000000000000000000000"},
    // Flags that miss the digits leave units with spare digits, where nothing is forced.
    {"flags_cleared", "000003000000000000000005000000000000030200000000900000060000000080140000040009000", true},
};

void BM_Kind(benchmark::State& state, const Kind& kind) {
    Sudoku b = Board(kind.cells);
    if (kind.flagsCleared)
        for (int u = 0; u < 9; ++u)
            for (int d = 0; d < 10; ++d) b.countRow[u][d] = b.countCol[u][d] = b.countGe[u][d] = false;
    for (auto _ : state) {
        Sudoku out;
        benchmark::DoNotOptimize(SolveSudoku(b, out));
        benchmark::DoNotOptimize(out);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (const char* env = std::getenv("KELVORA_TOP1465")) gSetPath = env;
    // A plain argument (not --benchmark_...) names the puzzle set.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] != '-') gSetPath = argv[i];
        else argv[kept++] = argv[i];
    }
    argc = kept;
    for (const Kind& k : kKinds)
        benchmark::RegisterBenchmark((std::string("BM_Kind/") + k.name).c_str(), BM_Kind, k)
            ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
