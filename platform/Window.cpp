// The window: opening it (or, headless, only its image), caption and icon, frame pacing, presenting and its events.
#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "platform/Display.h"
#include "platform/ErrorBox.h"
#include "platform/Fonts.h"
#include "platform/FramePacer.h"
#include "platform/headless.h"
#include "platform/internal.h"
#include "platform/WindowFit.h"

namespace kit {
namespace {

struct WindowState {
    bool headless = false;
    SDL_Window* window = nullptr;
    std::string caption = "Kelvora";
    std::vector<std::uint32_t> icon;  // 0xAARRGGBB
    int iconWidth = 0;
    int iconHeight = 0;
    // The size of the drawing area in pixels: the window image's, scaled to the display (see fit()).
    int shownWidth = 0;
    int shownHeight = 0;
    Frame fitFrame;              // the frame that the last fit() counted with
    double fitScale = 1;         // and the display's scale
    std::int64_t frameDue = 0;   // until when a frame that the window manager adds late is watched for
    SDL_Surface* scaled = nullptr;  // the scaled image, where the window's buffer has another pixel format
    // The image last shown in the window, to skip presenting a frame that shows nothing new.
    std::vector<std::uint32_t> shown;  // only when the window's buffer has another pixel format or size
    bool hasShown = false;
    bool shownKnown = false;
    std::uint64_t shownFingerprint = 0;
    FramePacer pacer;
    // The display connection, where it can be watched directly (X11), else -1; see delay_fps.
    int connection = -1;
    bool mustPump = true;    // we talked to the window system since the last pump: its replies may hold events
    int framesSincePump = 0;
};

WindowState& window() {
    static WindowState& w = *new WindowState;  // never destroyed, like the window image
    return w;
}

std::int64_t nowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void applyIcon() {
    WindowState& w = window();
    if (!w.window || w.icon.empty()) return;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(w.icon.data(), w.iconWidth, w.iconHeight, 32, w.iconWidth * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (!s) return;
    SDL_SetWindowIcon(w.window, s);
    SDL_FreeSurface(s);
    w.mustPump = true;
}

// Copies the window image into the window. Without `force` a frame equal to the one last shown is skipped: under a
// software display server every upload of 1000 x 720 pixels costs real CPU, and an idle screen redraws the same
// frame 80 times a second. Equal frames are told by their fingerprints, else by comparing pixels with the window's
// own buffer, which holds the frame last shown.
void present(bool force) {
    WindowState& w = window();
    Canvas& c = canvas();
    if (!w.window) return;
    // An unchanged frame is not even rasterised: its operations were only recorded.
    if (!force && w.hasShown && c.known && w.shownKnown && c.fingerprint == w.shownFingerprint) return;
    rasterise();
    touch(c);
    SDL_Surface* target = SDL_GetWindowSurface(w.window);
    if (!target) return;
    const bool direct = target->format->format == SDL_PIXELFORMAT_RGB888 && target->w == c.width &&
                        target->h == c.height;
    const std::size_t rowBytes = static_cast<std::size_t>(c.width) * sizeof(std::uint32_t);
    auto targetRow = [&](int y) {
        return static_cast<std::uint8_t*>(target->pixels) + static_cast<std::size_t>(y) * target->pitch;
    };
    if (!force && w.hasShown) {
        bool same = true;
        if (direct) {
            for (int y = 0; y < c.height && same; ++y)
                same = std::memcmp(targetRow(y), c.pixels.data() + static_cast<std::size_t>(y) * c.width, rowBytes) == 0;
        } else {
            same = w.shown == c.pixels;
        }
        if (same) {
            w.shownKnown = c.known;
            w.shownFingerprint = c.fingerprint;
            return;
        }
    }
    if (direct) {
        SDL_LockSurface(target);
        for (int y = 0; y < c.height; ++y)
            std::memcpy(targetRow(y), c.pixels.data() + static_cast<std::size_t>(y) * c.width, rowBytes);
        SDL_UnlockSurface(target);
    } else {
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(c.pixels.data(), c.width, c.height, 32, c.width * 4,
                                                                 SDL_PIXELFORMAT_RGB888);
        if (source) {
            if (target->w == c.width && target->h == c.height) SDL_BlitSurface(source, nullptr, target, nullptr);
            else stretch(source, target);
            SDL_FreeSurface(source);
        }
        w.shown = c.pixels;
    }
    SDL_UpdateWindowSurface(w.window);
    w.mustPump = true;
    w.shownKnown = c.known;
    w.shownFingerprint = c.fingerprint;
    w.hasShown = true;
}

// The video drivers that show a window on a screen, in SDL's order of preference.
std::string displayDrivers() {
    std::string list;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string name = SDL_GetVideoDriver(i);
        if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
        if (name == "wayland" && !SDL_getenv("WAYLAND_DISPLAY")) continue;
        list += (list.empty() ? "" : ",") + name;
    }
    return list;
}

// Whether the display connection has something to read, waiting for it until `due` at most (Display.h).
bool awaitConnection(std::int64_t due) {
    return awaitDisplay(window().connection, std::max<std::int64_t>(due - nowMicros(), 0));
}

Frame frameOf(SDL_Window* win) {
    Frame f;
    if (SDL_GetWindowBordersSize(win, &f.top, &f.left, &f.bottom, &f.right) != 0) return Frame{};
    return f;
}

// Sizes the window for the monitor it is on and places it there: centred at first, later kept where the player put
// it, only moved as far as it takes to keep the caption bar and the whole window inside the work area.
void fit(bool centre) {
    if (!fitsWindowToDisplay()) return;
    WindowState& w = window();
    const Canvas& c = canvas();
    const int display = std::max(SDL_GetWindowDisplayIndex(w.window), 0);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 && SDL_GetDisplayBounds(display, &usable) != 0) return;
    Box here;
    SDL_GetWindowPosition(w.window, &here.x, &here.y);
    SDL_GetWindowSize(w.window, &here.w, &here.h);
    w.fitFrame = frameOf(w.window);
    w.fitScale = displayScale(display);
    const Fit fit = fitWindow({usable.x, usable.y, usable.w, usable.h}, w.fitFrame, w.fitScale, c.width, c.height,
                              centre ? nullptr : &here);
    if (fit.client.w != here.w || fit.client.h != here.h) SDL_SetWindowSize(w.window, fit.client.w, fit.client.h);
    if (fit.client.x != here.x || fit.client.y != here.y) SDL_SetWindowPosition(w.window, fit.client.x, fit.client.y);
    w.mustPump = true;
}

// A window manager on X11 tells the frame that it adds only after the window shows: the first fit counted without
// it, and may have left the caption bar or the bottom outside the work area. Windows knows the frame at once.
void watchFrame() {
    WindowState& w = window();
    if (!w.frameDue) return;
    if (nowMicros() > w.frameDue) {
        w.frameDue = 0;
    } else if (frameOf(w.window) != w.fitFrame) {
        w.frameDue = 0;
        fit(false);
    }
}

void handleEvent(const SDL_Event& e) {
    window().mustPump = true;  // handling it may have talked to the window system (taking the pointer, repainting)
    if (e.type == SDL_QUIT) std::_Exit(0);
    if (e.type == SDL_WINDOWEVENT) {
        switch (e.window.event) {
            // Closing the window ends the process at once: no code of the game runs on that path.
            case SDL_WINDOWEVENT_CLOSE: std::_Exit(0);
            // On another monitor the window takes that monitor's scale. A change of the display's scale in the
            // system's settings arrives as a new size that Windows chose: the window then takes the new scale too.
            case SDL_WINDOWEVENT_DISPLAY_CHANGED: fit(false); break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                if (displayScale(std::max(SDL_GetWindowDisplayIndex(window().window), 0)) != window().fitScale)
                    fit(false);
                present(true);
                break;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_RESTORED: present(true); break;
            default: break;
        }
        return;
    }
    handleInputEvent(e);
}

// Says why the window cannot open, on standard error and, where nothing reads that, in a message box; then ends.
// Nothing of ours is left to finish, no window and no file; and SDL 2.26 cannot hand back what a failed start took
// from the session bus, which exit handlers would then report as leaked.
[[noreturn]] void cannotOpen(const std::string& why) {
    const std::string line = "kelvora: cannot open the window: " + why;
    std::fprintf(stderr, "%s\n", line.c_str());
    showerrorbox(line.c_str());
    SDL_Quit();
    std::fflush(stderr);
    std::_Exit(1);
}

// Why no display could be opened, in the words of the system the player knows.
std::string noDisplay(bool driversAsked) {
    std::string why = "no display could be opened: ";
#ifndef _WIN32
    const char* display = SDL_getenv("DISPLAY");
    if (!driversAsked) return why + (display && *display ? std::string("cannot reach display ") + display
                                                         : std::string("DISPLAY is not set"));
#endif
    (void)driversAsked;
    return why + SDL_GetError();
}

// One pump, then every event it queued: SDL_PollEvent would ask the window system again for each event.
void pumpEvents() {
    WindowState& w = window();
    w.mustPump = false;
    w.framesSincePump = 0;
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handleEvent(e);
    watchFrame();
}

// Waiting for a frame's turn serves the window: where the display connection can be watched, the wait ends
// whenever it has something, which is then taken at once, so the window stays responsive.
void serveEventsFor(std::int64_t micros) {
    const std::int64_t due = nowMicros() + micros;
    if (awaitConnection(due) && nowMicros() < due) pumpEvents();
}

}  // namespace

