// Font lookup without fontconfig (Windows, the browser): family names read from the font files with
// FreeType, installed faces searched in the folders that the platform's fontFolders() lists.
#include <SDL.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <filesystem>
#include <map>
#include "platform/FontSystem.h"

namespace kit::fontsys {
namespace {

FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        return FT_Init_FreeType(&l) == 0 ? l : nullptr;
    }();
    return lib;
}

// FreeType opens files by their ANSI name; a stream over SDL's file access takes UTF-8 paths, Chinese folders too.
unsigned long readStream(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
    auto* rw = static_cast<SDL_RWops*>(stream->descriptor.pointer);
    if (SDL_RWseek(rw, static_cast<Sint64>(offset), RW_SEEK_SET) < 0) return count == 0 ? 1 : 0;
    return count == 0 ? 0 : static_cast<unsigned long>(SDL_RWread(rw, buffer, 1, count));
}

void closeStream(FT_Stream stream) { SDL_RWclose(static_cast<SDL_RWops*>(stream->descriptor.pointer)); }

// One face of a file, or null; the stream is freed with the face.
FT_Face openFace(const std::string& path, int index) {
    if (!library()) return nullptr;
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return nullptr;
    auto* stream = new FT_StreamRec{};
    stream->descriptor.pointer = rw;
    stream->size = static_cast<unsigned long>(SDL_RWsize(rw));
    stream->read = readStream;
    stream->close = [](FT_Stream s) {
        closeStream(s);
        delete s;
    };
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = stream;
    FT_Face face = nullptr;
    // On failure FreeType has already closed the stream through its close function.
    if (FT_Open_Face(library(), &args, index, &face) != 0) return nullptr;
    return face;
}

// SDL's own conversion, which every platform's SDL has (wchar_t is 16 bits on Windows but 32 in the browser).
std::string fromUtf16be(const FT_Byte* bytes, FT_UInt length) {
    char* utf8 = SDL_iconv_string("UTF-8", "UTF-16BE", reinterpret_cast<const char*>(bytes), length);
    if (!utf8) return std::string();
    std::string out(utf8);
    SDL_free(utf8);
    return out;
}

// The family names in the name table, in every language (FreeType's family_name holds only one of them).
std::vector<std::string> familiesOf(FT_Face face) {
    std::vector<std::string> names;
    auto add = [&](std::string name) {
        if (name.empty()) return;
        for (const auto& known : names)
            if (known == name) return;
        names.push_back(std::move(name));
    };
    if (face->family_name) add(face->family_name);
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0) continue;
        if (name.name_id != TT_NAME_ID_FONT_FAMILY && name.name_id != TT_NAME_ID_TYPOGRAPHIC_FAMILY) continue;
        if (name.platform_id == TT_PLATFORM_MICROSOFT || name.platform_id == TT_PLATFORM_APPLE_UNICODE)
            add(fromUtf16be(name.string, name.string_len));
    }
    return names;
}

bool hasChinese(FT_Face face) {
    // A few of the commonest characters of the game's texts.
    for (FT_ULong ch : {0x4E2Du, 0x6570u, 0x72ECu, 0x6E38u})
        if (FT_Get_Char_Index(face, ch) == 0) return false;
    return true;
}

std::string utf8Path(const std::filesystem::path& p) {
    const std::u8string s = p.generic_u8string();
    return std::string(s.begin(), s.end());
}

// The usual files of the faces asked for by name: tried before reading the names of every installed font.
// Like every table here, never destroyed: text may still be drawn while the process exits.
const std::map<std::string, std::vector<const wchar_t*>>& knownFiles() {
    static const auto& table = *new std::map<std::string, std::vector<const wchar_t*>>{
        {"SimSun", {L"simsun.ttc", L"simsun.ttf"}},
        {"宋体", {L"simsun.ttc", L"simsun.ttf"}},
        {"KaiTi", {L"simkai.ttf"}},
        {"楷体", {L"simkai.ttf"}},
        {"AR PL UMing CN", {L"uming.ttc"}},
        {"AR PL UMing TW", {L"uming.ttc"}},
        {"AR PL UKai CN", {L"ukai.ttc"}},
        {"AR PL UKai TW", {L"ukai.ttc"}},
    };
    return table;
}

bool pick(const std::vector<FileFace>& faces, const std::string& family, FaceRef& out) {
    for (const auto& face : faces)
        for (const auto& name : face.info.families)
            if (face.info.chinese && sameFamily(name, family)) {
                out = FaceRef{face.path, face.info.index};
                return true;
            }
    return false;
}

std::vector<FileFace> facesIn(const std::filesystem::path& file) {
    std::vector<FileFace> faces;
    const std::string path = utf8Path(file);
    for (auto& info : facesOf(path)) faces.push_back(FileFace{path, std::move(info)});
    return faces;
}

// Every face in the font folders, read once: only needed for a family that no known file holds.
const std::vector<FileFace>& allInstalled() {
    static const auto& all = *[] {
        auto* faces = new std::vector<FileFace>;
        for (const auto& folder : fontFolders())
            for (auto& face : facesInFolder(folder)) faces->push_back(std::move(face));
        return faces;
    }();
    return all;
}

}  // namespace

std::vector<FaceInfo> facesOf(const std::string& path) {
    std::vector<FaceInfo> faces;
    FT_Face first = openFace(path, 0);
    if (!first) return faces;
    const FT_Long count = first->num_faces;
    for (FT_Long i = 0; i < count; ++i) {
        FT_Face face = i == 0 ? first : openFace(path, static_cast<int>(i));
        if (!face) continue;
        if (FT_IS_SCALABLE(face)) faces.push_back(FaceInfo{familiesOf(face), static_cast<int>(i), hasChinese(face)});
        FT_Done_Face(face);
    }
    return faces;
}

bool matchInstalled(const std::string& family, FaceRef& out) {
    if (const auto it = knownFiles().find(family); it != knownFiles().end())
        for (const auto& folder : fontFolders())
            for (const wchar_t* name : it->second) {
                std::error_code ec;
                if (std::filesystem::is_regular_file(folder / name, ec) && pick(facesIn(folder / name), family, out))
                    return true;
            }
    return pick(allInstalled(), family, out);
}

bool anyChinese(FaceRef& out) {
    for (const char* family : {"宋体", "SimSun", "Microsoft YaHei", "微软雅黑", "楷体", "KaiTi"})
        if (matchInstalled(family, out)) return true;
    for (const auto& face : allInstalled())
        if (face.info.chinese) {
            out = FaceRef{face.path, face.info.index};
            return true;
        }
    return false;
}

}  // namespace kit::fontsys
