// Completions of a tight board on per-digit band masks: branching, counting and the least one.
#include "engine/BandSearch.h"

#include <algorithm>
#include <bit>

#include "engine/BandChecks.h"
#include "engine/BandPropagation.h"
#include "engine/ClauseSearch.h"
#include "engine/SearchKit.h"

namespace kelvora::band {
namespace {

inline int BandBits(Word m) { return Bits(m & 0x1FF) + Bits(m >> 9 & 0x1FF) + Bits(m >> 18); }

// The pending cell to branch on. Cells where placements have failed before come first: the search
// has met a contradiction there, and branching near it proves a hopeless board in a few boards
// where choosing by the board alone goes on splitting an unrelated corner (a 22-digit board without
// completion took 640,000 boards to count, 1,135 this way). Of the cells with two digits, the one
// failed most, then the one that sees the most pending cells, as its digit settles most elsewhere;
// else the cell with the most failures for its digits. Counting only placements that failed at
// once was tried: 8 % fewer boards on the forum-hardest puzzles, but sparse boards without
// completion took up to 12,189 where this takes 1,836. Taking the first cell with two digits
// instead of the one with most pending peers was tried too: on the forum-hardest puzzles 532
// boards on average and 1831 at worst, against 332 and 1467 (before failures were counted).
int BranchCell(const Board& s, const std::uint32_t* failed) {
    int best = -1;
    std::int64_t bestScore = -1;
    for (int band = 0; band < 3; ++band) {
        const Word open = s.pending[band];
        if (open == 0) continue;
        Word ones, twos, threes;
        CellsSeen(s.cand[band], ones, twos, threes);
        for (Word m = open & twos & ~threes; m != 0; m &= m - 1) {
            const int k = band * 27 + std::countr_zero(m);
            std::int64_t score = std::int64_t{failed[k]} * 64;
            for (int b = 0; b < 3; ++b) score += BandBits(kCells.peers[k][b] & s.pending[b]);
            if (score > bestScore) bestScore = score, best = k;
        }
    }
    if (best >= 0) return best;
    // Failures per digit, compared by cross-multiplying: (failed + 1) / digits, greatest first.
    std::int64_t bestN = 1;
    for (int band = 0; band < 3; ++band)
        for (Word m = s.pending[band]; m != 0; m &= m - 1) {
            const int i = std::countr_zero(m), k = band * 27 + i;
            std::int64_t n = 0;
            for (int d = 0; d < 9; ++d) n += s.cand[band][d] >> i & 1;
            if (best < 0 || (std::int64_t{failed[k]} + 1) * bestN > (std::int64_t{failed[best]} + 1) * n) {
                bestN = n;
                best = k;
            }
        }
    return best;
}

unsigned DigitsOf(const Board& s, int k) {
    const int band = kCells.band[k];
    const Word bit = kCells.bit[k];
    unsigned m = 0;
    for (int d = 0; d < 9; ++d)
        if (s.cand[band][d] & bit) m |= 1u << d;
    return m;
}

// The first round's budget for Ordered, in boards visited, and Walk's share of each round. Walk
// asks one question per digit below the completion it holds, so on nearly empty boards it needs
// several hundred boards where Ordered either finds the answer in a hundred or loses itself:
// with an equal share the worst of 3000 random boards of 0-11 digits took 2086 boards, with four
// times as much 804 (sixteen times: the same 804, and more on boards with several completions).
constexpr long kFirstBudget = 256;

// Ordered answers exactly whenever it finishes, unique completion or not, so it gets a short first
// try before the count: on boards with several completions the count can lose itself for thousands
// of boards below a wrong guess where Ordered needs a few dozen (a nearly empty board took 1899
// boards to count to two, and 33 in order). With 64 boards for this try the forum-hardest puzzles
// took 261 boards on average instead of 330, the worst nearly empty board 862 instead of 1932, and
// the 17-digit puzzles 2.4 instead of 2.0; 8 and 32 boards helped the nearly empty ones less.
constexpr long kOrderedFirst = 64;

constexpr long kWalkShare = 4;

// What a run of the count answers when another search, asked in the middle of it, answered first.
constexpr int kAnswered = -2;

// A question of the band search that another search (the clause search, or a short run of the
// count beside the long one) takes a turn at: Turn spends up to `budget` boards on it (counted into
// `nodes`) and gives kOver or the answer.
class Question {
public:
    virtual int Turn(long budget, long& nodes) = 0;

protected:
    ~Question() = default;
};

// A run of the count: its effort, and the question that another search takes a turn at once the run
// has visited `askAt` boards.
struct Counting : Effort {
    Question* midway = nullptr;
    long askAt = 0, askShare = 0;
    long asked = 0;  // the boards of that turn
    int answer = 0;  // its answer, when it answered
};

// A node of a plain run whose children have visited this many boards has its units matched (checked,
// not narrowed) before its next child: a placement several levels up that leaves some unit without
// a matching keeps the plain runs busy below it for hundreds of boards, where the thorough runs of
// the restarts find it at once. The forum-hardest puzzles visit the same boards, for 1 to 2 % more
// time; the 760 climbed boards 364,347 boards in place of 387,186 (on an earlier form of the turns
// with the clause search, the climbed typed-over boards 36,653 in place of 61,904; at 16 boards
// 32,058, but the forum-hardest puzzles a tenth more time; at 128, 40,771).
constexpr long kCheckBelow = 64;

// Completions of `s` up to `limit`, the first one found into `first`. `root`: the first board of a
// count, where each unit's cells are matched to digits.
int CountFrom(Board& s, int limit, Board* first, Counting& effort, bool root) {
    if (effort.Spend()) return kOver;
    if (effort.midway && effort.nodes == effort.askAt &&
        (effort.answer = effort.midway->Turn(effort.askShare, effort.asked)) != kOver)
        return kAnswered;
    if (!Propagate(s)) return 0;
    if (Solved(s)) {
        if (first) *first = s;
        return 1;
    }
    // Matching units and fitting templates cost as much as a few boards, so they run where a count
    // starts, where sparse boards without completion show their flaw: the matching brought the worst
    // of them from 2140 boards to 118, and a board with several completions whose walk asks many
    // counts from 6.3 million to 722. Running it on every board cost the forum-hardest puzzles three
    // times the time for 1 % fewer boards; templates at every board saved them 2 % of the boards.
    if (root) {
        if (!MatchAndPropagate(s) || !EveryDigitFits(s)) return 0;
        if (Solved(s)) {
            if (first) *first = s;
            return 1;
        }
    } else if (effort.thorough && MatchUnits(s, false) < 0) {
        return 0;
    }
    const int k = BranchCell(s, effort.failed);
    int found = 0;
    const long begun = effort.nodes;
    bool checked = effort.thorough || root;
    for (unsigned m = DigitsOf(s, k); m != 0; m &= m - 1) {
        if (!checked && effort.nodes - begun > kCheckBelow) {
            checked = true;
            if (MatchUnits(s, false) < 0) return found;  // found is 0: the node has no completion
        }
        Board t = s;
        Place(t, k, std::countr_zero(m));
        const int r = CountFrom(t, limit - found, found == 0 ? first : nullptr, effort, false);
        if (r < 0) return r;
        if (r == 0) ++effort.failed[k];
        if ((found += r) >= limit) break;
    }
    return found;
}

// Depth first in the fill order itself, digits from the least: the first completion reached is the
// least. Quick where completions are plentiful, but it cannot choose where to branch.
int Ordered(Board& s, const int* order, int count, int i, Board& out, Effort& effort) {
    if (effort.Spend()) return kOver;
    if (!Propagate(s)) return 0;
    while (i < count && s.digit[order[i]] != 0) ++i;
    if (i == count) {
        out = s;
        return 1;
    }
    const int k = order[i];
    for (unsigned m = DigitsOf(s, k); m != 0; m &= m - 1) {
        Board t = s;
        Place(t, k, std::countr_zero(m));
        const int r = Ordered(t, order, count, i + 1, out, effort);
        if (r != 0) return r;
    }
    return 0;
}

// The count's first budget, in boards visited, doubled at each restart. A count starts again from
// the top when it has run long, keeping what it learned of where placements fail: its first
// choices are then made near the contradiction, and sparse boards without completion that took
// up to 17,173 boards take 1,663. After the first run every board's units are matched as well
// (checked, not narrowed: narrowing there cost the 22-digit board without completion of the first
// climb four times the time): an 18-digit board whose flaw is a Hall set deep down took 50,172
// boards without. With the digits' templates checked where counts start, 1,024 still does best:
// that 22-digit board takes 1,273 boards, 1,654 with 4,096 or without restarts. The forum-hardest
// puzzles (993 boards at most) never restart, so they never pay for the matching. (With the clause
// search asked, first runs of 512 and 256 boards passed the forum-hardest puzzles to it: up to
// 1.1 and 1.5 ms in place of 0.3.)
constexpr long kFirstCount = 1024;

// The first run of each question that Walk asks. A question (is there a completion with this digit
// here?) that runs long is mostly one the matching at every board settles at once: on typed-over
// boards a first question took 3,826 boards without restarts, 1,050 with a first run of 1,024
// boards, and 25 once matching; 128 is where the boards with several completions lost least
// (restarting at 32 cost nearly empty boards 5 % more boards, and twice the time at worst).
constexpr long kFirstQuestion = 128;

// One run of a count of the completions of `b` up to `limit`, from the top, learning where
// placements fail. `cap` is the run's budget: it doubles after every run that ends over budget, its
// own or the caller's, so that a count cut short and called again goes on with a longer and
// thorough run, not the same run again (on a board whose count needed 1,040 boards, the turns cost
// 2,616 in all). With `midway`, another search takes a turn at the question once the run has
// visited `askAt` boards, and the run ends with its answer if it gives one.
int CountRun(const Board& b, int limit, Board* first, std::uint32_t failed[81], long& nodes, long budget, long& cap,
             long firstCap, Question* midway = nullptr, long askAt = 0, long askShare = 0) {
    Board s = b;
    Counting counting;
    counting.cap = std::min(cap, budget);
    counting.failed = failed;
    counting.thorough = cap > firstCap;
    if (midway && askAt < counting.cap) counting.midway = midway, counting.askAt = askAt, counting.askShare = askShare;
    const int r = CountFrom(s, limit, first, counting, true);
    nodes += counting.nodes + counting.asked;
    if (r == kAnswered) return counting.answer;
    if (r == kOver) cap = Doubled(cap);
    return r;
}

// The count in runs until it answers or `budget` is spent.
int CountLearning(const Board& b, int limit, Board* first, std::uint32_t failed[81], long& nodes, long budget,
                  long& cap, long firstCap) {
    const long start = nodes;
    for (;;) {
        const long left = budget - (nodes - start);
        if (left <= 0) return kOver;
        const int r = CountRun(b, limit, first, failed, nodes, left, cap, firstCap);
        if (r != kOver) return r;
    }
}

// When the band search asks the clause search (LeastState::ask): the clause search learns from
// each conflict and does not lose itself below a wrong guess, where the band search may for
// thousands of boards; the band search finds completions quickly where there are many. So each
// question of the band search (the count to two, and each question of the walk) is answered by the
// two in turns: a run of the count that ends over budget gives the clause search a turn at the same
// question, of one board for every kAskShare boards of that run, and then the count runs again,
// twice as long. The clause search is kept for the whole board, so what it learns on one question
// serves the next. Taking turns at the whole board instead cost the sum of a band turn, a clause
// turn and a band turn on the boards where both searches were slow: the climbed typed-over boards
// took up to 1.3 ms where each question's turns take 0.4 (the clause search's boards cost 2 to 8
// times the band search's: 2 µs on the forum-hardest puzzles against 0.25). With shares of 2 and
// 8, boards without completion of a climb took 1.4 and 1.3 ms in place of 0.85 on the first form
// of these turns; at the end, the worst of 760 climbed boards 0.44 ms with 2, 0.8 with 8, 0.43
// with 4.
constexpr long kAskShare = 4;

// The count's first run is long (the forum-hardest puzzles need up to 994 boards), and many a
// climbed board without completion spends it all before the clause search, which refutes it in 10
// to 200 boards, has its first turn. So halfway through that run, at kMidway boards, the clause
// search takes a turn of kMidwayShare boards, unless the run has found a completion by then. On
// 760 climbed boards (best of five, on the quiet machine), without the turn halfway: all of them
// 116 ms in place of 92, the worst 0.61 ms in place of 0.39; halfway at 384 boards, the worst 0.59
// ms, at 768, 102 ms in all; with 64 boards the worst 0.54 ms, with 256 alike. A turn where the run
// has found a completion (of 32 boards) changed no climbed board and cost the forum-hardest puzzles
// 4 %. A short run from the top, branching by the failures met so far, before the clause search's
// turn (64 boards: many a climbed typed-over board spends the first run below a wrong guess that a
// restart settles in 20 or 30) left the typed-over boards as they were and the boards without
// completion slower, the worst 0.63 ms in place of 0.39.
constexpr long kMidway = 512;
constexpr long kMidwayShare = 128;

// The same for a question of the walk: kQuestionMidway boards into its first run (of
// kFirstQuestion), the clause search takes a turn of kQuestionShare: the typed-over boards of the
// climbs ask questions whose first run loses itself where the clause search answers in 10 to 20
// boards. Without it the worst of 760 climbed boards took 0.45 ms in place of 0.41 (16 boards:
// alike).
constexpr long kQuestionMidway = 64;
constexpr long kQuestionShare = 32;

// The clause search that the band search asks, made from `st.b` on the first question: every digit
// the band search has ruled out stays out.
struct Asker {
    LeastState& st;