// Shows the window image at the size of the window's drawing area. A whole multiple repeats each pixel, so lines stay
// sharp; any other scale is filtered, since repeating pixels there would draw strokes of one width two and three
// pixels wide by turns.
void stretch(SDL_Surface* source, SDL_Surface* target) {
    WindowState& w = window();
    const bool whole = target->w % source->w == 0 && target->h % source->h == 0 &&
                       target->w / source->w == target->h / source->h;
    SDL_Surface* into = target;
    if (target->format->format != SDL_PIXELFORMAT_RGB888) {  // SDL scales between surfaces of one format only
        if (!w.scaled || w.scaled->w != target->w || w.scaled->h != target->h) {
            SDL_FreeSurface(w.scaled);
            w.scaled = SDL_CreateRGBSurfaceWithFormat(0, target->w, target->h, 32, SDL_PIXELFORMAT_RGB888);
            if (!w.scaled) return;
        }
        into = w.scaled;
    }
    if (whole) SDL_SoftStretch(source, nullptr, into, nullptr);
    else SDL_SoftStretchLinear(source, nullptr, into, nullptr);
    if (into != target) SDL_BlitSurface(into, nullptr, target, nullptr);
}

FrameClock& frameClock() {
    static FrameClock clock{nowMicros, serveEventsFor};
    return clock;
}

