// Font faces: the process's own registered font files, family lookup through fontconfig, and sized fonts opened once.
#pragma once
#include <cstdint>
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace kit {

struct FaceRef {
    std::string path;  // empty when no usable face exists at all
    int index = 0;     // the face within a collection file
};

// The face to draw a family in: a registered face of that family; the installed face itself when it has Chinese glyphs;
// for "宋体" and "楷体" an installed Song or Kai face, else the one shipped in fonts/; else the registered font, else any
// installed face with Chinese glyphs.
FaceRef resolveFace(const std::string& family);

// The face opened at the size whose cell height (ascent + descent) comes closest to `cellHeight` without passing it.
// Owned by the cache; valid until the registered fonts change (fontGeneration() moves on).
TTF_Font* openFont(const FaceRef& face, int cellHeight);

// Moves on whenever a font file is registered or withdrawn, which invalidates every resolved face and opened font.
std::uint64_t fontGeneration();

// Closes every opened font and the font library; text drawn afterwards opens them again.
void closeFonts();

}  // namespace kit
