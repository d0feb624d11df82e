// The expected lengths of the asset files that ship in Source/.
#include "screens/AssetFiles.h"

const int record[kAssetCount + 1] = {
    0,
    1393, 2323, 2443, 2105, 2402, 2300, 2022, 2602, 2316,  // Source/ext1.qel .. ext9.qel, the digit tiles
    19903,  // Source/ext10.qel, the playing screens' background
    45167,  // Source/ext11.qel, the background of the menu and the text screens
    3495136,  // Source/qel.ttf
    1797,  // Source/love.qel
};
