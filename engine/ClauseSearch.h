// The least completion by a search that learns a clause from each conflict: the bound behind the faster searches.
#pragma once

#include <memory>

#include "engine/LeastCompletion.h"

namespace kelvora {

// The completion of `problem` that is least in `order` (the open cells, each once), found by a
// search that learns a clause from each conflict. Exact on every board, like the other searches,
// and never lost on a hard corner of one: no contradiction is met twice in the same form. Its
// boards cost several times the band search's, so it runs beside the quicker searches, a budget at
// a time, and whichever answers first gives the answer.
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
    std::unique_ptr<Steps> steps_;
};

}  // namespace kelvora
