// Writes the families of hard boards kept beside the benchmarks, from fixed seeds (run by hand).
//
// sparse_unsolvable: 14-22 digits of a valid grid with one digit changed or moved so that no
// completion is left, and the variants of the slowest of these with one more digit changed, moved
// or removed that still have none; several_completions: puzzles of the 17-digit set with one or two
// digits removed. Each line is a board (0 for an empty cell); the slowest boards, counted in search
// nodes, come first, so a benchmark or a test can take the head of a file.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/LeastCompletion.h"
#include "engine/Sudoku.h"

namespace {

Sudoku Board(const std::string& cells) {
    Sudoku s;
    for (int k = 0; k < 81; ++k)
        if (cells[k] >= '1' && cells[k] <= '9') s.Insert(k / 9, k % 9, cells[k] - '0');
    return s;
}

std::string Cells(const Sudoku& s) {
    std::string out;
    for (int k = 0; k < 81; ++k) out += static_cast<char>('0' + s.num[k / 9][k % 9]);
    return out;
}

// Nodes SolveSudoku's searches visit, and whether a completion exists.
std::pair<long, bool> Effort(const std::string& cells) {
    Sudoku out;
    long nodes = 0;
    const bool ok = kelvora::SolveCounted(Board(cells), out, nodes);
    return {nodes, ok};
}

// A valid grid: the least completion of nine random digits on random cells.
std::string Grid(std::mt19937& rng) {
    for (;;) {
        std::string cells(81, '0');
        for (int d = 1; d <= 9; ++d) cells[rng() % 81] = static_cast<char>('0' + d);
        Sudoku board = Board(cells), out;
        if (board.IsNotWrong() && SolveSudoku(board, out)) return Cells(out);
    }
}

// One digit changed to another, moved to an empty cell, or (when `remove`) taken away; empty when
// the result breaks a rule.
std::string Mutate(std::string cells, std::mt19937& rng, bool remove) {
    std::vector<int> filled, empty;
    for (int k = 0; k < 81; ++k) (cells[k] == '0' ? empty : filled).push_back(k);
    const int k = filled[rng() % filled.size()];
    switch (rng() % (remove ? 3 : 2)) {
    case 0: cells[k] = static_cast<char>('1' + (cells[k] - '1' + 1 + rng() % 8) % 9); break;
    case 1: std::swap(cells[k], cells[empty[rng() % empty.size()]]); break;
    default: cells[k] = '0';
    }
    return Board(cells).IsNotWrong() ? cells : std::string();
}

void Write(const std::string& path, std::vector<std::pair<long, std::string>> boards, std::size_t keep) {
    std::sort(boards.rbegin(), boards.rend());
    boards.erase(std::unique(boards.begin(), boards.end()), boards.end());
    std::ofstream out(path);
    for (std::size_t i = 0; i < boards.size() && i < keep; ++i) out << boards[i].second << '\n';
    std::fprintf(stderr, "%s: %zu boards, slowest %ld nodes\n", path.c_str(), std::min(keep, boards.size()),
                 boards.empty() ? 0L : boards[0].first);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_hard_boards 17clue.txt out-folder\n";
        return 2;
    }
    std::mt19937 rng(20261214);
    // Sparse boards without completion, then variants of the slowest hundred.
    std::vector<std::pair<long, std::string>> unsolvable;
    for (int i = 0; i < 40000; ++i) {
        const std::string grid = Grid(rng);
        std::string cells(81, '0');
        const int n = 14 + static_cast<int>(rng() % 9);
        for (int placed = 0; placed < n;) {
            const int k = static_cast<int>(rng() % 81);
            if (cells[k] == '0') cells[k] = grid[k], ++placed;
        }
        const std::string changed = Mutate(cells, rng, false);
        if (changed.empty()) continue;
        const auto [nodes, ok] = Effort(changed);
        if (!ok) unsolvable.emplace_back(nodes, changed);
    }
    std::sort(unsolvable.rbegin(), unsolvable.rend());
    const std::size_t seeds = std::min<std::size_t>(100, unsolvable.size());
    for (std::size_t i = 0; i < seeds; ++i)
        for (int j = 0; j < 40; ++j) {
            const std::string variant = Mutate(unsolvable[i].second, rng, true);
            if (variant.empty()) continue;
            const auto [nodes, ok] = Effort(variant);
            if (!ok) unsolvable.emplace_back(nodes, variant);
        }
    Write(std::string(argv[2]) + "/sparse_unsolvable.txt", unsolvable, 500);

    // Puzzles with several completions: a 17-digit puzzle with one or two digits taken away.
    std::vector<std::string> puzzles;
    std::ifstream in(argv[1]);
    for (std::string line; std::getline(in, line);)
        if (line.size() >= 81) puzzles.push_back(line.substr(0, 81));
    std::vector<std::pair<long, std::string>> several;
    for (int i = 0; i < 20000 && !puzzles.empty(); ++i) {
        std::string cells = puzzles[rng() % puzzles.size()];
        for (int drop = 1 + static_cast<int>(rng() % 2); drop > 0;) {
            const int k = static_cast<int>(rng() % 81);
            if (cells[k] != '0') cells[k] = '0', --drop;
        }
        several.emplace_back(Effort(cells).first, cells);
    }
    Write(std::string(argv[2]) + "/several_completions.txt", several, 500);
    return 0;
}
