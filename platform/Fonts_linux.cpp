// Font lookup on Linux: faces and families through fontconfig, application fonts for this process.
#include <fontconfig/fontconfig.h>
#include <cstdlib>
#include "platform/FontSystem.h"

namespace kit::fontsys {
namespace {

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

}  // namespace

std::vector<FaceInfo> facesOf(const std::string& path) {
    ensureFontconfig();
    FcFontSet* set = FcFontSetCreate();
    FcFreeTypeQueryAll(reinterpret_cast<const FcChar8*>(path.c_str()), -1, nullptr, nullptr, set);
    std::vector<FaceInfo> faces;
    for (int i = 0; i < set->nfont; ++i) {
        FaceInfo face;
        face.families = familiesOf(set->fonts[i]);
        FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &face.index);
        face.chinese = hasChinese(set->fonts[i]);
        faces.push_back(std::move(face));
    }
    FcFontSetDestroy(set);
    return faces;
}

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

bool registerFile(const std::string& path) {
    ensureFontconfig();
    return FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(path.c_str())) == FcTrue;
}

void withdrawFile(const std::string&, const std::vector<std::string>& remaining) {
    // fontconfig withdraws application fonts only all at once: clear them and add back the files that stay.
    FcConfigAppFontClear(nullptr);
    for (const auto& f : remaining) FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(f.c_str()));
}

}  // namespace kit::fontsys
