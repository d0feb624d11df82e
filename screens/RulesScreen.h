// The rules screen: a static page on the rules of Sudoku and the two playing modes, one frame at a time.
#pragma once
#include "screens/AssetFiles.h"
#include "screens/Picture.h"

class RulesScreen {
public:
    // One frame: draws the page and takes at most one mouse message. Returns false once a
    // button-down on "返回主菜单" has left the screen (its image released), true otherwise.
    bool step();

private:
    Picture bg{kAssetFiles[kMenuBackground]};  // loaded for this visit
    bool left = false;  // the player has left: the picture is released
};
