// The least completion in the fill order for boards with spare digits: budgeted searches of several kinds.
#include "engine/LeastCompletion.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/FillState.h"

namespace kelvora {
namespace {

using namespace fill;

// Every digit of every pending cell tried in turn; a digit whose placement fails at once is taken
// away, until no more go. False when the state has no completion. Each trial counts as a node.
// On boards whose units have spare digits this finds in a few nodes what the search below a
// hopeless placement would otherwise prove over millions (probing only once the plain search had
// grown past a few hundred nodes was tried: far slower, the search had gone deep by then).
bool Probe(State& s, Effort& effort) {
    bool changed = true;
    while (changed) {
        changed = false;
        for (int k = 0; k < 81; ++k)
            for (Mask m = s.cand[k]; m != 0; m &= m - 1) {
                State t = s;
                ++effort.nodes;
                if (Assign(t, k, Lowest(m))) continue;
                if (!Exclude(s, k, Lowest(m))) return false;
                changed = true;
                if (s.pending == 0) return true;
            }
    }
    return true;
}

// The first round's budget of the searches below; each round has four times the last's.
constexpr long kFirstRound = 256;

// Walk's share of each round, against Ordered's: on boards with hand-written flags Ordered rarely
// finishes, and the walk with an equal share spent most of its rounds catching up.
constexpr long kWalkShare = 4;

// Room to spare (cells the digits could fill beyond the pending ones, by the count of room) under
// which a board's digits are laid out whole, each in every way it can fill its share of the cells:
// with little to spare, a digit short of its most cells leaves the others none, so placements that
// cannot reach their share go. It costs tens of boards' time, so it runs only on boards with spare
// units. On the hand-written-flag boards that the general search took longest on: below 1, 290,000
// boards; below 2, 63,000; below 4, 298 (2,571 with the count alone narrowing, not the fill-order
// search); 8 and more, the same boards for more time.
constexpr int kPatternSlack = 4;

// The first run of a question of Walk; a question restarts with runs four times as long, keeping
// what it learned of where placements fail, and a question cut short by its round goes on with the
// next run. The first question of a climbed hand-written-flag board (is there a completion with a
// lower digit in the first cell? there is none) went unanswered for over 100,000 boards as one
// long run, as the probing search used to ask it after 64 plain boards; the runs answer it in a few
// thousand. Probing runs between the plain ones cost more than they saved.
constexpr long kFirstQuestion = 64;

int Branch(const State& s, int limit, State* first, Effort& effort);

// The counting bound with shares' arithmetic (multiply-adds) counted as one board: about 7 µs, half
// the time of a general board. (When the bound was solved afresh for each state, counted at a fourth
// of this it took so much of the general search's turns that the clause search ran beside it for
// long: the climbed hand-written-flag boards took up to 1.0 s, against 0.45 s.)
constexpr long kShareWorkPerBoard = 30000;

// Room to spare (by the count of room) under which a board's states are checked by the counting
// bound with shares: the states it refuted on the climbed hand-written-flag boards had up to 4 cells
// to spare, and on boards whose flags were all cleared, with dozens to spare, it refuted nothing and
// took twenty times their time (0.5 ms to 10 ms on average).
constexpr int kShareSlack = 8;

// Cells below the top of a search (or of a walk's question) within which the counting bound with
// shares, asked sparingly, checks the states met again: below, a state's subtree is small, and the
// bound's cost is not repaid. From 5 to 81 the climbed boards took the same time within the noise; 2
// left the slowest at 4.3 s (when the bound was solved afresh for each state).
constexpr int kShareDepth = 6;

// Boards of the search in the fill order without the counting bound, on a board where the bound is
// asked, before the bound joins it at every state: 64 made the slowest climbed boards a tenth slower,
// 128 a third.
constexpr long kPlainFirst = 32;

// The counting bound with shares at a state of the search, its work counted in boards.
bool Covered(const State& s, Effort& effort) {
    if (!effort.shares) return true;
    std::int64_t work = 0;  // up to 1.4e9 on the largest programme, near a 32-bit long's end
    const bool covered = effort.everyState ? effort.shares->Covers(s, work) : effort.shares->CoversMetAgain(s, work);
    effort.nodes += static_cast<long>(work / kShareWorkPerBoard);
    return covered;
}

// A state with a completion, so that the bound is never asked of it.
void Completed(const State& s, Effort& effort) {
    if (effort.shares) effort.shares->Completed(s);
}

// Count below a probed copy of `s`; kept apart so that the copy takes no room in the frames of
// searches that never probe.
int CountProbed(const State& s, int limit, State* first, Effort& effort) {
    State probed = s;
    if (!Probe(probed, effort)) return 0;
    if (probed.pending == 0) {
        if (first) *first = probed;
        return 1;
    }
    return Branch(probed, limit, first, effort);
}

// Count below a copy of `s` whose digits' placements were narrowed by their layouts as a whole.
int CountNarrowed(const State& s, int limit, State* first, Effort& effort) {
    State t = s;
    if (!NarrowByPatterns(t)) return 0;
    if (t.pending == 0) {
        if (first) *first = t;
        return 1;
    }
    if (effort.thorough) return CountProbed(t, limit, first, effort);
    return Branch(t, limit, first, effort);
}

// Depth-first count of completions up to `limit`, the first one found into `first`. Branches on
// the pending cell with the fewest digits or, when that is more than two, on the places left for a
// digit that a tight unit needs if there are fewer of those: on sparse boards cells keep many
// digits while a unit may have only two places left for one of them.
int Count(const State& s, int limit, State* first, Effort& effort) {
    if (s.pending == 0) {
        if (first) *first = s;
        return 1;
    }
    if (effort.Spend()) return kOver;
    // The count of room at every board: on boards with hand-written flags most branches die of a
    // shortage that no unit shows, and checking only once a search passed 512 boards left one such
    // board at 280,000 boards (172,000 once the count knew bands and stacks), 141,000 this way.
    const int spareRoom = SpareRoom(s);
    if (spareRoom < 0) return 0;
    if (spareRoom < kShareSlack && HasSpareUnit(s) && !Covered(s, effort)) return 0;
    int found;
    if (spareRoom < kPatternSlack && HasSpareUnit(s))
        found = CountNarrowed(s, limit, first, effort);
    else if (effort.thorough && HasSpareUnit(s))
        found = CountProbed(s, limit, first, effort);
    else
        found = Branch(s, limit, first, effort);
    if (found > 0) Completed(s, effort);
    return found;
}

// Count's branching step on a state with pending cells.
int Branch(const State& s, int limit, State* first, Effort& effort) {
    // The cell with the most failures for its digits, (failed + 1) / digits compared by cross-multiplying;
    // with no failures yet, the first with the fewest digits.
    const std::uint32_t* failed = effort.failed;
    int best = -1, bestN = 10;
    for (int k = 0; k < 81; ++k) {
        const Mask m = s.cand[k];
        if (m == 0) continue;
        const int n = Bits(m);
        const std::int64_t weight = failed ? std::int64_t{failed[k]} + 1 : 1;
        if (best < 0 || weight * bestN > (failed ? std::int64_t{failed[best]} + 1 : 1) * n) {
            bestN = n;
            best = k;
            if (n == 2 && !failed) break;
        }
    }
    int unit = -1, digit = 0;
    if (bestN > 2)
        for (int u = 0; u < 27; ++u) {
            if (!Tight(s, u)) continue;
            for (Mask m = s.avail[u]; m != 0; m &= m - 1)
                if (s.count[u][DigitOf(m)] < bestN) {
                    digit = DigitOf(m);
                    bestN = s.count[u][digit];
                    unit = u;
                }
        }
    int found = 0;
    auto branch = [&](int k, Mask bit) {
        State t = s;
        if (!Assign(t, k, bit)) {
            if (failed) ++effort.failed[k];
            return true;
        }
        const int r = Count(t, limit - found, found == 0 ? first : nullptr, effort);
        if (r == kOver) return false;
        found += r;
        return found < limit;
    };
    if (unit >= 0) {
        const Mask bit = static_cast<Mask>(1u << digit);
        for (int c : kUnitCells.at[unit])
            if ((s.cand[c] & bit) && !branch(c, bit)) break;
    } else {
        for (Mask m = s.cand[best]; m != 0; m &= m - 1)
            if (!branch(best, Lowest(m))) break;
    }
    return effort.nodes > effort.cap ? kOver : found;
}

// Count on a bounded board with the bound at every state, branching where its shares point: on a cell
// whose shares are split between digits (the fewest digits first), its digits by their shares, where
// Branch chooses by the board alone; and where every share is whole, they are a completion. Asked
// so of every question of the walk, a prototype answered the climbed hand-written-flag board that
// every other search is slowest on with 173 states solved, where the cell with the fewest digits
// took 723 and the search in the fill order 2,771 (branching on the split cell alone took 326, the
// largest share first on the fewest digits 905).
int CountGuided(const State& s, int limit, State* first, Effort& effort) {
    if (s.pending == 0) {
        if (first) *first = s;
        return 1;
    }
    if (effort.Spend()) return kOver;
    const int spareRoom = SpareRoom(s);
    if (spareRoom < 0) return 0;
    SharesGuide guide;
    if (spareRoom < kShareSlack && HasSpareUnit(s)) {
        std::int64_t work = 0;
        const bool covered = effort.shares->Covers(s, work, guide);
        effort.nodes += static_cast<long>(work / kShareWorkPerBoard);
        if (!covered) return 0;
        if (guide.cell == -1 && limit == 1) {
            State t = s;
            bool whole = true;
            for (int k = 0; k < 81 && whole; ++k)
                if (t.cand[k] != 0) whole = Assign(t, k, static_cast<Mask>(1u << (guide.whole[k] - 1)));
            if (whole && t.pending == 0) {
                if (first) *first = t;
                return 1;
            }
        }
    }
    int cell = guide.cell;
    std::uint64_t order = guide.order;
    int digits = guide.digits;
    if (cell < 0) {
        int fewest = 10;
        for (int k = 0; k < 81; ++k)
            if (s.cand[k] != 0 && Bits(s.cand[k]) < fewest) fewest = Bits(s.cand[k]), cell = k;
        order = 0, digits = 0;
        for (Mask m = s.cand[cell]; m != 0; m &= m - 1) order |= static_cast<std::uint64_t>(DigitOf(m)) << (4 * digits++);
    }
    int found = 0;
    for (int i = 0; i < digits && found < limit; ++i) {
        const Mask bit = static_cast<Mask>(1u << (order >> (4 * i) & 15));
        State t = s;
        if (!(t.cand[cell] & bit) || !Assign(t, cell, bit)) continue;
        const int r = CountGuided(t, limit - found, found == 0 ? first : nullptr, effort);
        if (r == kOver) return kOver;
        found += r;
    }
    if (found > 0) Completed(s, effort);
    return effort.nodes > effort.cap ? kOver : found;
}

int OrderedNarrowed(const State& s, const int* order, int count, int i, State& out, Effort& effort);

// Ordered's branching step: the digits of the fill order's cell i, from the least.
int OrderedBranch(const State& s, const int* order, int count, int i, State& out, Effort& effort);

// Depth-first in the fill order itself, digits from the least, every branch settled by the same
// consequences as Count: the first completion reached is the least one. This is the plain search
// with consequences drawn, and like it, it is quick where completions are plentiful.
int Ordered(const State& s, const int* order, int count, int i, State& out, Effort& effort) {
    while (i < count && s.cand[order[i]] == 0) ++i;
    if (s.pending == 0) {
        out = s;
        return 1;
    }
    if (effort.Spend()) return kOver;
    const int spareRoom = SpareRoom(s);
    if (spareRoom < 0) return 0;
    if (spareRoom < kShareSlack && HasSpareUnit(s) && !Covered(s, effort)) return 0;
    // Where the bound is asked at every state, the digits' layouts are not laid out as well: the
    // climbed hand-written-flag boards took a tenth less time without them.
    const bool narrow = !effort.everyState && spareRoom < kPatternSlack && HasSpareUnit(s);
    const int r = narrow ? OrderedNarrowed(s, order, count, i, out, effort) : OrderedBranch(s, order, count, i, out, effort);
    if (r == 1) Completed(s, effort);
    return r;
}

int OrderedBranch(const State& s, const int* order, int count, int i, State& out, Effort& effort) {
    const int k = order[i];
    for (Mask m = s.cand[k]; m != 0; m &= m - 1) {
        State t = s;
        if (!Assign(t, k, Lowest(m))) continue;
        const int r = Ordered(t, order, count, i + 1, out, effort);
        if (r != 0) return r;
    }
    return 0;
}

// Ordered below a narrowed copy of `s` (as CountNarrowed); narrowing may have filled the next cell.
int OrderedNarrowed(const State& s, const int* order, int count, int i, State& out, Effort& effort) {
    State t = s;
    if (!NarrowByPatterns(t)) return 0;
    if (t.cand[order[i]] != 0) return OrderedBranch(t, order, count, i, out, effort);
    return Ordered(t, order, count, i, out, effort);
}

// The runs of a question, from this long on, that CountGuided answers begin by probing the
// question's state with the shares (ProbeShares). On the climbed hand-written-flag boards without
// completion that took longest, the general search alone answers so in 809 to 6,306 boards what its
// guided count took 100 to 180 thousand over; probing every question from its first run, where most
// questions end within a few dozen boards, made the boards with several completions three times as
// slow (in a prototype); from runs of 64 or 1,024 on, the kept flag boards visited 2 % more and
// 2 % fewer boards in all, for times within the noise.
constexpr long kProbeFrom = 256;

// Steps of the bound's method that probing gives each digit it tries, before it takes the state to
// be covered: the digits that go are mostly refuted within a few steps, and with no end to them a
// climbed board whose questions probing does not help took 129,000 boards in place of 8,000 (in a
// prototype; with 20 steps, 22,000; with 10, 14,600; the boards without completion were answered
// as quickly in each case).
constexpr int kProbeSteps = 10;

// Probes `t` with the shares: each digit whose share is split between none and a whole, nearest a
// half first, is given to its cell, and where the shares then cannot cover the cells, the digit goes
// (every completion with that digit would be covered). Once digits went, the shares are solved
// afresh and the state probed again, until none goes or the run's budget is spent. False when `t`
// has no completion. (Trying also to take each such digit away, the other branch, refuted nothing
// on the boards that probing answers.) This finds what a search that branches on the shares finds
// only below each of its branches: the shares at the top say nothing, though every one of a few
// dozen digits they split between cells is hopeless.
bool ProbeShares(State& t, Effort& effort) {
    std::vector<SharesBound::Place> split;
    for (bool narrowed = true; narrowed;) {
        narrowed = false;
        std::int64_t work = 0;
        const bool covered = effort.shares->Split(t, work, split);
        effort.nodes += static_cast<long>(work / kShareWorkPerBoard);
        if (!covered) return false;
        for (const auto& [k, d] : split) {
            if (effort.nodes > effort.cap) return true;
            const Mask bit = static_cast<Mask>(1u << d);
            if (!(t.cand[k] & bit)) continue;
            State c = t;
            ++effort.nodes;
            work = 0;
            bool holds = Assign(c, k, bit);
            if (holds && c.pending > 0)
                holds = SpareRoom(c) >= 0 && (!HasSpareUnit(c) || effort.shares->CoversWithin(c, kProbeSteps, work));
            effort.nodes += static_cast<long>(work / kShareWorkPerBoard);
            if (holds) continue;
            if (!Exclude(t, k, bit)) return false;
            narrowed = true;
            if (t.pending == 0) return true;
        }
    }
    return true;
}

// Whether `t` has a completion (1, into `best`) or not (0), asked in runs from `cap` on (0: from the
// first). Where the bound is asked at every state and `own` is given, the runs that probe ask a bound
// made from `t` itself at the first of them, kept there for the question's later runs (made afresh
// once `cap` is 0: a programme made from another state would lack the shares of digits that state
// had lost, and refute completions). The shares' optimum that probing starts from decides how soon
// it refutes: on the worst board of the last climbs (`700900660030...`) the guided walk's first
// question (there is no completion) went unanswered for 6,998 boards asking the board's bound,
// where asked alone with a bound of its own it took 500; the board took 23,432 boards in place of
// 49,190, 95 ms in place of 0.28 s. Over 1,297 kept flag boards the time fell by 3 % (mean 41.0 →
// 39.7 ms), boards visited by 4 %, and boards over 0.2 s went from 13 to 2. A question's first
// runs, most of which end within a few dozen boards, keep the board's bound, which costs nothing to
// make, and so does the search for the guided walk's first completion, whose state is the board's.
// (Made from the question's run of 64 boards on, not 256, the kept boards took 2 % more boards;
// from 1,024 on, 1 % fewer, in the same time.)
int Completes(const State& t, State& best, Effort& effort, long& cap, std::unique_ptr<SharesBound>* own = nullptr) {
    if (own && cap == 0) own->reset();
    if (!HasSpareUnit(t)) return effort.everyState ? CountGuided(t, 1, &best, effort) : Count(t, 1, &best, effort);
    if (effort.shares) effort.shares->above = t.pending - kShareDepth;
    for (cap = cap == 0 ? kFirstQuestion : Grown(cap);; cap = Grown(cap)) {
        if (effort.nodes >= effort.cap) return kOver;
        if (effort.shares) effort.shares->NextRun();
        Effort run{effort.nodes, std::min(effort.nodes + cap, effort.cap), effort.failed, false, effort.shares, effort.everyState};
        int r;
        if (effort.everyState && cap >= kProbeFrom) {
            if (own) {
                if (!*own) {
                    // A question that runs this long is first put to the layout bound, which the
                    // counting bound's shares cannot match on some: the worst board of the climbs
                    // before (`700900660030...`) took 18,253 boards, most of them on its walks' first
                    // question, which the layouts refute at once; 6,214 now.
                    std::int64_t work = 0;
                    const bool covered = LayoutsCover(t, work);
                    effort.nodes += static_cast<long>(work / kShareWorkPerBoard);
                    if (!covered) return 0;
                    run.nodes = effort.nodes;
                    *own = std::make_unique<SharesBound>(t);
                }
                run.shares = own->get();
            }
            State probed = t;
            r = ProbeShares(probed, run) ? CountGuided(probed, 1, &best, run) : 0;
        } else {
            r = effort.everyState ? CountGuided(t, 1, &best, run) : Count(t, 1, &best, run);
        }
        effort.nodes = run.nodes;
        if (r != kOver) return r;
    }
}

// Walks the fill order from `start`, a state with several completions of which `best` is one: each
// cell gets the least digit under which the decided cells still admit a completion. `best` always
// agrees with the decided cells, so only digits below its own need a search, and one that succeeds
// replaces it. This asks Count about one digit at a time, where Ordered may wander long below a
// wrong digit. A walk over budget keeps its place, as the band search's does: the next round goes on
// from the cell it stopped at, with the digits already refuted there (starting over each round cost
// boards with hand-written flags a fifth of their boards).
struct WalkState {
    State s;
    int i = 0;         // the cell of the fill order being decided
    Mask refuted = 0;  // digits of that cell under which no completion remains
    long cap = 0;      // the run the question being asked is at; 0 before it is asked
    bool begun = false;
    std::unique_ptr<SharesBound> own;  // the question's own bound, once it probes (see Completes)
};

int Walk(WalkState& w, const State& start, const int* order, int count, State& best, Effort& effort) {
    State& s = w.s;
    if (!w.begun) {
        s = start;
        w.begun = true;
    }
    // Each cell's questions start afresh, with runs from the first and no bound of their own, even
    // where the last question was not answered but made moot: a run cut short by its budget may
    // already have put a completion with the digit it asked about into `best`, and then the walk
    // moves on without asking again. (Kept, the run and the bound of the last question described its
    // state, not the next one's.)
    for (; w.i < count && s.pending > 0; ++w.i, w.refuted = 0, w.cap = 0) {
        const int k = order[w.i];
        if (s.cand[k] == 0) continue;
        const Mask mine = static_cast<Mask>(1u << (best.digit[k] - 1));
        for (Mask m = s.cand[k] & static_cast<Mask>(mine - 1) & static_cast<Mask>(~w.refuted); m != 0; m &= m - 1) {
            State t = s;
            if (Assign(t, k, Lowest(m))) {
                const int r = Completes(t, best, effort, w.cap, &w.own);
                if (r == kOver) return kOver;
                w.cap = 0;
                if (r == 1) break;
            }
            w.refuted |= Lowest(m);
        }
        Assign(s, k, static_cast<Mask>(1u << (best.digit[k] - 1)));
    }
    return 1;
}

void Digits(const State& s, int digits[81]) {
    for (int k = 0; k < 81; ++k) digits[k] = s.digit[k];
}

// The starting state, with the digits' layouts checked once whatever the room to spare: on the
// worst hand-written-flag board of the climb the digits' longest layouts just fill the pending
// cells, and no way of giving each digit one of them fills every box as many times as it has
// pending cells, so there is no completion; the searches below took minutes to find that out.
bool StartLaidOut(const FillProblem& problem, State& s) {
    if (!Start(problem, s)) return false;
    return !HasSpareUnit(s) || NarrowByPatterns(s);
}

}  // namespace

// The searches of a round, in their turns: on a bounded board Ordered with the counting bound asked
// of every state, and Walk whose questions CountGuided answers; then, on every board, Count (plain,
// then probing), Ordered and Walk, which ask the bound sparingly.
enum class Turn { kBounded, kGuided, kCount, kProbing, kOrdered, kWalk };
constexpr Turn kRound[6] = {Turn::kBounded, Turn::kGuided, Turn::kCount, Turn::kProbing, Turn::kOrdered, Turn::kWalk};

// The share of each of a bounded board's first two turns, against the count's. Over the
// hand-written-flag boards of the climbs before the guided walk, Ordered with the bound at every
// state: an equal share took 17 ms on average and 0.18 s at worst, twice as much 15 ms and 0.18 s,
// four times 15 ms and 0.25 s (with that turn last, after the sparing searches, the boards they
// answer in a millisecond stayed so, but the others took twice as long). The guided walk beside it,
// over the 467 boards of every climb since: an equal share 39 ms and 0.60 s, twice 31.5 ms and
// 0.34 s, three times 30 ms and 0.40 s.
constexpr long kOrderedShare = 2;

// The search's place between runs: the round, the search of the round that is next, and the walk.
struct FillLeast::Steps {
    Steps(const FillProblem& p, const int* o, int n) : problem(p), order(o), count(n) {}
    FillProblem problem;
    const int* order;
    int count;
    bool begun = false;
    State s;                    // the starting state, laid out
    std::uint32_t failed[81] = {};
    long cap = kFirstRound;     // the round's budget for the count; Ordered and Walk get more (see Run)
    int next = 0;               // the turn of the round that is next
    bool tried = false;         // a bounded board's first try without the bound is over
    bool cut = false;           // the last walk's run was cut short by the caller's budget
    bool walking = false;       // the count has found two completions, and `walked` holds one
    bool bounded = false;       // the starting state has spare units and less than kShareSlack room to spare
    State walked;
    WalkState walk;
    bool guidedFound = false;   // the guided walk's first completion is in `guided`
    long guidedCap = 0;
    State guided;
    WalkState guidedWalk;
    std::unique_ptr<SharesBound> shares;
};

FillLeast::FillLeast(const FillProblem& problem, const int* order, int count)
    : steps_(std::make_unique<Steps>(problem, order, count)) {}

FillLeast::~FillLeast() = default;

// Which search is quick depends on the board: Count settles unique and hopeless boards, Ordered and
// Walk pick the least of several completions, and each of them can lose itself on a board where
// another is quick. So all run with a budget, and the budget grows fourfold each round until one of
// them answers: the time spent stays within a small factor of the quickest one's. A walk's run cut
// short by the caller's budget is run again at the next call, and the walk goes on where it stopped:
// starting each call from the first round repeated up to as much as the call did anew. On a bounded
// board Count and Ordered, which start afresh each time, are not cut: they run to their own budget,
// and the caller takes what they spend past its own from its next turns. (Cut, each began again at
// the next call: a board without completion that this search refutes alone in 1,103 boards began
// its first run of Ordered five times beside the clause search, and took 18,970 boards in all,
// 0.1 s. On other boards the clause search answers in a few hundred boards, and a first run of the
// count gone to its end before it took cleared-flags boards from 0.28 to 0.35 ms on average, and
// from 0.71 to 1.1 ms at worst. Not cutting the walks' runs either cost more than it saved: see
// engine/README.md.)
//
// A bounded board (spare units, and less than kShareSlack cells of room to spare) is where the
// counting bound with shares refutes what the searches cannot, and the round begins with Ordered
// asking the bound of every state: the first completion it reaches is the answer, and a branch
// whose shares cannot fill its cells goes at once. On the 167 hand-written-flag boards of the
// earlier climbs that search alone took 9 ms on average and 22 ms at worst, where the rounds asking
// the bound sparingly took 80 ms and 0.3 s (a prototype asking a linear-programming library of every
// state of Ordered reached each answer within 52 states). But climbs on it found boards where the
// bound is satisfied far down branches without completion, 0.25 s to 1.1 s alone, that the sparing
// rounds answer in 1 to 120 ms; hence both, in turns. (Asking the bound only within 12 cells of the
// top made the slowest of those a third quicker, but a board whose last refutation lies 36 cells
// down took 0.26 s in place of 5 ms.) The walk whose questions CountGuided answers came last: over
// the 467 boards of every climb since the bound was solved from the last state's basis it took the
// worst from 0.51 s to 0.34 s and the mean from 34 ms to 31.5 (in place of Ordered with the bound,
// 0.24 s and 30 ms, but the earlier climbs' boards up to four times as long).
int FillLeast::Run(long budget, int digits[81], long& nodes) {
    Steps& w = *steps_;
    State& s = w.s;
    const long start = nodes;
    auto left = [&] { return budget - (nodes - start); };
    if (!w.begun) {
        if (!StartLaidOut(w.problem, s)) return 0;
        w.begun = true;
        w.bounded = HasSpareUnit(s) && SpareRoom(s) < kShareSlack;
        w.shares = std::make_unique<SharesBound>(s);
    }
    SharesBound* const shares = w.shares.get();
    // The round's budget times `factor`, short of overflow (a long is 32 bits on Windows).
    auto times = [&](long factor) { return w.cap <= kUnbounded / factor ? w.cap * factor : kUnbounded; };
    if (w.bounded && !w.tried) {
        // A short first try without the bound, which costs as much as tens of boards a state where
        // it is not needed: five climbed boards whose least completion the plain search reaches in
        // 28 boards took 3,000 boards, 20 ms, with the bound at every state.
        State least;
        Effort plain{0, std::min(kPlainFirst, left()), w.failed};
        const int r = Ordered(s, w.order, w.count, 0, least, plain);
        nodes += plain.nodes;
        if (r == 1) Digits(least, digits);
        if (r != kOver) return r;
        if (plain.cap < kPlainFirst) return kOver;  // cut short by the caller: tried again
        w.tried = true;
        // The starting state was narrowed here by the layout bound (each digit of each pending cell
        // tried under the weights of the programme over whole layouts, and taken away where they
        // refuted what its placement left), and the clause search started from what it left. The two
        // took the 1,377 flag boards kept then from 40.1 ms to 29.9 on average; once the clause search
        // matched each unit's cells to digits, the narrowing's up to 1,500 trials cost more than they
        // saved: over the 1,537 kept boards 12.7 ms with it, 10.2 without, and 65 ms at worst against
        // 48 (checking that the layouts cover the starting state, without narrowing, 11.1 ms).
    }
    for (;; w.cap = Grown(w.cap), w.next = 0) {
        for (; w.next < 6; ++w.next) {
            if (left() <= 0) return kOver;
            int r = kOver;
            const Turn turn = kRound[w.next];
            // On a bounded board a run that starts afresh each time goes to its own end (see above);
            // the walks', and every run on other boards, end with the caller's budget.
            const bool whole = w.bounded && turn != Turn::kGuided && turn != Turn::kWalk;
            auto within = [&](long cap) { return whole ? cap : std::min(cap, left()); };
            shares->above = s.pending - kShareDepth;
            if (!w.cut) shares->NextRun();
            w.cut = false;
            switch (turn) {
            case Turn::kBounded: {
                if (!w.bounded) continue;
                State least;
                Effort ordered{0, within(times(kOrderedShare)), w.failed, false, shares, true};
                r = Ordered(s, w.order, w.count, 0, least, ordered);
                nodes += ordered.nodes;
                if (r == 1) Digits(least, digits);
                break;
            }
            case Turn::kGuided: {
                if (!w.bounded) continue;
                Effort guided{0, within(times(kOrderedShare)), w.failed, false, shares, true};
                if (!w.guidedFound) {
                    r = Completes(s, w.guided, guided, w.guidedCap);
                    if (r == 1) {
                        w.guidedFound = true;
                        w.guidedCap = 0;
                    }
                }
                if (w.guidedFound) {
                    r = Walk(w.guidedWalk, s, w.order, w.count, w.guided, guided);
                    if (r == 1) Digits(w.guided, digits);
                }
                nodes += guided.nodes;
                break;
            }
            case Turn::kCount:
            case Turn::kProbing: {
                // A board with spare digits whose completions are not found quickly is often one
                // with none: the count probes next.
                const bool probing = turn == Turn::kProbing;
                if (w.walking || (probing && !HasSpareUnit(s))) continue;
                State best;
                Effort counting{0, within(w.cap), w.failed, probing, shares};
                const int found = Count(s, 2, &best, counting);
                nodes += counting.nodes;
                if (found == 2) {
                    w.walked = best;
                    w.walking = true;
                    continue;
                }
                if (found == 1) Digits(best, digits);
                r = found;
                break;
            }
            case Turn::kOrdered: {
                State least;
                Effort ordered{0, within(w.cap), w.failed, false, shares};
                r = Ordered(s, w.order, w.count, 0, least, ordered);
                nodes += ordered.nodes;
                if (r == 1) Digits(least, digits);
                break;
            }
            case Turn::kWalk: {
                if (!w.walking) continue;
                Effort steps{0, within(times(kWalkShare)), w.failed, false, shares};
                r = Walk(w.walk, s, w.order, w.count, w.walked, steps);
                nodes += steps.nodes;
                if (r == 1) Digits(w.walked, digits);
                break;
            }
            }
            if (r != kOver) return r;
            if (left() <= 0) {
                if (!whole) {
                    w.cut = true;  // cut short: run again at the next call, as the same run
                } else if (++w.next == 6) {
                    w.cap = Grown(w.cap), w.next = 0;  // run whole: the next call starts the next
                }
                return kOver;
            }
        }
    }
}

void FillLeast::Narrow(FillProblem& problem) const {
    const Steps& w = *steps_;
    if (!w.begun) return;
    for (int k = 0; k < 81; ++k)
        if (problem.open[k])
            problem.allowed[k] = w.s.cand[k] != 0 ? w.s.cand[k] : static_cast<std::uint16_t>(1u << (w.s.digit[k] - 1));
}

std::unique_ptr<SharesBound> ProbeBound(const FillProblem& problem) {
    State s;
    if (!StartLaidOut(problem, s)) return nullptr;
    return std::make_unique<SharesBound>(s);
}

namespace {
// A probe: `search` (State, State& found, Effort&) from the problem's starting state, its digits'
// layouts checked, with the counting bound asked of every state; the digits found go to `digits`.
template <typename Search>
int Probe(const FillProblem& problem, long budget, long& nodes, SharesBound* bound, int* digits, Search search) {
    State s, found;
    ++nodes;  // the starting state
    if (!StartLaidOut(problem, s)) return 0;
    std::uint32_t failed[81] = {};
    std::unique_ptr<SharesBound> own;
    if (!bound) bound = (own = std::make_unique<SharesBound>(s)).get();
    Effort effort{0, budget, failed, false, bound, true};
    const int r = search(s, found, effort);
    nodes += effort.nodes;
    if (r == 1 && digits)
        for (int k = 0; k < 81; ++k) digits[k] = problem.open[k] ? found.digit[k] : 0;
    return r;
}
}  // namespace

int ProbeLeast(const FillProblem& problem, const int* order, int count, long budget, long& nodes, SharesBound* bound,
               int digits[81]) {
    return Probe(problem, budget, nodes, bound, digits, [&](const State& s, State& found, Effort& effort) {
        return Ordered(s, order, count, 0, found, effort);
    });
}

int ProbeFill(const FillProblem& problem, long budget, long& nodes, SharesBound* bound, int* digits) {
    return Probe(problem, budget, nodes, bound, digits,
                 [](const State& s, State& found, Effort& effort) { return Count(s, 1, &found, effort); });
}

int CountFill(const FillProblem& problem, int limit, long& nodes) {
    State s;
    if (!StartLaidOut(problem, s)) return 0;
    std::uint32_t failed[81] = {};
    for (long cap = kFirstRound;; cap = Grown(cap)) {
        Effort counting{0, cap, failed};
        int found = Count(s, limit, nullptr, counting);
        nodes += counting.nodes;
        if (found == kOver && HasSpareUnit(s)) {
            Effort probing{0, cap, failed, true};
            found = Count(s, limit, nullptr, probing);
            nodes += probing.nodes;
        }
        if (found != kOver) return found;
    }
}

}  // namespace kelvora
