// The shape that every screen shares: the start of a frame, and the loop that runs a screen for one visit.
#pragma once
#include "screens/Picture.h"

inline constexpr int kFramesPerSecond = 80;

// The start of every frame of every screen: waits for the frame's turn (which shows the previous frame), clears
// the window image and draws the background.
inline void StartFrame(const Picture& background) {
    delay_fps(kFramesPerSecond);
    cleardevice();
    putimage(0, 0, background.get(), SRCCOPY);
}

// Runs a screen from its entry until the player leaves it: the screen is made afresh (its pictures loaded) and
// stepped one frame at a time until its step reports that the player has left, then discarded.
template <class Screen>
void RunScreen() {
    Screen screen;
    while (screen.step()) {
    }
}
