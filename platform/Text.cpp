// Text in a rectangle: the current font, layout of lines, and the rendered lines kept for the frames that follow.
#include <SDL.h>
#include <SDL_ttf.h>
#include <list>
#include <string_view>
#include <memory>
#include <tuple>
#include <unordered_map>
#include "platform/Fonts.h"
#include "platform/TextLayout.h"
#include "platform/internal.h"

namespace kit {
namespace {

// The coverage of one rendered line, kept as runs of covered pixels so that drawing skips the empty ones: fully
// covered runs are filled, partly covered ones blended.
struct LineMask {
    struct Run {
        int y;
        int x0, x1;             // columns [x0, x1)
        std::size_t alpha;      // index of the run's first coverage value, or npos for a fully covered run
    };
    int width = 0;
    int height = 0;
    std::vector<Run> runs;
    std::vector<std::uint8_t> alpha;
};

struct Layout {
    std::vector<std::shared_ptr<const LineMask>> lines;  // nullptr for an empty line
};

struct FontSetting {
    int height = 16;
    std::string face = "宋体";
    // Resolved lazily and remembered until the setting or the registered fonts change.
    TTF_Font* font = nullptr;
    std::uint64_t generation = 0;
};

FontSetting& currentFont() {
    static FontSetting& f = *new FontSetting;  // never destroyed, like the window image it draws on
    return f;
}

TTF_Font* activeFont() {
    FontSetting& f = currentFont();
    if (f.generation != fontGeneration()) {
        f.font = openFont(resolveFace(f.face), f.height);
        f.generation = fontGeneration();
    }
    return f.font;
}

std::shared_ptr<const LineMask> renderLine(TTF_Font* font, const std::string& text) {
    if (text.empty()) return nullptr;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888 ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    auto mask = std::make_shared<LineMask>();
    if (argb) {
        mask->width = argb->w;
        mask->height = argb->h;
        SDL_LockSurface(argb);
        for (int y = 0; y < argb->h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                                     static_cast<std::size_t>(y) * argb->pitch);
            int x = 0;
            while (x < argb->w) {
                const std::uint8_t a = row[x] >> 24;
                if (a == 0) {
                    ++x;
                    continue;
                }
                int end = x + 1;
                if (a == 255) {
                    while (end < argb->w && (row[end] >> 24) == 255) ++end;
                    mask->runs.push_back({y, x, end, std::string::npos});
                } else {
                    while (end < argb->w && (row[end] >> 24) != 0 && (row[end] >> 24) != 255) ++end;
                    mask->runs.push_back({y, x, end, mask->alpha.size()});
                    for (int i = x; i < end; ++i) mask->alpha.push_back(row[i] >> 24);
                }
                x = end;
            }
        }
        SDL_UnlockSurface(argb);
        if (argb != s) SDL_FreeSurface(argb);
    }
    SDL_FreeSurface(s);
    return mask;
}

// Rendered layouts by font, rectangle size and text. The screens draw the same few texts every frame, so a small
// cache holds them all; when it fills up the entry used longest ago goes.
class LayoutCache {
public:
    std::shared_ptr<const Layout> get(TTF_Font* font, int w, int h, int lineHeight, const std::string& text) {
        Key key{font, fontGeneration(), w, h, text};
        if (auto it = index_.find(key); it != index_.end()) {
            order_.splice(order_.begin(), order_, it->second);
            return it->second->second;
        }
        auto layout = std::make_shared<Layout>();
        // The first line is drawn even when the rectangle is lower than the font, cut at the rectangle's edge.
        const int fitting = lineHeight > 0 ? std::max(h / lineHeight, 1) : 0;
        std::vector<std::string> lines = wrapText(text, w, [&](const std::string& piece) {
            int width = 0, height = 0;
            if (!piece.empty()) TTF_SizeUTF8(font, piece.c_str(), &width, &height);
            return width;
        });
        // Lines that do not fit entirely within the rectangle's height are never drawn: no need to render them.
        if (static_cast<int>(lines.size()) > fitting) lines.resize(std::max(fitting, 0));
        for (const auto& l : lines) layout->lines.push_back(renderLine(font, l));
        order_.emplace_front(key, std::move(layout));
        index_[key] = order_.begin();
        if (order_.size() > kCapacity) {
            index_.erase(order_.back().first);
            order_.pop_back();
        }
        return order_.front().second;
    }

private:
    using Key = std::tuple<TTF_Font*, std::uint64_t, int, int, std::string>;
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            std::size_t h = std::hash<std::string>()(std::get<4>(k));
            h ^= std::hash<const void*>()(std::get<0>(k)) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
            h ^= std::hash<std::uint64_t>()(std::get<1>(k) * 1000003u + std::get<2>(k) * 7919u + std::get<3>(k));
            return h;
        }
    };
    static constexpr std::size_t kCapacity = 512;
    // Shared with the recorded frames that draw them, which may outlive their place in the cache.
    std::list<std::pair<Key, std::shared_ptr<const Layout>>> order_;
    std::unordered_map<Key, std::list<std::pair<Key, std::shared_ptr<const Layout>>>::iterator, KeyHash> index_;
};