    ClauseQuestions& Clauses() {
        if (!st.clauses) {
            FillProblem problem;
            for (int k = 0; k < 81; ++k) {
                const std::uint16_t digits = st.b.digit[k] != 0 ? static_cast<std::uint16_t>(1u << (st.b.digit[k] - 1))
                                                                : static_cast<std::uint16_t>(DigitsOf(st.b, k));
                problem.open[k] = digits != 0;
                problem.allowed[k] = digits;
                st.told[k] = digits;
            }
            st.clauses = std::make_unique<ClauseQuestions>(problem, st.failed);
        }
        return *st.clauses;
    }
    // What `s` (a state of the walk) rules out, as facts: its digits, and every digit gone from a
    // pending cell, are consequences of the cells the walk has settled.
    void Tell(const Board& s) {
        ClauseQuestions& q = Clauses();
        for (int k = 0; k < 81; ++k) {
            if (st.told[k] == 0) continue;
            const std::uint16_t now = s.digit[k] != 0 ? static_cast<std::uint16_t>(1u << (s.digit[k] - 1))
                                                      : static_cast<std::uint16_t>(DigitsOf(s, k));
            for (unsigned gone = st.told[k] & ~now; gone != 0; gone &= gone - 1) q.Exclude(k, std::countr_zero(gone));
            st.told[k] = now;
        }
    }
    // `digits` (the clause search's completion of `like`) as a band board: only its digits are read.
    static void Completion(const Board& like, const int digits[81], Board& out) {
        out = like;
        for (int k = 0; k < 81; ++k)
            if (digits[k] > 0) out.digit[k] = static_cast<std::uint8_t>(digits[k]);
    }
};

// Whether completion `a` comes before `b` in the fill order, digit by digit.
bool Before(const Board& a, const Board& b, const int* order, int count) {
    for (int i = 0; i < count; ++i)
        if (a.digit[order[i]] != b.digit[order[i]]) return a.digit[order[i]] < b.digit[order[i]];
    return false;
}

// The count to two, as the clause search answers it: a completion (unless the band search has
// found one already, as a run cut short leaves it in st.walked), then another. Answers 0, 1 (with
// st.walked the only completion) or 2 (st.walked the lesser of two in the fill order).
class CountQuestion final : public Question {
public:
    CountQuestion(Asker& ask, const int* order, int count) : ask_(ask), order_(order), count_(count) {}
    int Turn(long budget, long& nodes) override {
        LeastState& st = ask_.st;
        const long start = nodes;
        ClauseQuestions& q = ask_.Clauses();
        if (!st.haveOne) {
            if (Solved(st.walked)) {
                for (int k = 0; k < 81; ++k) st.one[k] = st.walked.digit[k];
            } else {
                const int r = q.Ask(-1, 0, budget, st.one, nodes);
                if (r != 1) return r;
            }
            st.haveOne = true;
        }
        int other[81];
        const int r = q.Other(st.one, budget - (nodes - start), other, nodes);
        if (r == kOver) return kOver;
        Asker::Completion(st.b, st.one, st.walked);
        if (r == 0) return 1;
        Board second;
        Asker::Completion(st.b, other, second);
        if (Before(second, st.walked, order_, count_)) st.walked = second;
        return 2;
    }

private:
    Asker& ask_;
    const int* order_;
    int count_;
};

// The clause search's turn halfway through the count's first run, while that run has found no
// completion: once it has, what is left is to show that there is no other, which the clause
// search does slowly on the hardest puzzles (2 µs a board against 0.25), and the run goes on alone.
class Midway final : public Question {
public:
    Midway(LeastState& st, Question& count) : st_(st), count_(count) {}
    int Turn(long budget, long& nodes) override { return Solved(st_.walked) ? kOver : count_.Turn(budget, nodes); }

private:
    LeastState& st_;
    Question& count_;
};

// A question of the walk, as the clause search answers it: is there a completion of `s` (the walk's
// state, with the digits `refuted` of cell k ruled out) with digit d + 1 in cell k? Its completion
// goes into `best`.
class CellQuestion final : public Question {
public:
    CellQuestion(Asker* ask, const Board& s, unsigned refuted, int k, int d, Board& best)
        : ask_(ask), s_(s), refuted_(refuted), k_(k), d_(d), best_(best) {}
    int Turn(long budget, long& nodes) override {
        ask_->Tell(s_);
        ClauseQuestions& q = ask_->Clauses();
        for (unsigned x = refuted_; x != 0; x &= x - 1) q.Exclude(k_, std::countr_zero(x));
        int digits[81];
        const int r = q.Ask(k_, d_, budget, digits, nodes);
        if (r == 1) Asker::Completion(s_, digits, best_);
        return r;
    }

private:
    Asker* ask_;
    const Board& s_;
    unsigned refuted_;
    int k_, d_;
    Board& best_;
};

// Walks the fill order from `b`, of which `best` is a completion: each cell gets the least digit
// under which the cells decided so far still admit a completion, asked of a count one digit at a
// time. `best` always agrees with the decided cells, so only digits below its own need asking.
// A walk over budget keeps its place: the next round goes on from the cell it stopped at, with the
// digits it had already refuted there (starting over each round cost a board of 13 digits with
// several completions 7,728 boards in all). With `ask`, the clause search takes turns at each
// question (see kAskShare).
int Walk(WalkState& w, const Board& b, const int* order, int count, Board& best, Effort& effort, Asker* ask) {
    Board& s = w.s;
    if (!w.begun) {
        s = b;
        if (!Propagate(s)) return 0;
        w.begun = true;
    }
    for (; w.i < count && !Solved(s); ++w.i, w.refuted = 0) {
        const int k = order[w.i];
        if (s.digit[k] != 0) continue;
        const unsigned below = DigitsOf(s, k) & ((1u << (best.digit[k] - 1)) - 1) & ~w.refuted;
        for (unsigned m = below; m != 0; m &= m - 1) {
            const int d = std::countr_zero(m);
            Board t = s;
            Place(t, k, d);
            if (w.cap == 0) w.cap = kFirstQuestion, w.share = 0;
            CellQuestion question(ask, s, w.refuted, k, d, best);
            int r;
            do {
                const long left = effort.cap - effort.nodes;
                if (left <= 0) return kOver;
                if (w.share > 0) {
                    r = question.Turn(std::min(w.share, left), effort.nodes);
                    w.share = 0;
                    continue;
                }
                const long ran = w.cap;
                const bool first = ran == kFirstQuestion;
                r = CountRun(t, 1, &best, effort.failed, effort.nodes, left, w.cap, kFirstQuestion,
                             ask && first ? &question : nullptr, kQuestionMidway, kQuestionShare);
                if (r == kOver && ask) w.share = std::max(ran / kAskShare, long{1});
            } while (r == kOver);
            w.cap = 0;
            if (r == 1) break;
            w.refuted |= 1u << d;
        }
        Place(s, k, best.digit[k] - 1);
        Propagate(s);  // cannot fail: best is a completion of s
    }
    best = s;
    return 1;
}

}  // namespace

Start Begin(const Word open[3], const unsigned usedIn[3][9], Board& s) {
    s.dirty = (Word{1} << 30) - 1;
    for (int b = 0; b < 3; ++b) s.pending[b] = open[b];
    for (std::uint8_t& d : s.digit) d = 0;
    // A cell may take a digit unless its row, column or box has it; the three bands' rows and boxes
    // by table, columns by spreading nine bits down the band.
    constexpr Word kRows[8] = {0, 0x1FF, 0x3FE00, 0x3FFFF, 0x7FC0000, 0x7FC01FF, 0x7FFFE00, 0x7FFFFFF};
    constexpr Word kBoxes[8] = {0, kBox[0], kBox[1], kBox[0] | kBox[1], kBox[2], kBox[0] | kBox[2], kBox[1] | kBox[2],
                                kBox[0] | kBox[1] | kBox[2]};
    Word some[3] = {0, 0, 0};
    for (int d = 0; d < 9; ++d) {
        const Word columns = usedIn[1][d] * kColumn;
        Word cols = 0, rows = 0, boxes = 0;
        for (int b = 0; b < 3; ++b) {
            const Word m = open[b] & ~(kRows[usedIn[0][d] >> (3 * b) & 7] | columns | kBoxes[usedIn[2][d] >> (3 * b) & 7]);
            s.cand[b][d] = m;
            some[b] |= m;
            cols |= m | m >> 9 | m >> 18;
            // The rows with a place: each row's three crossings folded onto one bit, by the same table.
            rows |= static_cast<Word>(kCross.of[kCross.of[m & kRow] | kCross.of[m >> 9 & kRow] << 3 |
                                                  kCross.of[m >> 18] << 6])
                    << (3 * b);
            boxes |= static_cast<Word>((m & kBox[0]) != 0) << (3 * b) | static_cast<Word>((m & kBox[1]) != 0) << (3 * b + 1) |
                     static_cast<Word>((m & kBox[2]) != 0) << (3 * b + 2);
        }
        s.need[d] = rows | (cols & kRow) << 9 | boxes << 18;
    }
    for (int b = 0; b < 3; ++b)
        if (open[b] & ~some[b]) return Start::kNone;
    // The flags match the digits, so a unit lacks as many digits as it has open cells, and a digit that
    // it holds has no place in it: it is tight when every digit it lacks has a place in it, and short
    // of digits otherwise. (Counting each unit's digits and cells, as for any flags, was 4 % of the
    // tool's instructions on puzzles that singles solve.)
    for (int d = 0; d < 9; ++d) {
        const Word lacking = ~(usedIn[0][d] | usedIn[1][d] << 9 | usedIn[2][d] << 18) & 0x7FFFFFF;
        if (lacking & ~s.need[d]) return Start::kNone;
    }
    return Start::kTight;
}

int Count(const Board& b, int limit, Board* first, long& nodes) {
    std::uint32_t failed[81] = {};
    long cap = kFirstCount;
    return CountLearning(b, limit, first, failed, nodes, kUnbounded, cap, kFirstCount);
}

// Counting to two settles boards with one completion or none, and on those it is the quickest
// search there is. Of several completions the least is wanted: Ordered finds it at once where
// completions are plentiful, Walk where Ordered would lose itself below a wrong digit, and neither
// knows beforehand which case it is in; so both run with a budget that grows fourfold each round
// until one answers, and the work stays within a small factor of the quicker one's. (Budgeting the
// count below the others' rounds, restarting it from nothing, was tried: on hard puzzles with one
// completion the repeated counts cost a fifth more nodes on average and twice as many on the worst.
// It restarts on its own now, keeping what it learned, and only past a budget they rarely reach.)
LeastState::LeastState() = default;
LeastState::~LeastState() = default;

int Settle(const Board& given, Board& out, long& nodes, LeastState& st) {
    st.b = given;
    ++nodes;
    if (!Propagate(st.b)) return 0;
    if (Solved(st.b)) {
        out = st.b;
        return 1;
    }
    st.step = LeastState::kSettled;
    return kOver;
}

int Least(const Board& given, const int* order, int count, Board& out, long& nodes, long budget, LeastState& st) {
    // The board with its consequences drawn; once Ordered's first try is over, its units narrowed
    // by their matchings and its templates checked, and every search after starts from there, so
    // a board whose flaw these show is answered then. Doing that before the first try saved boards
    // (top1465 17,762 boards in place of 27,891, a climbed board without completion 1 in place of
    // 66), but most puzzles are settled by the first try, and the matching made the whole process
    // half as slow again on top1465 (61 ms in place of 39) and a quarter on the 17-digit puzzles.
    const long start = nodes;
    auto left = [&] { return budget - (nodes - start); };
    Board& b = st.b;
    if (st.step == LeastState::kBegin) {
        const int r = Settle(given, out, nodes, st);
        if (r != kOver) return r;
    }
    if (st.step == LeastState::kSettled) {
        for (std::uint32_t& f : st.failed) f = 0;
        Board s = b;
        Effort first{0, std::min(kOrderedFirst, left()), st.failed};
        const int r = Ordered(s, order, count, 0, out, first);
        nodes += first.nodes;
        if (r != kOver) return r;
        if (!MatchAndPropagate(b) || !EveryDigitFits(b)) return 0;
        st.step = LeastState::kCount;
        st.countCap = kFirstCount;
    }
    Asker asker{st};
    Asker* ask = st.ask ? &asker : nullptr;
    if (st.step == LeastState::kCount) {
        // Cut short by the budget, the count starts again at the next run, from what it learned
        // of where placements fail, as its own restarts do, with a longer run. With `ask`, the
        // clause search takes turns at the count between the runs and halfway through the first.
        CountQuestion question(asker, order, count);
        Midway midway(st, question);
        int found;
        for (;;) {
            if (left() <= 0) return kOver;
            if (st.countShare > 0) {
                found = question.Turn(std::min(st.countShare, left()), nodes);
                st.countShare = 0;
                if (found != kOver) break;
                continue;
            }
            st.walked.pending[0] = 1;  // solved once a run finds a completion
            const long ran = st.countCap;
            found = CountRun(b, 2, &st.walked, st.failed, nodes, left(), st.countCap, kFirstCount,
                             ask && ran == kFirstCount ? &midway : nullptr, kMidway, kMidwayShare);
            if (found != kOver) break;
            if (ask) st.countShare = ran / kAskShare;
        }
        if (st.clauses) {
            int none[81];
            st.clauses->Other(nullptr, 0, none, nodes);
        }
        if (found < 2) {
            out = st.walked;
            return found;
        }
        st.step = LeastState::kRounds;
        st.cap = kFirstBudget;
    }
    // After the first round the walk goes first: Ordered, from the top each round, wasted over a
    // thousand boards on typed-over boards whose walk was a hundred boards from its end.
    for (;; st.cap = Grown(st.cap), st.half = 0) {
        const bool walkFirst = st.cap > kFirstBudget;
        for (; st.half < 2; ++st.half) {
            if (left() <= 0) return kOver;
            if ((st.half == 0) != walkFirst) {
                Board s = b;
                Effort ordered{0, std::min(st.cap, left()), st.failed};
                const int r = Ordered(s, order, count, 0, out, ordered);
                nodes += ordered.nodes;
                if (r != kOver) return r;
                if (ordered.cap < st.cap) return kOver;  // tried again at the next run
            } else {
                const long share = st.cap <= kUnbounded / kWalkShare ? st.cap * kWalkShare : kUnbounded;
                Effort walking{0, std::min(share, left()), st.failed};
                const int w = Walk(st.walk, b, order, count, st.walked, walking, ask);
                nodes += walking.nodes;
                if (w == 1) {
                    out = st.walked;
                    return 1;
                }
                if (walking.cap < share) return kOver;  // the walk keeps its place for the next run
            }
        }
    }
}

}  // namespace kelvora::band
