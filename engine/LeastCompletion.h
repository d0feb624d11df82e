// The least completion of the board's fill problem in a given order, found exactly with budgeted searches.
#pragma once

#include <cstdint>
#include <memory>

namespace kelvora {

// The empty cells of a board with the digits each may take. Digits placed in open cells must differ
// within every row, column and box; closed cells (already filled) take part in nothing, so a board
// whose flags do not match its digits is described as faithfully as a regular one.
struct FillProblem {
    bool open[81];              // the cell is to be filled
    std::uint16_t allowed[81];  // bit d - 1 set: digit d may go there (open cells only)
};

// The completion that is least when compared digit by digit in `order` (the open cells, each once),
// by budgeted searches that propagate and count. Meant for boards whose units may have spare digits;
// SolveSudoku gives boards without them to the band search.
class FillLeast {
public:
    FillLeast(const FillProblem& problem, const int* order, int count);
    ~FillLeast();
    // Goes on where the last run stopped: 1 with the digits (digits[k] for each open cell k), 0 when
    // there is no completion, kOver once `budget` more boards are visited, or more where a run that
    // starts afresh each time goes on to its own end (on bounded boards). `nodes` grows by the
    // boards visited.
    int Run(long budget, int digits[81], long& nodes);
    // Narrows `problem` (the one it was made from) to what its starting state has left each open
    // cell, once a run has begun: the same completions, fewer digits to try.
    void Narrow(FillProblem& problem) const;

private:
    struct Steps;
    std::unique_ptr<Steps> steps_;
};

namespace fill {
class SharesBound;
}

// The counting bound with shares made from the problem's starting state, for the probes to ask of
// problems narrowed from this one (each open cell's digits among its digits here); null where the
// starting state has no completion.
std::unique_ptr<fill::SharesBound> ProbeBound(const FillProblem& problem);

// The problem's least completion in `order` (the open cells, each once), by the search in the fill
// order with the counting bound with shares asked of every state, within `budget` boards: 1 with its
// digits into `digits` (digits[k] for each open cell k, 0 elsewhere), 0 when there is none, or
// kOver. `bound` and `nodes` as ProbeFill's.
int ProbeLeast(const FillProblem& problem, const int* order, int count, long budget, long& nodes, fill::SharesBound* bound,
               int digits[81]);

// Whether the problem has a completion, by the count with the counting bound with shares asked of
// every state, within `budget` boards: 1 with its digits into `digits` if given (digits[k] for each
// open cell k, 0 elsewhere), 0, or kOver. `bound`: one that ProbeBound made from a problem this one
// narrows, whose programme and answers serve every probe; null for a bound of its own. `nodes` grows
// by the boards visited, the bound's work counted as boards.
int ProbeFill(const FillProblem& problem, long budget, long& nodes, fill::SharesBound* bound, int* digits = nullptr);

// The problem's completions counted up to `limit`; `nodes` grows by the boards the searches visited.
int CountFill(const FillProblem& problem, int limit, long& nodes);

}  // namespace kelvora

class Sudoku;

namespace kelvora {

// SolveSudoku's work with the boards visited counted into `nodes`: a measure of effort that, unlike
// time, is the same on every machine.
bool SolveCounted(const Sudoku& s, Sudoku& result, long& nodes);

// SolveCounted with the first turns of the band search and the general search, before the clause
// search's first turn: with 0 and 0 the clause search answers every board alone, so that tests can
// hold it to the others' answers.
bool SolveWithBudgets(const Sudoku& s, Sudoku& result, long& nodes, long bandBudget, long generalBudget);

// The completions that SolveSudoku chooses among, counted up to `limit`, with the boards visited.
int CountCompletions(const Sudoku& s, int limit, long& nodes);

}  // namespace kelvora
