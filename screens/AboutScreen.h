// The about screen: credits, version line, two web addresses and the click counter on the names.
#pragma once
#include "platform/graphics.h"
#include "screens/AssetFiles.h"
#include "screens/Picture.h"

class AboutScreen {
public:
    // Clicks on the developers' names over the whole run: never reset, so every tenth click
    // opens the web site whatever the visits in between.
    static inline int count = 0;

    // One frame: draws the page, takes at most one mouse message and draws the counter.
    // Returns false once a button-down on "返回主菜单" has left the screen (pictures released).
    bool step();

    const char* counterText() const { return text2; }
    color_t counterColour() const { return (randR << 16) | (randG << 8) | randB; }

private:
    void nameClick();

    char text2[50] = {};  // the counter text, empty until the names are clicked during this visit
    int randR = 255, randG = 255, randB = 255;
    Picture bg{kAssetFiles[kMenuBackground]};
    Picture love{kAssetFiles[kLovePicture]};
    bool left = false;  // the player has left: the pictures are released
};
