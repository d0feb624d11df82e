// kelvora-sudoku: the engine on the command line; solves puzzles read from standard input and generates puzzles.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "engine/BoardText.h"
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
    "      shows. A UTF-8 byte-order mark at the start is skipped. A line longer than 1024 bytes is\n"
    "      invalid. Exit status 1 when a line was invalid, else 0.\n"
    "      --stats  adds one line on standard error: puzzles solved, mean and max solving time.\n"
    "  kelvora-sudoku generate --clues K --seed S [--count N]\n"
    "      Prints N puzzles (default 1) as the game's challenge screen makes them, each with K clues\n"
    "      (0..81), from the random seed S; 0 marks an empty cell.\n"
    "  kelvora-sudoku --help\n"
    "      Shows this text.\n"
    "Bad arguments exit with status 2. A read or write error is named on standard error and exits\n"
    "with status 1: output that was lost is a failure.\n";

void Err(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stderr); }

int UsageError(const std::string& message) {
    Err("kelvora-sudoku: " + message + "\nTry 'kelvora-sudoku --help'.\n");
    return 2;
}

// The code point of one well-formed UTF-8 sequence.
unsigned CodePoint(std::string_view utf8) {
    const auto lead = static_cast<unsigned char>(utf8[0]);
    unsigned point = utf8.size() == 1 ? lead : lead & (0x7Fu >> utf8.size());
    for (std::size_t k = 1; k < utf8.size(); ++k) point = point << 6 | (static_cast<unsigned char>(utf8[k]) & 0x3Fu);
    return point;
}

// Characters that act on a terminal rather than show: the C1 controls (U+0080 to U+009F, which some terminals obey
// as the start of an escape sequence) and the bidirectional embeddings, overrides and isolates (U+202A to U+202E,
// U+2066 to U+2069), which reorder the rest of the line as it is shown.
bool ActsOnTheTerminal(unsigned point) {
    return (point >= 0x80 && point <= 0x9F) || (point >= 0x202A && point <= 0x202E) ||
           (point >= 0x2066 && point <= 0x2069);
}

// Text from outside (a puzzle line, an argument) as it may be shown on a terminal: control characters, backslashes,
// bidirectional controls and bytes that are not UTF-8 are escaped, so a message never garbles the line it is
// printed on.
std::string Escape(std::string_view text) {
    std::string out;
    char hex[8];
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b == '\\') { out += "\\\\"; ++i; continue; }
        if (b == '\r') { out += "\\r"; ++i; continue; }
        if (b == '\n') { out += "\\n"; ++i; continue; }
        if (b == '\t') { out += "\\t"; ++i; continue; }
        if (b < 0x20 || b == 0x7F) {
            std::snprintf(hex, sizeof hex, "\\x%02x", b);
            out += hex;
            ++i;
            continue;
        }
        // A well-formed UTF-8 sequence (no overlong forms, no surrogates, nothing past U+10FFFF) stays as it is.
        const std::size_t len = b < 0x80                ? 1
                                : b >= 0xC2 && b <= 0xDF ? 2
                                : b >= 0xE0 && b <= 0xEF ? 3
                                : b >= 0xF0 && b <= 0xF4 ? 4
                                                         : 0;
        bool ok = len > 0 && i + len <= text.size();
        for (std::size_t k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (ok && len >= 3) {
            const auto b1 = static_cast<unsigned char>(text[i + 1]);
            if (b == 0xE0 && b1 < 0xA0) ok = false;   // overlong
            if (b == 0xED && b1 >= 0xA0) ok = false;  // surrogate
            if (b == 0xF0 && b1 < 0x90) ok = false;   // overlong
            if (b == 0xF4 && b1 >= 0x90) ok = false;  // beyond U+10FFFF
        }
        if (!ok) {
            std::snprintf(hex, sizeof hex, "\\x%02x", b);
            out += hex;
            ++i;
            continue;
        }
        if (const unsigned point = CodePoint(text.substr(i, len)); ActsOnTheTerminal(point)) {
            std::snprintf(hex, sizeof hex, "\\u%04x", point);
            out += hex;
            i += len;
            continue;
        }
        out.append(text.substr(i, len));
        i += len;
    }
    return out;
}

