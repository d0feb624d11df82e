// kelvora-sudoku: the engine on the command line; solves puzzles read from standard input and generates puzzles.
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Sudoku.h"

namespace {

constexpr const char* kUsage =
    "Usage:\n"
    "  kelvora-sudoku solve [--stats]\n"
    "      Reads puzzles from standard input, one a line: 81 cells, 1-9 a given digit, 0 or . an empty\n"
    "      cell; blank lines and lines starting with # are skipped. Prints one line for each puzzle:\n"
    "      the 81 digits of its solution, \"conflict\" when a digit appears twice in a row, column or\n"
    "      box, \"unsolvable\" when it has no solution, or \"invalid\" for a line that is not a puzzle\n"
    "      (with a message on standard error). A puzzle with several solutions gets the one the game\n"
    "      shows. Exit status 1 when a line was invalid, else 0.\n"
    "      --stats  adds one line on standard error: puzzles solved, mean and max solving time.\n"
    "  kelvora-sudoku generate --clues K --seed S [--count N]\n"
    "      Prints N puzzles (default 1) as the game's challenge screen makes them, each with K clues\n"
    "      (0..81), from the random seed S; 0 marks an empty cell.\n"
    "  kelvora-sudoku --help\n"
    "      Shows this text.\n"
    "Bad arguments exit with status 2.\n";

int UsageError(const std::string& message) {
    std::cerr << "kelvora-sudoku: " << message << "\nTry 'kelvora-sudoku --help'.\n";
    return 2;
}

// Reads one puzzle line into a board entered cell by cell, as the solver screen enters tiles.
// Returns the reason when the line is not a puzzle.
std::optional<std::string> ParsePuzzle(std::string_view line, Sudoku& board) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char ch = line[i];
        if ((ch < '0' || ch > '9') && ch != '.')
            return std::string("unexpected character '") + ch + "' at column " + std::to_string(i + 1) +
                   " (cells are 1-9, 0 or .)";
    }
    if (line.size() != 81) return "expected 81 cells (1-9, 0 or .), found " + std::to_string(line.size());
    board.Clear();
    for (int k = 0; k < 81; ++k)
        if (line[k] >= '1' && line[k] <= '9') board.Insert(k / 9, k % 9, line[k] - '0');
    return std::nullopt;
}

int Solve(bool stats) {
    std::ios::sync_with_stdio(false);
    std::string line, out;
    long lineNo = 0, solved = 0, maxLine = 0;
    double totalUs = 0, maxUs = 0;
    bool anyInvalid = false;
    Sudoku board, answer;
    while (std::getline(std::cin, line)) {
        ++lineNo;
        std::string_view view(line);
        while (!view.empty() && (view.back() == '\r' || view.back() == ' ' || view.back() == '\t'))
            view.remove_suffix(1);
        if (view.empty() || view.front() == '#') continue;
        if (auto problem = ParsePuzzle(view, board)) {
            out += "invalid\n";
            std::cout << out << std::flush;
            out.clear();
            std::cerr << "line " << lineNo << ": " << *problem << "\n";
            anyInvalid = true;
            continue;
        }
        if (!board.IsNotWrong()) {
            out += "conflict\n";
        } else {
            const auto start = std::chrono::steady_clock::now();
            const bool ok = SolveSudoku(board, answer);
            const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            ++solved;
            totalUs += us;
            if (us > maxUs || solved == 1) {
                maxUs = us;
                maxLine = lineNo;
            }
            if (ok) {
                for (int k = 0; k < 81; ++k) out += static_cast<char>('0' + answer.num[k / 9][k % 9]);
                out += '\n';
            } else {
                out += "unsolvable\n";
            }
        }
        if (out.size() > (1 << 16)) {
            std::cout << out;
            out.clear();
        }
    }
    std::cout << out << std::flush;
    if (stats) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "%ld puzzles, mean %.1f us, max %.1f us (line %ld)\n", solved,
                      solved ? totalUs / solved : 0.0, maxUs, maxLine);
        std::cerr << buf;
    }
    return anyInvalid ? 1 : 0;
}

// A whole decimal number within [low, high], or nothing.
std::optional<long long> Number(const char* text, long long low, long long high) {
    if (text == nullptr || *text == '\0') return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return std::nullopt;
    return v;
}

int Generate(int argc, char** argv) {
    std::optional<long long> clues, seed;
    long long count = 1;
    for (int i = 2; i < argc; ++i) {
        const std::string_view opt(argv[i]);
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (opt == "--clues") {
            if (!(clues = Number(value, 0, 81))) return UsageError("--clues needs a number of clues from 0 to 81");
        } else if (opt == "--seed") {
            if (!(seed = Number(value, 0, UINT_MAX))) return UsageError("--seed needs a whole number from 0 to 4294967295");
        } else if (opt == "--count") {
            auto n = Number(value, 0, LLONG_MAX);
            if (!n) return UsageError("--count needs a whole number of puzzles, 0 or more");
            count = *n;
        } else {
            return UsageError("unknown argument '" + std::string(opt) + "' for generate");
        }
        ++i;
    }
    if (!clues) return UsageError("generate needs --clues K");
    if (!seed) return UsageError("generate needs --seed S");
    std::srand(static_cast<unsigned>(*seed));
    CreateNum = static_cast<int>(*clues);
    Sudoku board;
    std::string out;
    for (long long n = 0; n < count; ++n) {
        board.CreatProblem();
        for (int k = 0; k < 81; ++k) out += static_cast<char>('0' + board.num[k / 9][k % 9]);
        out += '\n';
        if (out.size() > (1 << 16)) {
            std::cout << out;
            out.clear();
        }
    }
    std::cout << out << std::flush;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return UsageError("missing command (solve or generate)");
    const std::string_view command(argv[1]);
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << kUsage;
        return 0;
    }
    if (command == "solve") {
        bool stats = false;
        for (int i = 2; i < argc; ++i) {
            if (std::string_view(argv[i]) == "--stats")
                stats = true;
            else
                return UsageError("unknown argument '" + std::string(argv[i]) + "' for solve");
        }
        return Solve(stats);
    }
    if (command == "generate") return Generate(argc, argv);
    return UsageError("unknown command '" + std::string(command) + "'");
}
