// The least completion by a search that learns a clause from each conflict: the bound behind the faster searches.
#pragma once

#include "engine/LeastCompletion.h"

namespace kelvora {

// The completion of `problem` that is least in `order` (the open cells, each once), into digits[k];
// false when there is none. Exact on every board, like the other searches, and never lost on a
// hard corner of one: each conflict is remembered as a clause, so no contradiction is met twice in
// the same form. Its boards cost more than the band search's, so it takes over where the quicker
// searches have run past their budget. `nodes` grows by its decisions and conflicts.
bool LeastByClauses(const FillProblem& problem, const int* order, int count, int digits[81], long& nodes);

}  // namespace kelvora
