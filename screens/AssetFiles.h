// The thirteen asset files below Source/: their paths, what each is for, their lengths, and the font's face name.
#pragma once
#include <string>

// Asset numbers, in the order the start-up check visits them; asset k of 1..9 is the tile of digit k.
enum Asset : int {
    kPlayingBackground = 10,  // the solver and challenge screens'
    kMenuBackground = 11,     // the menu's, also behind the rules and about pages
    kFontAsset = 12,
    kLovePicture = 13,        // the about screen's picture
};
inline constexpr int kAssetCount = 13;

// Paths relative to the working directory; entry 0 is unused.
inline constexpr const char* kAssetFiles[kAssetCount + 1] = {
    "",
    "Source/ext1.qel", "Source/ext2.qel", "Source/ext3.qel", "Source/ext4.qel", "Source/ext5.qel",
    "Source/ext6.qel", "Source/ext7.qel", "Source/ext8.qel", "Source/ext9.qel",
    "Source/ext10.qel", "Source/ext11.qel", "Source/qel.ttf", "Source/love.qel",
};

// The relative path of asset i (1..13), as the screens load it: "Source/ext3.qel", "Source/qel.ttf", ...
inline std::string AssetPath(int i) { return kAssetFiles[i]; }

// Expected lengths in bytes of the files that ship in Source/, indexed like the paths. Whoever regenerates the
// assets updates them (a test compares the two).
extern const int record[kAssetCount + 1];

// The family name of the shipped font: the face of most texts.
inline constexpr const char* kGameFace = "方正喵呜体";
