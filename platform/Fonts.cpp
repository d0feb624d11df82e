// Font faces: registering font files for this process, finding faces by family name and opening them at a cell height.
#include "platform/Fonts.h"
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>
#include "platform/graphics.h"

namespace kit {
namespace {

struct RegisteredFace {
    std::vector<std::string> families;  // every name the face answers to (localised names included)
    int index = 0;
    bool chinese = false;
};

struct RegisteredFile {
    std::string key;   // the canonical path, so that "Source/qel.ttf" and "./Source/qel.ttf" are one file
    std::string path;  // as it was given
    std::vector<RegisteredFace> faces;
};

struct FontState {
    std::vector<RegisteredFile> files;
    std::map<std::string, FaceRef> resolved;
    std::map<std::tuple<std::string, int, int>, TTF_Font*> opened;
    std::uint64_t generation = 1;
};

// The kit's font state and tables are never destroyed: an exit handler that draws text (a test's, for one) finds
// them still there, and the fonts opened then stay reachable instead of leaking.
FontState& state() {
    static FontState& s = *new FontState;
    return s;
}

void ensureFontconfig() {
    static bool ready = [] {
        const bool ok = FcInit() == FcTrue;
        // fontconfig keeps parts of its configuration where a leak checker cannot see them; hand them back at exit.
        // Exit handlers registered later run before this one, so one that draws text still finds fontconfig.
        std::atexit([] { FcFini(); });
        return ok;
    }();
    (void)ready;
}

void ensureTtf() {
    if (!TTF_WasInit()) TTF_Init();
}

bool hasChinese(FcPattern* pattern) {
    FcCharSet* cs = nullptr;
    if (FcPatternGetCharSet(pattern, FC_CHARSET, 0, &cs) != FcResultMatch || !cs) return false;
    // A few of the commonest characters of the game's texts.
    for (FcChar32 ch : {0x4E2Du, 0x6570u, 0x72ECu, 0x6E38u})
        if (!FcCharSetHasChar(cs, ch)) return false;
    return true;
}

std::vector<std::string> familiesOf(FcPattern* pattern) {
    std::vector<std::string> names;
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        names.emplace_back(reinterpret_cast<const char*>(name));
    return names;
}

// Family names compare as fontconfig compares them: blanks and the case of ASCII letters do not count.
std::string foldFamily(const std::string& s) {
    std::string out;
    for (char ch : s) {
        if (ch == ' ') continue;
        out.push_back(ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch);
    }
    return out;
}

bool sameFamily(const std::string& a, const std::string& b) { return foldFamily(a) == foldFamily(b); }

std::string canonicalKey(const char* path) {
    std::error_code ec;
    auto p = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
    return ec ? std::string(path) : p.string();
}

void invalidate() {
    FontState& s = state();
    s.resolved.clear();
    for (auto& [key, font] : s.opened) TTF_CloseFont(font);
    s.opened.clear();
    ++s.generation;
}

// An installed face of exactly this family with Chinese glyphs, through fontconfig (registered files included).
bool matchInstalled(const std::string& family, FaceRef& out) {
    ensureFontconfig();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    bool ok = false;
    for (const auto& name : familiesOf(match)) ok = ok || sameFamily(name, family);
    FcChar8* file = nullptr;
    int index = 0;
    if (ok && hasChinese(match) && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        out = FaceRef{reinterpret_cast<const char*>(file), index};
    } else {
        ok = false;
    }
    FcPatternDestroy(match);
    return ok;
}

// Any installed face with Chinese glyphs, the best fontconfig knows for simplified Chinese first.
bool anyChinese(FaceRef& out) {
    ensureFontconfig();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    bool ok = false;
    for (int i = 0; sorted && i < sorted->nfont && !ok; ++i) {
        FcPattern* p = sorted->fonts[i];
        FcChar8* file = nullptr;
        int index = 0;
        if (hasChinese(p) && FcPatternGetString(p, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(p, FC_INDEX, 0, &index);
            out = FaceRef{reinterpret_cast<const char*>(file), index};
            ok = true;
        }
    }
    if (sorted) FcFontSetDestroy(sorted);
    return ok;
}

// Windows' names of the Song and Kai faces, with the installed faces that stand in for them, best first.
const std::map<std::string, std::vector<std::string>>& aliases() {
    static const auto& table = *new const std::map<std::string, std::vector<std::string>>{
        {"宋体", {"AR PL UMing CN", "AR PL UMing TW", "AR PL SungtiL GB", "Noto Serif CJK SC", "SimSun"}},
        {"SimSun", {"AR PL UMing CN", "AR PL UMing TW", "AR PL SungtiL GB", "Noto Serif CJK SC"}},
        {"楷体", {"AR PL UKai CN", "AR PL UKai TW", "AR PL KaitiM GB", "LXGW WenKai", "KaiTi"}},
        {"KaiTi", {"AR PL UKai CN", "AR PL UKai TW", "AR PL KaitiM GB", "LXGW WenKai"}},
    };
    return table;
}

FaceRef lookUp(const std::string& family) {
    FontState& s = state();
    FaceRef out;
    for (const auto& file : s.files)
        for (const auto& face : file.faces)
            for (const auto& name : face.families)
                if (face.chinese && sameFamily(name, family)) return FaceRef{file.key, face.index};
    if (auto it = aliases().find(family); it != aliases().end())
        for (const auto& standIn : it->second)
            if (matchInstalled(standIn, out)) return out;
    if (matchInstalled(family, out)) return out;
    for (const auto& file : s.files)
        for (const auto& face : file.faces)
            if (face.chinese) return FaceRef{file.key, face.index};
    if (anyChinese(out)) return out;
    return FaceRef{};
}

}  // namespace

FaceRef resolveFace(const std::string& family) {
    FontState& s = state();
    if (auto it = s.resolved.find(family); it != s.resolved.end()) return it->second;
    FaceRef face = lookUp(family);
    s.resolved.emplace(family, face);
    return face;
}

TTF_Font* openFont(const FaceRef& face, int cellHeight) {
    if (face.path.empty() || cellHeight < 1) return nullptr;
    FontState& s = state();
    const auto key = std::make_tuple(face.path, face.index, cellHeight);
    if (auto it = s.opened.find(key); it != s.opened.end()) return it->second;
    ensureTtf();
    TTF_Font* font = TTF_OpenFontIndex(face.path.c_str(), cellHeight, face.index);
    if (font) {
        // The size is given in points of the em square; the cell is usually somewhat taller. Scale once by the
        // measured ratio, then step to the largest size whose cell still fits.
        const int measured = TTF_FontHeight(font);
        int size = measured > 0 ? std::max(1, cellHeight * cellHeight / measured) : cellHeight;
        TTF_SetFontSize(font, size);
        while (size > 1 && TTF_FontHeight(font) > cellHeight) TTF_SetFontSize(font, --size);
        for (int i = 0; i < 4; ++i) {
            TTF_SetFontSize(font, size + 1);
            if (TTF_FontHeight(font) > cellHeight) break;
            ++size;
        }
        TTF_SetFontSize(font, size);
    }
    s.opened.emplace(key, font);
    return font;
}

std::uint64_t fontGeneration() { return state().generation; }

void closeFonts() {
    invalidate();
    if (TTF_WasInit()) TTF_Quit();
}

}  // namespace kit

int addfontresource(const char* path) {
    using namespace kit;
    if (!path) return 0;
    ensureFontconfig();
    FcFontSet* set = FcFontSetCreate();
    FcFreeTypeQueryAll(reinterpret_cast<const FcChar8*>(path), -1, nullptr, nullptr, set);
    RegisteredFile file{canonicalKey(path), path, {}};
    for (int i = 0; i < set->nfont; ++i) {
        RegisteredFace face;
        face.families = familiesOf(set->fonts[i]);
        FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &face.index);
        face.chinese = hasChinese(set->fonts[i]);
        file.faces.push_back(std::move(face));
    }
    FcFontSetDestroy(set);
    if (file.faces.empty()) return 0;
    // fontconfig reads the names alone; a face that the renderer cannot open would only show as missing text later.
    ensureTtf();
    for (const auto& face : file.faces) {
        TTF_Font* font = TTF_OpenFontIndex(path, 12, face.index);
        if (!font) return 0;
        TTF_CloseFont(font);
    }
    if (FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(file.key.c_str())) != FcTrue) return 0;
    auto& files = state().files;
    std::erase_if(files, [&](const RegisteredFile& f) { return f.key == file.key; });
    const int count = static_cast<int>(file.faces.size());
    files.push_back(std::move(file));
    invalidate();
    return count;
}

void removefontresource(const char* path) {
    using namespace kit;
    if (!path) return;
    auto& files = state().files;
    const std::string key = canonicalKey(path);
    if (std::erase_if(files, [&](const RegisteredFile& f) { return f.key == key; }) == 0) return;
    // fontconfig withdraws application fonts only all at once: clear them and add back the files that stay.
    FcConfigAppFontClear(nullptr);
    for (const auto& f : files) FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(f.key.c_str()));
    invalidate();
}
