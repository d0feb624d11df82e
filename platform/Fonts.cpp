// Font faces: registering font files for this process, finding faces by family name and opening them at a cell height.
#include "platform/Fonts.h"
#include <SDL_ttf.h>
#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <map>
#include <optional>
#include <tuple>
#include <vector>
#include "platform/FontSystem.h"
#include "platform/graphics.h"
#include "platform/headless.h"

namespace kit {
namespace {

struct RegisteredFile {
    std::string key;   // the canonical path, so that "Source/qel.ttf" and "./Source/qel.ttf" are one file
    std::string path;  // as it was given
    std::vector<fontsys::FaceInfo> faces;
};

struct FontState {
    std::vector<RegisteredFile> files;
    // The fonts shipped beside the game, read on the first lookup that needs them.
    std::optional<std::vector<fontsys::FileFace>> shipped;
    std::vector<std::string> moreShippedFolders;
    bool installedHidden = false;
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

void ensureTtf() {
    if (!TTF_WasInit()) TTF_Init();
}

// UTF-8 whatever the system's code page: path::string() would give Windows' ANSI code page, which cannot hold the
// Chinese folder names that players have.
std::string canonicalKey(const char* path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path given(reinterpret_cast<const char8_t*>(path));
    auto p = fs::weakly_canonical(fs::absolute(given, ec), ec);
    if (ec) return path;
    const std::u8string utf8 = p.generic_u8string();
    return std::string(utf8.begin(), utf8.end());
}

void invalidate() {
    FontState& s = state();
    s.resolved.clear();
    s.shipped.reset();
    for (auto& [key, font] : s.opened) TTF_CloseFont(font);
    s.opened.clear();
    ++s.generation;
}

// The folders of the fonts that ship with the game: fonts/ beside the program (the build folder, the Windows
// folder) and fonts/ below the working folder, beside Source/ (an installed Linux tree, whose launcher starts the
// game in its data folder, while the program lies in libexec/).
std::vector<fontsys::FileFace> readShipped(const std::vector<std::string>& more) {
    std::vector<std::filesystem::path> folders;
    if (char* base = SDL_GetBasePath()) {
        folders.push_back(std::filesystem::path(reinterpret_cast<const char8_t*>(base)) / "fonts");
        SDL_free(base);
    }
    folders.emplace_back("fonts");
    for (const auto& folder : more) folders.emplace_back(reinterpret_cast<const char8_t*>(folder.c_str()));
    std::vector<fontsys::FileFace> faces;
    for (const auto& folder : folders)
        for (auto& face : fontsys::facesInFolder(folder)) faces.push_back(std::move(face));
    return faces;
}

const std::vector<fontsys::FileFace>& shipped() {
    FontState& s = state();
    if (!s.shipped) s.shipped = readShipped(s.moreShippedFolders);
    return *s.shipped;
}

FaceRef lookUp(const std::string& family) {
    FontState& s = state();
    const bool installed = !s.installedHidden;
    FaceRef out;
    for (const auto& file : s.files)
        for (const auto& face : file.faces)
            for (const auto& name : face.families)
                if (face.chinese && fontsys::sameFamily(name, family)) return FaceRef{file.key, face.index};
    // The face itself comes first: where Windows has SimSun or KaiTi, they win over any stand-in.
    if (installed && fontsys::matchInstalled(family, out)) return out;
    if (const auto* standIns = fontsys::standIns(family)) {
        if (installed)
            for (const auto& standIn : *standIns)
                if (fontsys::matchInstalled(standIn, out)) return out;
        // The shipped subsets hold only the characters that the game draws in these faces, so they are taken by
        // name alone, without the test for common Chinese characters, and only for the faces they stand in for.
        for (const auto& standIn : *standIns)
            for (const auto& face : shipped())
                for (const auto& name : face.info.families)
                    if (fontsys::sameFamily(name, standIn)) return FaceRef{face.path, face.info.index};
    }
    for (const auto& file : s.files)
        for (const auto& face : file.faces)
            if (face.chinese) return FaceRef{file.key, face.index};
    if (installed && fontsys::anyChinese(out)) return out;
    return FaceRef{};
}

bool hasInk(SDL_Surface* s) {
    bool ink = false;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h && !ink; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w && !ink; ++x) ink = (row[x] >> 24) != 0;
    }
    SDL_UnlockSurface(s);
    return ink;
}

// Whether the face draws, each with some ink, the glyphs it maps for a few of the game's characters, and maps at
// least one. A file whose tables are damaged (a byte of the glyph table's directory entry flipped) still opens and
// names its faces, and then draws every character as nothing, or fails on every one: the game showed no text.
bool drawsItsGlyphs(TTF_Font* font, bool chinese) {
    static const Uint32 latin[] = {'K', 'e', 'l', 'v', 'o', 'r', 'a'};
    static const Uint32 han[] = {0x4E2D, 0x6570, 0x72EC, 0x6E38};  // 中数独游, as a Chinese face is told by
    int drawn = 0;
    const auto draws = [&](const auto& points) {
        for (const Uint32 point : points) {
            if (!TTF_GlyphIsProvided32(font, point)) continue;
            SDL_Surface* s = TTF_RenderGlyph32_Blended(font, point, SDL_Color{255, 255, 255, 255});
            const bool inked = s && hasInk(s);
            if (s) SDL_FreeSurface(s);
            if (!inked) return false;
            ++drawn;
        }
        return true;
    };
    return draws(latin) && (!chinese || draws(han)) && drawn > 0;
}

}  // namespace