bool isHeadless() { return window().headless; }

void presentFrame(bool force) { present(force); }

void windowToImage(int& x, int& y) {
    WindowState& w = window();
    if (!w.window) return;
    int shownW = 0, shownH = 0;
    SDL_GetWindowSize(w.window, &shownW, &shownH);
    x = toImage(x, shownW, canvas().width);
    y = toImage(y, shownH, canvas().height);
}

}  // namespace kit

namespace headless {
void enable() { kit::window().headless = true; }
}  // namespace headless

void initgraph(int width, int height, int /*mode*/) {
    using namespace kit;
    WindowState& w = window();
    resetCanvas(width, height);
    w.pacer = FramePacer();
    w.hasShown = false;
    if (w.headless) return;
    if (w.window) {
        fit(false);
        present(true);
        return;
    }
    // A click that brings the window to the front counts as a click, as it does for native windows.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The window image goes to the window through the window system's own shared-memory upload. SDL would otherwise
    // route it through an OpenGL texture, which under a software display (Xvfb, llvmpipe) costs several times more.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetMainReady();  // the game's own main() is the entry, not SDL's
    prepareDisplay();
    // Left to itself, SDL falls back from the display systems to a driver that draws into memory, and the game would
    // run unseen for ever. Unless the user named the drivers, only real displays are tried; Wayland only when a
    // compositor is named, since its library complains on standard error where there is none.
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);  // SDL_VIDEODRIVER from the environment, too
    const bool driversAsked = asked && *asked;
    // An empty SDL_VIDEODRIVER names no driver, yet a set variable outranks a hint of normal priority: SDL would
    // then try every driver, the one that draws into memory included. So the list overrides it.
    if (!driversAsked) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, displayDrivers().c_str(), SDL_HINT_OVERRIDE);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) cannotOpen(noDisplay(driversAsked));
    // Not resizable: the window manager then offers no sizing border and no maximise button. Made hidden, so that it
    // shows at once at its place and scale, which depend on its frame and its monitor.
    w.window = SDL_CreateWindow(w.caption.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                SDL_WINDOW_HIDDEN);
    if (!w.window) cannotOpen(SDL_GetError());
    fit(true);
    SDL_ShowWindow(w.window);
    w.frameDue = nowMicros() + 3000000;
    applyIcon();
    SDL_StartTextInput();
    w.connection = displayConnection(w.window);
    present(true);
    pumpEvents();
}

void closegraph() {
    using namespace kit;
    WindowState& w = window();
    closeFonts();
    if (w.window) {
        SDL_DestroyWindow(w.window);
        w.window = nullptr;
        SDL_FreeSurface(w.scaled);
        w.scaled = nullptr;
        w.connection = -1;
        SDL_Quit();
    }
    w.hasShown = false;
}

void setcaption(const char* text) {
    kit::WindowState& w = kit::window();
    w.caption = text ? text : "";
    if (w.window) SDL_SetWindowTitle(w.window, w.caption.c_str());
    w.mustPump = true;
}

void seticon(const std::uint32_t* argb, int width, int height) {
    kit::WindowState& w = kit::window();
    if (!argb || width <= 0 || height <= 0) return;
    w.icon.assign(argb, argb + static_cast<std::size_t>(width) * height);
    w.iconWidth = width;
    w.iconHeight = height;
    kit::applyIcon();
}

void delay_fps(int fps) {
    using namespace kit;
    WindowState& w = window();
    if (w.headless || !w.window) return;
    waitForFrame(w.pacer, frameClock(), fps);
    // A frame for which the connection had nothing, and to which we said nothing, skips the pump: under a software
    // display asking the window system costs more than an idle frame otherwise does. Every eighth frame pumps all
    // the same, for what SDL does in a pump besides (signals, the screensaver). Waiting inside SDL_WaitEventTimeout
    // was the way before: it pumps twice a wait, at several system calls each.
    const bool ready = awaitConnection(nowMicros());  // what came at the very end of the wait, or in a late frame
    if (ready || w.mustPump || ++w.framesSincePump >= 8) pumpEvents();
    present(false);
}