// Standard output with its errors kept: the first failed write is remembered and stops the work.
class Output {
public:
    bool Write(std::string_view text) {
        if (failed_) return false;
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) Fail();
        return !failed_;
    }
    bool Flush() {
        if (!failed_ && std::fflush(stdout) != 0) Fail();
        return !failed_;
    }
    // Hands everything to the system; false (with the message printed) when any write failed.
    bool Finish() {
        Flush();
        if (failed_) Err(std::string("kelvora-sudoku: cannot write standard output: ") + std::strerror(error_) + "\n");
        return !failed_;
    }

private:
    void Fail() {
        failed_ = true;
        error_ = errno ? errno : EIO;
    }
    bool failed_ = false;
    int error_ = 0;
};

// The longest line that is kept. A puzzle line is 81 cells, with a byte-order mark before it on the first line and
// whatever blanks an editor leaves after it; 1024 bytes hold any such line. A longer one is no puzzle whatever
// follows, so the rest of it is read past, not kept: a line without end (standard input from /dev/zero) once grew
// until memory ran out.
constexpr std::size_t kLongestLine = 1024;

// Standard input line by line, with read errors told apart from the end of the input.
class Input {
public:
    // The next line without its line feed, cut to kLongestLine bytes; `cut` says whether there was more.
    bool Next(std::string& line, bool& cut) {
        line.clear();
        cut = false;
        for (bool any = false;; any = true) {
            if (pos_ == end_ && !Fill()) return any;
            const char* start = buffer_ + pos_;
            const void* nl = std::memchr(start, '\n', end_ - pos_);
            const std::size_t n = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - start) : end_ - pos_;
            const std::size_t room = kLongestLine - line.size();
            line.append(start, std::min(n, room));
            cut = cut || n > room;
            pos_ += n;
            if (nl) {
                ++pos_;
                return true;
            }
        }
    }
    // Whether reading failed, and then with which error.
    bool Failed() const { return error_ != 0; }
    int Error() const { return error_; }

private:
    bool Fill() {
        if (error_ || std::feof(stdin)) return false;
        errno = 0;
        end_ = std::fread(buffer_, 1, sizeof buffer_, stdin);
        pos_ = 0;
        if (end_ == 0 && std::ferror(stdin)) error_ = errno ? errno : EIO;
        return end_ > 0;
    }
    char buffer_[1 << 16];
    std::size_t pos_ = 0, end_ = 0;
    int error_ = 0;
};

// Reads one puzzle line into a board entered cell by cell, as the solver screen enters tiles.
// Returns the reason when the line is not a puzzle.
std::optional<std::string> ParsePuzzle(std::string_view line, Sudoku& board) {
    if (kelvora::ReadBoard(line, board)) return std::nullopt;  // the common case, its line read once
    if (const int at = kelvora::FirstNonCell(line); at >= 0) {
        const auto i = static_cast<std::size_t>(at);
        // The whole character when it is well-formed UTF-8, else the byte alone.
        std::size_t len = 1;
        while (len < 4 && i + len < line.size() && (static_cast<unsigned char>(line[i + len]) & 0xC0) == 0x80) ++len;
        std::string shown = Escape(line.substr(i, len));
        if (shown.find("\\x") != std::string::npos) shown = Escape(line.substr(i, 1));
        // Everything before it is a cell, one byte each: the column is the byte's position.
        return "unexpected character '" + shown + "' at column " + std::to_string(i + 1) + " (cells are 1-9, 0 or .)";
    }
    return "expected 81 cells (1-9, 0 or .), found " + std::to_string(line.size());
}