LayoutCache& layoutCache() {
    static LayoutCache& cache = *new LayoutCache;  // never destroyed, like the window image it draws on
    return cache;
}

void blendMask(Canvas& c, const LineMask& m, int left, int top, int clipL, int clipT, int clipR, int clipB, color_t color) {
    const std::uint32_t srcRB = color & 0xFF00FF, srcG = color & 0x00FF00;
    for (const auto& run : m.runs) {
        const int y = top + run.y;
        if (y < clipT || y >= clipB) continue;
        const int x0 = std::max(left + run.x0, clipL), x1 = std::min(left + run.x1, clipR);
        if (x0 >= x1) continue;
        std::uint32_t* d = c.pixels.data() + static_cast<std::size_t>(y) * c.width + x0;
        if (run.alpha == std::string::npos) {
            std::fill(d, d + (x1 - x0), color);
            continue;
        }
        const std::uint8_t* a = m.alpha.data() + run.alpha + (x0 - left - run.x0);
        for (int x = x0; x < x1; ++x, ++a, ++d) {
            // Coverage 0..255 scaled to 0..256, then red and blue blended together in one multiplication.
            const std::uint32_t k = *a + (*a >> 7), inv = 256 - k, p = *d;
            const std::uint32_t rb = ((srcRB * k + (p & 0xFF00FF) * inv) >> 8) & 0xFF00FF;
            const std::uint32_t g = ((srcG * k + (p & 0x00FF00) * inv) >> 8) & 0x00FF00;
            *d = rb | g;
        }
    }
}

}  // namespace

void resetFontSettings() { currentFont() = FontSetting{}; }

}  // namespace kit

void setfont(int height, int /*width*/, const char* face) {
    // Width 0 (the font's own proportions) is the only width in use; other widths are drawn the same way.
    kit::FontSetting& f = kit::currentFont();
    const std::string name = face ? face : "";
    if (f.height == height && f.face == name) return;
    f.height = height;
    f.face = name;
    f.generation = 0;
}

void outtextrect(int x, int y, int w, int h, const char* text) {
    if (!text || w <= 0 || h <= 0) return;
    kit::Canvas& c = kit::canvas();
    const int clipL = std::max(x, 0), clipT = std::max(y, 0);
    const int clipR = std::min(x + w, c.width), clipB = std::min(y + h, c.height);
    if (clipL >= clipR || clipT >= clipB) return;
    TTF_Font* font = kit::activeFont();
    if (!font) return;
    const int lineHeight = kit::currentFont().height;
    kit::Op op(kit::kText, x, y, w, h, c.color, c.bkColor);
    op.mode = c.bkMode;
    op.lineHeight = lineHeight;
    op.source = kit::mix(kit::mix(reinterpret_cast<std::uintptr_t>(font), kit::fontGeneration()),
                         std::hash<std::string_view>()(text));
    op.data = kit::layoutCache().get(font, w, h, lineHeight, text);
    kit::record(c, std::move(op));
}

void kit::drawText(Canvas& c, const Op& op) {
    const Layout& layout = *static_cast<const Layout*>(op.data.get());
    const int clipL = std::max(op.x, 0), clipT = std::max(op.y, 0);
    const int clipR = std::min(op.x + op.w, c.width), clipB = std::min(op.y + op.h, c.height);
    touch(c);
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const auto& mask = layout.lines[i];
        const int top = op.y + static_cast<int>(i) * op.lineHeight;
        if (op.mode == OPAQUE && mask) {
            for (int row = std::max(top, clipT); row < std::min(top + op.lineHeight, clipB); ++row) {
                std::uint32_t* d = c.pixels.data() + static_cast<std::size_t>(row) * c.width;
                std::fill(d + clipL, d + std::max(clipL, std::min(op.x + mask->width, clipR)), op.extra);
            }
        }
        if (mask) blendMask(c, *mask, op.x, top, clipL, clipT, clipR, clipB, op.color);
    }
}
