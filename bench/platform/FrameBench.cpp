// Frame benchmarks over the game's own screens: a busy frame that changed, the idle frame of each screen, presenting
// to a window and the CPU an idle screen costs (the last two need a display, for instance Xvfb).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include <SDL.h>

#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/internal.h"
#include "screens/AboutScreen.h"
#include "screens/ChallengeScreen.h"
#include "screens/RulesScreen.h"
#include "screens/SolverScreen.h"
#include "shell/MainMenu.h"
#include "shell/Startup.h"

namespace {

// The screens read their pictures from Source/ below the working directory.
bool enterProjectFolder() {
    if (!std::filesystem::exists("Source/qel.ttf")) std::filesystem::current_path(KELVORA_PROJECT_DIR);
    return std::filesystem::exists("Source/qel.ttf");
}

// Start-up's drawing state with the shipped font: in a window, or headless (for good, once chosen).
void startGame(bool headlessImage) {
    static bool started = false;
    if (started && kit::isHeadless() == headlessImage) return;
    if (!started) addfontresource(kFontFile);
    started = true;
    if (headlessImage) headless::enable();
    Init_draw();
    headless::reset_input();
}

void click(int x, int y) {
    headless::push_mouse(mouse_msg{x, y, mouse_msg_down, 1, 0});
    headless::push_mouse(mouse_msg{x, y, mouse_msg_up, 1, 0});
}

// A screen taken to the state named and then left alone, as a frame function.
struct Visit {
    std::shared_ptr<void> screen;
    std::function<void()> frame;
};

template <class Screen>
Visit visit(std::initializer_list<std::pair<int, int>> clicks) {
    auto screen = std::make_shared<Screen>();
    for (const auto& [x, y] : clicks) {
        click(x, y);
        while (mousemsg()) screen->step();
    }
    screen->step();
    return Visit{screen, [s = screen.get()] { s->step(); }};
}

// The playing screens' busiest picture: the solved board (81 tiles), and a palette tile dragged under the pointer.
Visit busySolverScreen() {
    Visit v = visit<SolverScreen>({{850, 325}});
    headless::push_mouse(mouse_msg{5 * 80 + 40, 120, mouse_msg_down, 1, 0});
    v.frame();
    return v;
}

Visit screenNamed(int which) {
    switch (which) {
        case 0: return visit<MainMenu>({});
        case 1: return visit<SolverScreen>({{850, 325}});
        case 2: return visit<ChallengeScreen>({{770, 395}, {770, 465}});
        case 3: return visit<RulesScreen>({});
        default: return visit<AboutScreen>({{420, 175}});
    }
}

const char* const kScreenNames[] = {"menu", "solver_solved", "challenge_solution_shown", "rules", "about_clicked"};

bool haveDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

bool prepare(benchmark::State& state, bool needsDisplay) {
    if (!enterProjectFolder()) {
        state.SkipWithError("Source/ not found");
        return false;
    }
    if (needsDisplay && (!haveDisplay() || kit::isHeadless())) {
        state.SkipWithError("no display");
        return false;
    }
    startGame(!needsDisplay);
    return true;
}

// A real window: rasterising and uploading a frame that differs from the last one shown (the pointer moves the
// dragged tile). The time of the frame's own drawing is left out.
void BM_PresentChangedFrame(benchmark::State& state) {
    if (!prepare(state, true)) return;
    Visit v = busySolverScreen();
    int x = 0;
    for (auto _ : state) {
        state.PauseTiming();
        headless::set_mousepos(100 + (++x % 400), 300);
        v.frame();
        state.ResumeTiming();
        kit::presentFrame(false);
    }
}
BENCHMARK(BM_PresentChangedFrame)->Unit(benchmark::kMicrosecond);

// Stretching a changed frame to the window's size at a display scale: 96 %, 125 %, 150 % (filtered) and 200 %
// (pixels repeated). It adds to the upload of BM_PresentChangedFrame at that scale; at 100 % nothing is stretched.
void BM_StretchToDisplayScale(benchmark::State& state) {
    const int percent = static_cast<int>(state.range(0));
    std::vector<std::uint32_t> image(1000 * 720, 0x336699);
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(image.data(), 1000, 720, 32, 4000, SDL_PIXELFORMAT_RGB888);
    SDL_Surface* target =
        SDL_CreateRGBSurfaceWithFormat(0, 1000 * percent / 100, 720 * percent / 100, 32, SDL_PIXELFORMAT_RGB888);
    for (auto _ : state) kit::stretch(source, target);
    SDL_FreeSurface(target);
    SDL_FreeSurface(source);
}
BENCHMARK(BM_StretchToDisplayScale)->Arg(96)->Arg(125)->Arg(150)->Arg(200)->Unit(benchmark::kMicrosecond);

// Each idle screen at 80 frames a second for five seconds: the share of one core that the process uses.
void BM_IdleScreenCpu(benchmark::State& state) {
    if (!prepare(state, true)) return;
    Visit v = screenNamed(static_cast<int>(state.range(0)));
    state.SetLabel(kScreenNames[state.range(0)]);
    for (auto _ : state) {
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < 400; ++frame) v.frame();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        getrusage(RUSAGE_SELF, &after);
        auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
        const double cpu = seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) -
                           seconds(before.ru_stime);
        state.counters["cpu_percent"] = 100.0 * cpu / wall;
        state.counters["fps"] = 400 / wall;
    }
}
BENCHMARK(BM_IdleScreenCpu)->DenseRange(0, 4)->Iterations(1)->Unit(benchmark::kSecond);

// Headless from here on: once headless, the process stays without a window.

// The busy solver screen with the dragged tile moving every frame: each frame is drawn and rasterised in full, as
// presenting it would. The goal is below 0.3 ms of CPU.
void BM_ChangedFrameHeadless(benchmark::State& state) {
    if (!prepare(state, false)) return;
    Visit v = busySolverScreen();
    int x = 0;
    for (auto _ : state) {
        headless::set_mousepos(100 + (++x % 400), 300);
        v.frame();
        benchmark::DoNotOptimize(getpixel(500, 500));
    }
}
BENCHMARK(BM_ChangedFrameHeadless)->Unit(benchmark::kMicrosecond);

// A screen that shows the same frame again: what an idle frame costs once the drawing is only recorded.
void BM_UnchangedFrameHeadless(benchmark::State& state) {
    if (!prepare(state, false)) return;
    Visit v = screenNamed(static_cast<int>(state.range(0)));
    state.SetLabel(kScreenNames[state.range(0)]);
    for (auto _ : state) {
        v.frame();
        benchmark::DoNotOptimize(getpixel(500, 500));  // brings the pixels up to date, as presenting would
    }
}
BENCHMARK(BM_UnchangedFrameHeadless)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
