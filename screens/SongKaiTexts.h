// The texts that the about page draws in the Song and Kai faces, and only those: the build makes the fonts that
// stand in for these faces from this file's string literals and the configured addresses.
#pragma once

// Configured when the game is built (CMake cache variables of the same names).
#ifndef KELVORA_SITE_URL
#error "KELVORA_SITE_URL and KELVORA_CODE_URL are set by the build"
#endif

// Song: 21 spaces between the two words, the gap where the names go.
inline constexpr const char kCreditLine[] = "本游戏由                     开发";
inline constexpr const char kVersionLine[] = "Kelvora V2.0  图形界面版";
inline constexpr const char kInvitation[] = "获取更多信息请访问：";
// Kai: the site on the first text line, the code-hosting page on the third.
inline constexpr const char kAddresses[] = KELVORA_SITE_URL "\n\n" KELVORA_CODE_URL;
