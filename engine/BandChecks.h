// What the band search calls of its dearer checks (BandChecks.cpp): unit matchings and digit templates.
#pragma once

#include "engine/BandSearch.h"

namespace kelvora::band {

// Each unit's pending cells matched to distinct digits, and with `narrow` every digit that no matching
// gives a cell taken from it: -1 on a contradiction, else whether a digit was taken.
int MatchUnits(Board& s, bool narrow);

// Whether every digit can still go once into each row that lacks it, in distinct columns and boxes.
bool EveryDigitFits(const Board& s);

// Units matched and singles drawn until neither takes anything more; false on a contradiction.
bool MatchAndPropagate(Board& s);

}  // namespace kelvora::band