namespace fontsys {

const std::vector<std::string>* standIns(const std::string& family) {
    // Never destroyed: text may still be drawn while the process exits (an exit handler of the tests does), after
    // the destructors of statics made later than the handler's registration have run.
    static const auto& table = *new std::map<std::string, std::vector<std::string>>{
        {"宋体", {"AR PL UMing CN", "AR PL UMing TW", "AR PL SungtiL GB", "Noto Serif CJK SC", "SimSun"}},
        {"SimSun", {"AR PL UMing CN", "AR PL UMing TW", "AR PL SungtiL GB", "Noto Serif CJK SC"}},
        {"楷体", {"AR PL UKai CN", "AR PL UKai TW", "AR PL KaitiM GB", "LXGW WenKai", "KaiTi"}},
        {"KaiTi", {"AR PL UKai CN", "AR PL UKai TW", "AR PL KaitiM GB", "LXGW WenKai"}},
    };
    const auto it = table.find(family);
    return it == table.end() ? nullptr : &it->second;
}

namespace {
std::string foldFamily(const std::string& s) {
    std::string out;
    for (char ch : s) {
        if (ch == ' ') continue;
        out.push_back(ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch);
    }
    return out;
}
}  // namespace

bool sameFamily(const std::string& a, const std::string& b) { return foldFamily(a) == foldFamily(b); }

std::vector<FileFace> facesInFolder(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::wstring ext = entry.path().extension().wstring();
        for (auto& c : ext) c = static_cast<wchar_t>(std::towlower(c));
        if (ext == L".ttf" || ext == L".ttc" || ext == L".otf" || ext == L".otc") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    std::vector<FileFace> faces;
    for (const auto& file : files) {
        const std::u8string utf8 = fs::absolute(file, ec).generic_u8string();
        const std::string path(utf8.begin(), utf8.end());
        for (auto& info : facesOf(path)) faces.push_back(FileFace{path, std::move(info)});
    }
    return faces;
}

}  // namespace fontsys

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

namespace headless {
void hide_installed_fonts(bool hidden) {
    kit::state().installedHidden = hidden;
    kit::invalidate();
}
void add_shipped_fonts(const std::string& folder) {
    kit::state().moreShippedFolders.push_back(folder);
    kit::invalidate();
}
}  // namespace headless

int addfontresource(const char* path) {
    using namespace kit;
    if (!path) return 0;
    const std::string key = canonicalKey(path);
    RegisteredFile file{key, path, fontsys::facesOf(key)};
    if (file.faces.empty()) return 0;
    // fontconfig reads the names alone; a face that the renderer cannot open, or whose glyphs it cannot draw,
    // would only show as missing text later.
    ensureTtf();
    for (const auto& face : file.faces) {
        TTF_Font* font = TTF_OpenFontIndex(path, 24, face.index);
        const bool draws = font && drawsItsGlyphs(font, face.chinese);
        if (font) TTF_CloseFont(font);
        if (!draws) return 0;
    }
    if (!fontsys::registerFile(file.key)) return 0;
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
    std::vector<std::string> remaining;
    for (const auto& f : files) remaining.push_back(f.key);
    fontsys::withdrawFile(key, remaining);
    invalidate();
}
