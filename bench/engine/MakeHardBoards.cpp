// Writes the families of hard boards kept beside the benchmarks, from fixed seeds (run by hand).
//
// sparse_unsolvable: 14-22 digits of a valid grid, or a 17-digit puzzle, with one digit changed or
// moved so that no completion is left, and the variants of the slowest of these with one more digit changed, moved
// or removed that still have none; several_completions: puzzles of the 17-digit set with one or two
// digits removed; nearly_empty: up to 11 digits at random places, breaking no rule. Each line is a
// board (0 for an empty cell); the slowest boards, counted in search nodes, come first, so a
// benchmark or a test can take the head of a file. easy: 10,000 puzzles of the 17-digit set, each
// given digits of its solution up to 36, which singles alone solve: they show the fixed cost of a
// solve.
#include <algorithm>
#include <bit>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/BoardText.h"
#include "engine/LeastCompletion.h"
#include "engine/Sudoku.h"

namespace {

// Lines that are not boards were left out when the set was read.
Sudoku Board(const std::string& cells) {
    Sudoku s;
    kelvora::ReadBoard(cells.substr(0, 81), s);
    return s;
}

std::string Cells(const Sudoku& s) { return kelvora::BoardText(s); }

// Nodes SolveSudoku's searches visit, and whether a completion exists.
std::pair<long, bool> Effort(const std::string& cells) {
    Sudoku out;
    long nodes = 0;
    const bool ok = kelvora::SolveCounted(Board(cells), out, nodes);
    return {nodes, ok};
}

// Boards a plain solver visits before it proves that `cells` has no completion (up to a limit):
// candidates as bit masks, naked and hidden singles, branching on a cell with the fewest digits.
// This ranks the sparse boards by how deep their contradiction lies, which is what made them slow
// before SolveSudoku branched on the places of a digit; ranking them by SolveSudoku's own effort
// would keep only boards that are quick for it.
struct Plain {
    long nodes = 0;
    bool Search(std::vector<unsigned> cand) {
        if (++nodes > 2000000) return true;
        static const std::vector<std::vector<int>> units = [] {
            std::vector<std::vector<int>> u(27);
            for (int k = 0; k < 81; ++k) {
                u[k / 9].push_back(k);
                u[9 + k % 9].push_back(k);
                u[18 + (k / 27) * 3 + (k % 9) / 3].push_back(k);
            }
            return u;
        }();
        for (bool again = true; again;) {
            again = false;
            for (int k = 0; k < 81; ++k) {
                if (cand[k] == 0) return false;
                if (cand[k] & 0x200 || (cand[k] & (cand[k] - 1))) continue;
                const unsigned bit = cand[k];
                cand[k] |= 0x200;  // placed
                for (int q = 0; q < 81; ++q)
                    if (q != k && (q / 9 == k / 9 || q % 9 == k % 9 || (q / 27 == k / 27 && (q % 9) / 3 == (k % 9) / 3)) &&
                        (cand[q] & bit)) {
                        if (cand[q] & 0x200) return false;
                        cand[q] &= ~bit;
                        again = true;
                    }
            }
            for (const auto& unit : units)
                for (unsigned bit = 1; bit < 0x200; bit <<= 1) {
                    int n = 0, at = -1;
                    for (int k : unit)
                        if (cand[k] & bit) ++n, at = k;
                    if (n == 0) return false;
                    if (n == 1 && !(cand[at] & 0x200) && cand[at] != bit) cand[at] = bit, again = true;
                }
        }
        int best = -1;
        for (int k = 0; k < 81; ++k)
            if (!(cand[k] & 0x200) && (best < 0 || std::popcount(cand[k]) < std::popcount(cand[best]))) best = k;
        if (best < 0) return true;
        for (unsigned m = cand[best]; m != 0; m &= m - 1) {
            std::vector<unsigned> next = cand;
            next[best] = m & -m;
            if (Search(next)) return true;
        }
        return false;
    }
};

long PlainNodes(const std::string& cells) {
    std::vector<unsigned> cand(81, 0x1FF);
    for (int k = 0; k < 81; ++k)
        if (cells[k] != '0') cand[k] = 1u << (cells[k] - '1');
    Plain p;
    p.Search(cand);
    return p.nodes;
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
    std::vector<std::string> puzzles;
    std::ifstream in(argv[1]);
    for (std::string line; std::getline(in, line);)
        if (line.size() >= 81) puzzles.push_back(line.substr(0, 81));
    // Sparse boards without completion: digits of a valid grid, or a 17-digit puzzle, with one digit
    // changed or moved; then variants of the slowest hundred.
    std::vector<std::pair<long, std::string>> unsolvable;
    for (int i = 0; i < 50000; ++i) {
        std::string cells(81, '0');
        if (i % 5 == 4 && !puzzles.empty()) {
            cells = puzzles[rng() % puzzles.size()];
        } else {
            const std::string grid = Grid(rng);
            for (int placed = 0, n = 14 + static_cast<int>(rng() % 9); placed < n;) {
                const int k = static_cast<int>(rng() % 81);
                if (cells[k] == '0') cells[k] = grid[k], ++placed;
            }
        }
        const std::string changed = Mutate(cells, rng, false);
        if (changed.empty()) continue;
        if (!Effort(changed).second) unsolvable.emplace_back(PlainNodes(changed), changed);
    }
    std::sort(unsolvable.rbegin(), unsolvable.rend());
    const std::size_t seeds = std::min<std::size_t>(100, unsolvable.size());
    for (std::size_t i = 0; i < seeds; ++i)
        for (int j = 0; j < 40; ++j) {
            const std::string variant = Mutate(unsolvable[i].second, rng, true);
            if (variant.empty()) continue;
            if (!Effort(variant).second) unsolvable.emplace_back(PlainNodes(variant), variant);
        }
    Write(std::string(argv[2]) + "/sparse_unsolvable.txt", unsolvable, 500);

    // Puzzles with several completions: a 17-digit puzzle with one or two digits taken away.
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

    std::vector<std::pair<long, std::string>> sparse;
    for (int i = 0; i < 5000; ++i) {
        std::string cells(81, '0');
        for (int n = static_cast<int>(rng() % 12); n > 0; --n) {
            const int k = static_cast<int>(rng() % 81);
            const char was = cells[k];
            cells[k] = static_cast<char>('1' + rng() % 9);
            if (!Board(cells).IsNotWrong()) cells[k] = was;
        }
        sparse.emplace_back(Effort(cells).first, cells);
    }
    Write(std::string(argv[2]) + "/nearly_empty.txt", sparse, 500);

    std::ofstream easy(std::string(argv[2]) + "/easy.txt");
    for (int i = 0; i < 10000 && !puzzles.empty(); ++i) {
        std::string cells = puzzles[rng() % puzzles.size()];
        Sudoku solved;
        SolveSudoku(Board(cells), solved);
        const std::string answer = Cells(solved);
        for (int given = 17; given < 36;) {
            const int k = static_cast<int>(rng() % 81);
            if (cells[k] == '0') cells[k] = answer[k], ++given;
        }
        easy << cells << '\n';
    }
    return 0;
}