int Solve(bool stats, Output& output) {
    Input input;
    std::string line, out;
    long lineNo = 0, solved = 0, maxLine = 0;
    double totalUs = 0, maxUs = 0;
    bool anyInvalid = false;
    Sudoku board, answer;
    bool cut = false;
    while (input.Next(line, cut)) {
        ++lineNo;
        std::string_view view(line);
        // Files saved by some Windows editors start with a byte-order mark.
        if (lineNo == 1 && view.substr(0, 3) == "\xEF\xBB\xBF") view.remove_prefix(3);
        if (!view.empty() && view.front() == '#') continue;  // a comment, however long
        std::optional<std::string> problem;
        if (cut) {
            problem = "expected 81 cells (1-9, 0 or .), found a line of more than " + std::to_string(kLongestLine) +
                      " bytes";
        } else {
            while (!view.empty() && (view.back() == '\r' || view.back() == ' ' || view.back() == '\t'))
                view.remove_suffix(1);
            if (view.empty()) continue;
            problem = ParsePuzzle(view, board);
        }
        if (problem) {
            // Flushed first, so that the message stands next to its answer when both streams go to a terminal.
            out += "invalid\n";
            if (!output.Write(out) || !output.Flush()) break;
            out.clear();
            Err("line " + std::to_string(lineNo) + ": " + *problem + "\n");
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
                char text[kelvora::kBoardCells + 1];
                kelvora::WriteBoard(answer, text);
                text[kelvora::kBoardCells] = '\n';
                out.append(text, sizeof text);
            } else {
                out += "unsolvable\n";
            }
        }
        if (out.size() > (1 << 16)) {
            if (!output.Write(out)) break;
            out.clear();
        }
    }
    output.Write(out);
    if (!output.Finish()) return 1;
    if (input.Failed()) {
        Err(std::string("kelvora-sudoku: cannot read standard input: ") + std::strerror(input.Error()) + "\n");
        return 1;
    }
    if (stats) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "%ld puzzles, mean %.1f us, max %.1f us (line %ld)\n", solved,
                      solved ? totalUs / solved : 0.0, maxUs, maxLine);
        Err(buf);
    }
    return anyInvalid ? 1 : 0;
}

// A whole decimal number within [low, high], or nothing. Only digits: no sign, no blanks, nothing after.
std::optional<long long> Number(const char* text, long long low, long long high) {
    if (text == nullptr || *text < '0' || *text > '9') return std::nullopt;
    const char* end = text + std::strlen(text);
    long long v = 0;
    const auto [ptr, error] = std::from_chars(text, end, v);
    if (error != std::errc() || ptr != end || v < low || v > high) return std::nullopt;
    return v;
}

int Generate(int argc, char** argv, Output& output) {
    std::optional<long long> clues, seed, count;
    for (int i = 2; i < argc; i += 2) {  // each option and its value
        const std::string_view opt(argv[i]);
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        std::optional<long long>* target = nullptr;
        std::optional<long long> parsed;
        if (opt == "--clues") {
            if (!(parsed = Number(value, 0, 81))) return UsageError("--clues needs a number of clues from 0 to 81");
            target = &clues;
        } else if (opt == "--seed") {
            if (!(parsed = Number(value, 0, UINT_MAX)))
                return UsageError("--seed needs a whole number from 0 to 4294967295");
            target = &seed;
        } else if (opt == "--count") {
            if (!(parsed = Number(value, 0, LLONG_MAX)))
                return UsageError("--count needs a whole number of puzzles, 0 or more");
            target = &count;
        } else {
            return UsageError("unknown argument '" + Escape(opt) + "' for generate");
        }
        // Which of two values was meant is anyone's guess.
        if (target->has_value()) return UsageError(std::string(opt) + " given twice");
        *target = parsed;
    }
    if (!clues) return UsageError("generate needs --clues K");
    if (!seed) return UsageError("generate needs --seed S");
    std::srand(static_cast<unsigned>(*seed));
    CreateNum = static_cast<int>(*clues);
    Sudoku board;
    std::string out;
    for (long long n = 0; n < count.value_or(1); ++n) {
        board.CreatProblem();
        for (int k = 0; k < 81; ++k) out += static_cast<char>('0' + board.num[k / 9][k % 9]);
        out += '\n';
        if (out.size() > (1 << 16)) {
            if (!output.Write(out)) break;
            out.clear();
        }
    }
    output.Write(out);
    return output.Finish() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return UsageError("missing command (solve or generate)");
    Output output;
    const std::string_view command(argv[1]);
    if (command == "--help" || command == "-h" || command == "help") {
        output.Write(kUsage);
        return output.Finish() ? 0 : 1;
    }
    if (command == "solve") {
        bool stats = false;
        for (int i = 2; i < argc; ++i) {
            if (std::string_view(argv[i]) != "--stats")
                return UsageError("unknown argument '" + Escape(argv[i]) + "' for solve");
            if (stats) return UsageError("--stats given twice");
            stats = true;
        }
        return Solve(stats, output);
    }
    if (command == "generate") return Generate(argc, argv, output);
    return UsageError("unknown command '" + Escape(command) + "'");
}
