// A hill climb for the boards that the solver takes longest on, family by family (run by hand).
//
//   worst_board_climb FAMILY CPU_SECONDS SEED [OUT]   climbs; the 20 worst boards go to OUT (else stdout),
//                                                     rewritten every two CPU minutes as the climb goes
//   worst_board_climb --count FILE...                 boards visited and microseconds for each board of FILE
//
// A climb starts from a random board of its family, changes it (adds, removes, moves or changes a
// digit; types a digit over another; flips a flag) and keeps the change when the solver takes at
// least as long as before (best of three runs); after a long run without a gain it starts again from
// a new board. Time, not boards visited, is climbed: the searches' boards differ in cost tenfold,
// and a climb by boards visited pushed the band search to its budget, where the clause search takes
// over, rather than towards the boards that are slowest.
// Each output line is a board, the boards SolveCounted visits, and its best time of five in
// microseconds, so the file reads as a puzzle set too (lines starting with # are comments).
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "engine/BoardText.h"
#include "engine/LeastCompletion.h"
#include "engine/Sudoku.h"

namespace {

using Rng = std::mt19937_64;

int Pick(Rng& rng, int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

int Clues(const Sudoku& s) {
    int n = 0;
    for (const auto& row : s.num)
        for (int d : row) n += d != 0;
    return n;
}

// Whether digit d may stand in (r, c) without repeating a digit of the row, column or box.
bool Fits(const Sudoku& s, int r, int c, int d) {
    for (int i = 0; i < 9; ++i) {
        if (i != c && s.num[r][i] == d) return false;
        if (i != r && s.num[i][c] == d) return false;
        const int br = (r / 3) * 3 + i / 3, bc = (c / 3) * 3 + i % 3;
        if ((br != r || bc != c) && s.num[br][bc] == d) return false;
    }
    return true;
}

// The board with cell (r, c) emptied and exact flags, as Clear and Insert build it.
Sudoku Without(const Sudoku& s, int r, int c) {
    Sudoku t;
    for (int k = 0; k < 81; ++k)
        if (k != r * 9 + c && s.num[k / 9][k % 9] != 0) t.Insert(k / 9, k % 9, s.num[k / 9][k % 9]);
    return t;
}

// A complete grid: a few random digits, completed by the solver.
Sudoku RandomGrid(Rng& rng) {
    for (;;) {
        Sudoku s;
        for (int n = 0; n < 12;) {
            const int k = Pick(rng, 81), d = 1 + Pick(rng, 9);
            if (s.num[k / 9][k % 9] == 0 && Fits(s, k / 9, k % 9, d)) s.Insert(k / 9, k % 9, d), ++n;
        }
        Sudoku out;
        if (SolveSudoku(s, out)) return out;
    }
}

// `clues` digits of a random grid at random places.
Sudoku FromGrid(Rng& rng, int clues) {
    const Sudoku grid = RandomGrid(rng);
    std::vector<int> cells(81);
    for (int k = 0; k < 81; ++k) cells[k] = k;
    std::shuffle(cells.begin(), cells.end(), rng);
    Sudoku s;
    for (int i = 0; i < clues; ++i) s.Insert(cells[i] / 9, cells[i] % 9, grid.num[cells[i] / 9][cells[i] % 9]);
    return s;
}

// One random change of the kinds a player makes: add a digit, remove one, move one, change one.
Sudoku Mutate(const Sudoku& s, Rng& rng, bool typeOver) {
    for (;;) {
        const int k = Pick(rng, 81), r = k / 9, c = k % 9, d = 1 + Pick(rng, 9);
        Sudoku t = s;
        switch (Pick(rng, 4)) {
        case 0:  // add
            if (s.num[r][c] != 0) continue;
            t.Insert(r, c, d);
            return t;
        case 1:  // remove
            if (s.num[r][c] == 0) continue;
            return Without(s, r, c);
        case 2: {  // move
            const int to = Pick(rng, 81);
            if (s.num[r][c] == 0 || s.num[to / 9][to % 9] != 0) continue;
            t = Without(s, r, c);
            t.Insert(to / 9, to % 9, s.num[r][c]);
            return t;
        }
        default:  // change: typed over, or entered afresh
            if (s.num[r][c] == 0 || s.num[r][c] == d) continue;
            if (typeOver) {
                t.Insert(r, c, d);
            } else {
                t = Without(s, r, c);
                t.Insert(r, c, d);
            }
            return t;
        }
    }
}

// A flag of some unit turned over by hand.
Sudoku FlipFlag(const Sudoku& s, Rng& rng) {
    Sudoku t = s;
    bool(*table)[10] = Pick(rng, 3) == 0 ? t.countRow : Pick(rng, 2) ? t.countCol : t.countGe;
    bool& flag = table[Pick(rng, 9)][1 + Pick(rng, 9)];
    flag = !flag;
    return t;
}

struct Family {
    const char* name;
    std::function<Sudoku(Rng&)> start;
    std::function<Sudoku(const Sudoku&, Rng&)> change;
    std::function<bool(const Sudoku&)> member;
};

int Completions(const Sudoku& s) {
    long nodes = 0;
    return kelvora::CountCompletions(s, 2, nodes);
}

bool Regular(const Sudoku& s, int low, int high) {
    const int n = Clues(s);
    return n >= low && n <= high && s.IsNotWrong();
}

const Family kFamilies[] = {
    {"several", [](Rng& rng) { return FromGrid(rng, 6 + Pick(rng, 4)); },
     [](const Sudoku& s, Rng& rng) { return Mutate(s, rng, false); },
     [](const Sudoku& s) { return Regular(s, 4, 14) && Completions(s) == 2; }},
    {"none",
     [](Rng& rng) {
         for (;;) {
             Sudoku s = FromGrid(rng, 21 + Pick(rng, 3));
             for (int tries = 0; tries < 50; ++tries) {
                 Sudoku t = Mutate(s, rng, false);
                 if (Regular(t, 14, 30) && Completions(t) == 0) return t;
             }
         }
     },
     [](const Sudoku& s, Rng& rng) { return Mutate(s, rng, false); },
     [](const Sudoku& s) { return Regular(s, 14, 30) && Completions(s) == 0; }},
    {"unique",
     [](Rng& rng) {
         Sudoku s = FromGrid(rng, 40);
         for (int tries = 0; tries < 200 && Clues(s) > 22; ++tries) {
             const int k = Pick(rng, 81);
             if (s.num[k / 9][k % 9] == 0) continue;
             const Sudoku t = Without(s, k / 9, k % 9);
             if (Completions(t) == 1) s = t;
         }
         return s;
     },
     [](const Sudoku& s, Rng& rng) { return Mutate(s, rng, false); },
     [](const Sudoku& s) { return Regular(s, 17, 40) && Completions(s) == 1; }},
    {"nearfull", [](Rng& rng) { return FromGrid(rng, 50 + Pick(rng, 25)); },
     [](const Sudoku& s, Rng& rng) { return Mutate(s, rng, false); },
     [](const Sudoku& s) { return Regular(s, 45, 80); }},
    {"typedover", [](Rng& rng) { return FromGrid(rng, 20 + Pick(rng, 15)); },
     [](const Sudoku& s, Rng& rng) { return Mutate(s, rng, true); },
     [](const Sudoku& s) { return Regular(s, 14, 45); }},
    {"flags",
     [](Rng& rng) {
         Sudoku s = FromGrid(rng, 10 + Pick(rng, 20));
         for (int n = 1 + Pick(rng, 6); n > 0; --n) s = FlipFlag(s, rng);
         return s;
     },
     [](const Sudoku& s, Rng& rng) { return Pick(rng, 2) ? FlipFlag(s, rng) : Mutate(s, rng, true); },
     [](const Sudoku&) { return true; }},
};

// Flags as text, for boards whose flags are not those of their digits: 243 characters, row flags of
// digits 1-9 for rows 0-8, then columns, then boxes.
std::string FlagText(const Sudoku& s) {
    std::string out;
    for (auto* table : {s.countRow, s.countCol, s.countGe})
        for (int u = 0; u < 9; ++u)
            for (int d = 1; d <= 9; ++d) out += table[u][d] ? '1' : '0';
    return out;
}

// The board under evaluation, written to standard error by an alarm when the solver takes over
// five seconds on it, so that a board the solver stalls on is never lost.
char gCurrent[81 + 1 + 243 + 2];
void SayCurrent(int) { [[maybe_unused]] const auto n = write(2, gCurrent, sizeof gCurrent - 1); }

long Nodes(const Sudoku& s) {
    const std::string text = kelvora::BoardText(s) + ' ' + FlagText(s) + '\n';
    text.copy(gCurrent, sizeof gCurrent - 1);
    alarm(5);
    Sudoku out;
    long nodes = 0;
    kelvora::SolveCounted(s, out, nodes);
    alarm(0);
    return nodes;
}

double BestMicros(const Sudoku& s, int runs = 5) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        Sudoku out;
        const auto t0 = std::chrono::steady_clock::now();
        SolveSudoku(s, out);
        best = std::min(best, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

struct Found {
    Sudoku board;
    long nodes;
    double micros;  // best of three, as climbed
};

void Report(const Family& family, double seconds, unsigned long seed, long starts, long evaluated,
            const std::vector<Found>& worst, std::ostream& out) {
    out << "# family " << family.name << ", seed " << seed << ", " << seconds << " CPU seconds, " << starts
        << " starts, " << evaluated << " boards evaluated; board, boards visited, best of five microseconds"
        << (std::string(family.name) == "flags" ? ", then the 243 flags (rows, columns, boxes; digits 1-9)" : "")
        << "\n";
    for (const Found& f : worst) {
        out << kelvora::BoardText(f.board) << ' ' << f.nodes << ' ' << static_cast<long>(BestMicros(f.board));
        if (std::string(family.name) == "flags") out << ' ' << FlagText(f.board);
        out << '\n';
    }
}

// `save` is called with what was found so far every few CPU minutes and at the end, so that a climb
// stopped early loses nothing.
void Climb(const Family& family, double seconds, unsigned long seed,
           const std::function<void(const std::function<void(std::ostream&)>&)>& save) {
    Rng rng(seed);
    std::vector<Found> worst;  // the 20 worst, distinct
    constexpr std::size_t kKept = 20;
    constexpr int kPatience = 400;  // changes without a gain before a fresh start
    constexpr double kSaveEvery = 120;  // CPU seconds
    const auto keep = [&](const Sudoku& s, double micros) {
        const std::string text = kelvora::BoardText(s) + FlagText(s);
        for (const Found& f : worst)
            if (kelvora::BoardText(f.board) + FlagText(f.board) == text) return;
        if (worst.size() == kKept && micros <= worst.back().micros) return;
        if (worst.size() == kKept) worst.pop_back();
        worst.push_back({s, Nodes(s), micros});
        std::sort(worst.begin(), worst.end(), [](const Found& a, const Found& b) { return a.micros > b.micros; });
    };
    const auto cost = [](const Sudoku& s) {
        Nodes(s);  // under the alarm, so that a board the solver stalls on is written out
        return BestMicros(s, 3);
    };
    const double begin = CpuSeconds(), end = begin + seconds;
    double nextSave = begin + kSaveEvery;
    long evaluated = 0, starts = 0;
    const auto saveNow = [&] {
        const double spent = CpuSeconds() - begin;
        save([&](std::ostream& out) { Report(family, spent, seed, starts, evaluated, worst, out); });
    };
    while (CpuSeconds() < end) {
        Sudoku cur = family.start(rng);
        if (!family.member(cur)) continue;
        ++starts;
        double curCost = cost(cur);
        keep(cur, curCost);
        for (int stale = 0; stale < kPatience && CpuSeconds() < end; ++stale) {
            Sudoku next = family.change(cur, rng);
            if (Pick(rng, 3) == 0) next = family.change(next, rng);
            if (!family.member(next)) continue;
            const double c = cost(next);
            ++evaluated;
            keep(next, c);
            if (c >= curCost) {
                if (c > curCost * 1.05) stale = 0;  // a gain beyond the noise of timing
                cur = next;
                curCost = c;
            }
        }
        if (CpuSeconds() >= nextSave) {
            saveNow();
            nextSave = CpuSeconds() + kSaveEvery;
        }
    }
    saveNow();
}

// A line of a climb's output, or of any puzzle set: the board, and its flags when they follow.
bool ParseLine(const std::string& line, Sudoku& s) {
    if (line.empty() || line[0] == '#' || !kelvora::ReadBoard(std::string_view(line).substr(0, 81), s)) return false;
    const std::size_t last = line.rfind(' ');
    if (last != std::string::npos && line.size() - last - 1 == 243) {
        const char* f = line.c_str() + last + 1;
        for (auto* table : {s.countRow, s.countCol, s.countGe})
            for (int u = 0; u < 9; ++u)
                for (int d = 1; d <= 9; ++d) table[u][d] = *f++ == '1';
    }
    return true;
}

int CountFiles(int argc, char** argv) {
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i]);
        if (!in) {
            std::cerr << "worst_board_climb: cannot read " << argv[i] << "\n";
            return 1;
        }
        long total = 0, most = 0, lines = 0;
        double slowest = 0;
        for (std::string line; std::getline(in, line);) {
            Sudoku s;
            if (line.size() < 81 || !ParseLine(line, s)) continue;
            const long n = Nodes(s);
            const double us = BestMicros(s);
            ++lines;
            total += n;
            most = std::max(most, n);
            slowest = std::max(slowest, us);
            std::cout << line.substr(0, 81) << ' ' << n << ' ' << static_cast<long>(us) << '\n';
        }
        std::cout << "# " << argv[i] << ": " << lines << " boards, " << total << " visited, most " << most
                  << ", slowest " << slowest << " us\n";
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGALRM, SayCurrent);
    if (argc >= 3 && std::string(argv[1]) == "--count") return CountFiles(argc, argv);
    if (argc < 4 || argc > 5) {
        std::cerr << "usage: worst_board_climb FAMILY CPU_SECONDS SEED [OUT] | --count FILE...\nfamilies:";
        for (const Family& f : kFamilies) std::cerr << ' ' << f.name;
        std::cerr << "\n";
        return 2;
    }
    for (const Family& f : kFamilies) {
        if (f.name != std::string(argv[1])) continue;
        const double seconds = std::stod(argv[2]);
        const unsigned long seed = std::stoul(argv[3]);
        if (argc < 5) {
            Climb(f, seconds, seed, [](const auto& write) { write(std::cout); });
            return 0;
        }
        // Written beside OUT and renamed over it, so that OUT always holds a whole report.
        const std::string path = argv[4], partial = path + ".partial";
        bool written = true;
        Climb(f, seconds, seed, [&](const auto& write) {
            std::ofstream out(partial);
            write(out);
            out.close();
            written = out && std::rename(partial.c_str(), path.c_str()) == 0;
            if (!written) std::cerr << "worst_board_climb: cannot write " << path << "\n";
        });
        return written ? 0 : 1;
    }
    std::cerr << "worst_board_climb: no family " << argv[1] << "\n";
    return 2;
}
