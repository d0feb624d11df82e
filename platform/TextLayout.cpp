// Line breaking for text in a rectangle: explicit breaks, word and Chinese-character breaks, and a last resort that
// breaks inside a word too long for the width.
#include "platform/TextLayout.h"
#include <cstdint>
#include <string_view>

namespace kit {
namespace {

struct Char {
    char32_t cp;
    std::size_t begin;  // byte offset in the paragraph
};

std::vector<Char> decode(const std::string& s) {
    std::vector<Char> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
        if (i + len > s.size()) len = 1;
        char32_t cp = len == 1 ? b : b & (0x7F >> len);
        for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back({cp, i});
        i += len;
    }
    return out;
}

bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// Characters of scripts written without spaces: a line may break before and after each of them.
bool isIdeographic(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Closing punctuation never starts a line, opening punctuation never ends one.
// Views of literals, not strings: nothing to destroy at exit, so text can still be laid out from an exit handler.
bool noLineStart(char32_t c) {
    constexpr std::u32string_view set = U"，。！？、；：）」』】》〉”’…—,.!?;:)]}%～";
    return set.find(c) != std::u32string_view::npos;
}
bool noLineEnd(char32_t c) {
    constexpr std::u32string_view set = U"（「『【《〈“‘([{";
    return set.find(c) != std::u32string_view::npos;
}

bool breakBefore(const std::vector<Char>& cs, std::size_t i) {
    const char32_t prev = cs[i - 1].cp, next = cs[i].cp;
    if (noLineStart(next) || noLineEnd(prev)) return false;
    if (isSpace(prev) && !isSpace(next)) return true;
    return isIdeographic(prev) || isIdeographic(next);
}

std::string trimEnd(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    return s;
}

void wrapParagraph(const std::string& para, int maxWidth, const std::function<int(const std::string&)>& measure,
                   std::vector<std::string>& lines) {
    const std::vector<Char> cs = decode(para);
    auto offset = [&](std::size_t i) { return i < cs.size() ? cs[i].begin : para.size(); };
    auto piece = [&](std::size_t from, std::size_t to) { return para.substr(offset(from), offset(to) - offset(from)); };
    std::size_t start = 0;
    for (;;) {
        const std::string rest = trimEnd(piece(start, cs.size()));
        if (measure(rest) <= maxWidth) {
            lines.push_back(rest);
            return;
        }
        // The longest run up to a break opportunity that fits.
        std::size_t end = start;
        for (std::size_t i = start + 1; i < cs.size(); ++i) {
            if (!breakBefore(cs, i)) continue;
            const std::string candidate = trimEnd(piece(start, i));
            if (candidate.empty()) continue;  // an indent alone is not a line
            if (measure(candidate) > maxWidth) break;
            end = i;
        }
        if (end == start) {
            // A single word wider than the rectangle: break it between characters, at least one to a line.
            end = start + 1;
            while (end < cs.size() && measure(piece(start, end + 1)) <= maxWidth) ++end;
        }
        lines.push_back(trimEnd(piece(start, end)));
        // Spaces at a break belong to neither line.
        start = end;
        while (start < cs.size() && (cs[start].cp == ' ' || cs[start].cp == '\t')) ++start;
        if (start >= cs.size()) return;
    }
}

}  // namespace

std::vector<std::string> wrapText(const std::string& text, int maxWidth,
                                  const std::function<int(const std::string&)>& measure) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t nl = text.find('\n', pos);
        std::string para = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        if (!para.empty() && para.back() == '\r') para.pop_back();
        if (para.empty()) lines.emplace_back();
        else wrapParagraph(para, maxWidth, measure, lines);
        if (nl == std::string::npos) break;
        pos = nl + 1;
    }
    return lines;
}

}  // namespace kit
