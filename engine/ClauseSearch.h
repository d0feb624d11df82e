// The least completion by a search that learns a clause from each conflict: the bound behind the faster searches.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/LeastCompletion.h"

namespace kelvora {

// The completion of `problem` that is least in `order` (the open cells, each once), found by a
// search that learns a clause from each conflict. Exact on every board, like the other searches,
// and never lost on a hard corner of one: no contradiction is met twice in the same form. Its
// boards cost several times the band search's, so it runs beside the band search, a budget at a
// time, and whichever answers first gives the answer; on the boards the general search takes, it
// answers alone once that search's first turn is over, and asks the general search about its long
// questions (ProbeLeast, ProbeFill).
class ClauseLeast {
public:
    ClauseLeast(const FillProblem& problem, const int* order, int count);
    ~ClauseLeast();
    // Goes on where the last run stopped: 1 with the digits (digits[k] for each open cell k), 0 when
    // there is no completion, kOver once `budget` more boards (decisions and conflicts) are spent.
    // `nodes` grows by the boards spent.
    int Run(long budget, int digits[81], long& nodes);

private:
    struct Steps;
    int Probe(int k, long& nodes);
    std::unique_ptr<Steps> steps_;
};

// Questions about the completions of one board, for a quicker search that asks where it runs long:
// is there a completion at all, one with a given digit in a given cell, one other than a given one?
// The quicker search finds completions where there are many; this one refutes, and what it learns
// on one question serves the next, since every question is about completions of the same board
// (facts are added only as the asking search settles cells for good).
class ClauseQuestions {
public:
    // `weight`, if given: per cell, how much the first decisions should favour it (the band search's
    // count of placements that failed there).
    explicit ClauseQuestions(const FillProblem& problem, const std::uint32_t* weight = nullptr);
    ~ClauseQuestions();
    // From now on no completion asked about has digit d + 1 in cell k.
    void Exclude(int k, int d);
    // Goes on with the question (a completion with digit d + 1 in cell k; with k < 0, any
    // completion), or starts it if it is not the one asked last: 1 with the completion's digits
    // (digits[k] for each open cell k, 0 elsewhere), 0 when there is none, kOver once `budget` more
    // boards (decisions and conflicts) are spent. `nodes` grows by the boards spent.
    int Ask(int k, int d, long budget, int digits[81], long& nodes);
    // The same for a completion that differs from `digits` (a completion) somewhere; `digits` must
    // stay the same until the question is answered or ended by Other(nullptr, ...).
    int Other(const int* digits, long budget, int out[81], long& nodes);

private:
    struct Asked;
    std::unique_ptr<Asked> asked_;
};

}  // namespace kelvora
