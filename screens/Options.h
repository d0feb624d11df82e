// The four screens that the main menu opens; each runs its screen for one visit and returns when the player leaves.
#pragma once

void Option1();  // solver screen
void Option2();  // challenge screen
void Option3();  // rules screen
void Option4();  // about screen
