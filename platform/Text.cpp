// Text in a rectangle: the current font, layout of lines, and the rendered lines kept for the frames that follow.
#include <SDL.h>
#include <SDL_ttf.h>
#include <list>
#include <memory>
#include <tuple>
#include <unordered_map>
#include "platform/Fonts.h"
#include "platform/TextLayout.h"
#include "platform/internal.h"

namespace kit {
namespace {

// The coverage of one rendered line: 0 leaves the pixel alone, 255 paints it in the drawing colour.
struct LineMask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha;
    std::vector<std::pair<int, int>> rows;  // per row the first and one past the last covered column, or {0, 0}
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
    static FontSetting f;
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
        mask->alpha.resize(static_cast<std::size_t>(argb->w) * argb->h);
        mask->rows.assign(argb->h, {0, 0});
        SDL_LockSurface(argb);
        for (int y = 0; y < argb->h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                                     static_cast<std::size_t>(y) * argb->pitch);
            int first = -1, last = -1;
            for (int x = 0; x < argb->w; ++x) {
                const std::uint8_t a = row[x] >> 24;
                mask->alpha[static_cast<std::size_t>(y) * argb->w + x] = a;
                if (a) {
                    if (first < 0) first = x;
                    last = x;
                }
            }
            if (first >= 0) mask->rows[y] = {first, last + 1};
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
    const Layout& get(TTF_Font* font, int w, int h, int lineHeight, const std::string& text) {
        Key key{font, fontGeneration(), w, h, text};
        if (auto it = index_.find(key); it != index_.end()) {
            order_.splice(order_.begin(), order_, it->second);
            return it->second->second;
        }
        Layout layout;
        const int fitting = lineHeight > 0 ? h / lineHeight : 0;
        std::vector<std::string> lines = wrapText(text, w, [&](const std::string& piece) {
            int width = 0, height = 0;
            if (!piece.empty()) TTF_SizeUTF8(font, piece.c_str(), &width, &height);
            return width;
        });
        // Lines that do not fit entirely within the rectangle's height are never drawn: no need to render them.
        if (static_cast<int>(lines.size()) > fitting) lines.resize(std::max(fitting, 0));
        for (const auto& l : lines) layout.lines.push_back(renderLine(font, l));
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
    std::list<std::pair<Key, Layout>> order_;
    std::unordered_map<Key, std::list<std::pair<Key, Layout>>::iterator, KeyHash> index_;
};

LayoutCache& layoutCache() {
    static LayoutCache cache;
    return cache;
}

void blendMask(Canvas& c, const LineMask& m, int left, int top, int clipL, int clipT, int clipR, int clipB, color_t color) {
    const std::uint32_t cr = (color >> 16) & 0xFF, cg = (color >> 8) & 0xFF, cb = color & 0xFF;
    const int y0 = std::max(top, clipT), y1 = std::min(top + m.height, clipB);
    for (int y = y0; y < y1; ++y) {
        const auto [first, last] = m.rows[y - top];
        const int x0 = std::max(left + first, clipL), x1 = std::min(left + last, clipR);
        if (x0 >= x1) continue;
        const std::uint8_t* a = m.alpha.data() + static_cast<std::size_t>(y - top) * m.width + (x0 - left);
        std::uint32_t* d = c.pixels.data() + static_cast<std::size_t>(y) * c.width + x0;
        for (int x = x0; x < x1; ++x, ++a, ++d) {
            const std::uint32_t k = *a;
            if (k == 0) continue;
            if (k == 255) {
                *d = color;
                continue;
            }
            const std::uint32_t p = *d, inv = 255 - k;
            const std::uint32_t r = (cr * k + ((p >> 16) & 0xFF) * inv + 127) / 255;
            const std::uint32_t g = (cg * k + ((p >> 8) & 0xFF) * inv + 127) / 255;
            const std::uint32_t b = (cb * k + (p & 0xFF) * inv + 127) / 255;
            *d = (r << 16) | (g << 8) | b;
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
    TTF_Font* font = kit::activeFont();
    if (!font) return;
    const int lineHeight = kit::currentFont().height;
    const kit::Layout& layout = kit::layoutCache().get(font, w, h, lineHeight, text);
    const int clipL = std::max(x, 0), clipT = std::max(y, 0);
    const int clipR = std::min(x + w, c.width), clipB = std::min(y + h, c.height);
    if (clipL >= clipR || clipT >= clipB) return;
    kit::touch(c);
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const auto& mask = layout.lines[i];
        const int top = y + static_cast<int>(i) * lineHeight;
        if (c.bkMode == OPAQUE && mask) {
            for (int row = std::max(top, clipT); row < std::min(top + lineHeight, clipB); ++row) {
                std::uint32_t* d = c.pixels.data() + static_cast<std::size_t>(row) * c.width;
                std::fill(d + clipL, d + std::max(clipL, std::min(x + mask->width, clipR)), c.bkColor);
            }
        }
        if (mask) kit::blendMask(c, *mask, x, top, clipL, clipT, clipR, clipB, c.color);
    }
}
