// The menu's four screens, each run for one visit by the one screen loop.
#include "screens/Options.h"

#include "screens/AboutScreen.h"
#include "screens/ChallengeScreen.h"
#include "screens/Frame.h"
#include "screens/RulesScreen.h"
#include "screens/SolverScreen.h"

void Option1() { RunScreen<SolverScreen>(); }
void Option2() { RunScreen<ChallengeScreen>(); }
void Option3() { RunScreen<RulesScreen>(); }
void Option4() { RunScreen<AboutScreen>(); }
