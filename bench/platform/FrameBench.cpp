// Frame benchmarks: a full busy playing-screen frame on the window image, presenting to a window, and the CPU an
// idle screen costs (the last two need a display, for instance Xvfb).
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/internal.h"

namespace fs = std::filesystem;

namespace {

// Pictures of the playing screen's sizes, written once into a temporary folder: a noisy background and nine tiles.
struct Pictures {
    PIMAGE bg = nullptr;
    PIMAGE tiles[10] = {};
    Pictures() {
        const fs::path dir = fs::temp_directory_path() / ("kelvora-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        bg = make(dir / "bg.png", 1000, 720, 1);
        for (int k = 1; k <= 9; ++k) tiles[k] = make(dir / ("t" + std::to_string(k) + ".png"), 47, 47, k + 1);
        fs::remove_all(dir);
    }
    static PIMAGE make(const fs::path& path, int w, int h, unsigned seed) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
        auto* px = static_cast<std::uint32_t*>(s->pixels);
        for (int i = 0; i < w * h; ++i) px[i] = (seed * 2654435761u * (i + 1)) >> 8;
        IMG_SavePNG(s, path.string().c_str());
        SDL_FreeSurface(s);
        PIMAGE img = newimage();
        getimage(img, path.string().c_str(), 10, 10);
        return img;
    }
};

void useGameFont() {
    static bool done = false;
    if (!done && fs::exists("Source/qel.ttf")) addfontresource("Source/qel.ttf");
    done = true;
}

// One frame of the solver screen with a full board, as the screens draw it, but with the kit's calls alone: the
// kit's benchmark then measures the kit, and needs neither the screens nor the shipped pictures.
void busyFrame(const Pictures& p, int variant) {
    static const char* texts[10] = {
        "电脑求解数独", "点此求解", "清空所有数字", "返回主菜单",
        "o(*￣▽￣*)解出来了！\n求解时长为0.0123秒", "拖动数字到格子里，或选中格子后输入数字",
        "(￣_￣|||)无解3次！", "Kelvora 1.0.0.68 数独求解器与大闯关游戏",
        "第一行第二行第三行第四行第五行第六行第七", "已经正确完成的次数为12次，继续加油吧朋友",
    };
    cleardevice();
    putimage(0, 0, p.bg, SRCCOPY);
    setcolor(0xFF00FF);
    for (int k = 1; k <= 9; ++k) putimage(k * 80 + 30, 110, p.tiles[k], SRCCOPY);
    setlinestyle(0, 0, 3);
    for (int y = 200; y <= 650; y += 50) line(100, y, 550, y);
    for (int x = 100; x <= 550; x += 50) line(x, 200, x, 650);
    line(100, 198, 100, 651);
    setcolor(0x0000FF);
    setlinestyle(0, 0, 5);
    for (int y = 200; y <= 650; y += 150) line(100, y, 550, y);
    for (int x = 100; x <= 550; x += 150) line(x, 200, x, 650);
    for (int i = 0; i < 10; ++i) {
        setfont(i < 4 ? 44 : 30, 0, i % 3 == 2 ? "楷体" : "方正喵呜体");
        outtextrect(600, 60 + i * 64, 390, 64, texts[i]);
    }
    for (int n = 0; n < 81; ++n) {
        const int row = n / 9, col = n % 9;
        putimage(col * 50 + 102, row * 50 + 202, p.tiles[(n + variant) % 9 + 1], SRCCOPY);
    }
}

// The window, its drawing state and the pictures, made once for the benchmarks that need a display.
const Pictures& openWindow() {
    initgraph(1000, 720, 0);
    setbkcolor(0xFFFFFF);
    useGameFont();
    static Pictures pictures;
    return pictures;
}

bool haveDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

// A real window: upload and present of a frame that differs from the last one shown.
void BM_PresentToWindow(benchmark::State& state) {
    if (!haveDisplay()) {
        state.SkipWithError("no display");
        return;
    }
    const Pictures& pictures = openWindow();
    int variant = 0;
    for (auto _ : state) {
        state.PauseTiming();
        busyFrame(pictures, ++variant);
        state.ResumeTiming();
        kit::presentFrame(false);
    }
}
BENCHMARK(BM_PresentToWindow)->Unit(benchmark::kMicrosecond);

// An idle screen at 80 frames a second for five seconds: the share of one core that the process uses.
void BM_IdleScreenCpu(benchmark::State& state) {
    if (!haveDisplay()) {
        state.SkipWithError("no display");
        return;
    }
    const Pictures& pictures = openWindow();
    for (auto _ : state) {
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < 400; ++frame) {
            delay_fps(80);
            busyFrame(pictures, 0);
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        getrusage(RUSAGE_SELF, &after);
        auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
        const double cpu = seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) -
                           seconds(before.ru_stime);
        state.counters["cpu_percent"] = 100.0 * cpu / wall;
        state.counters["fps"] = 400 / wall;
    }
}
BENCHMARK(BM_IdleScreenCpu)->Iterations(1)->Unit(benchmark::kSecond);

// Last: once headless, the process stays without a window.
void BM_BusyFrameHeadless(benchmark::State& state) {
    headless::enable();
    initgraph(1000, 720, 0);
    setbkcolor(0xFFFFFF);
    setbkmode(TRANSPARENT);
    useGameFont();
    static Pictures pictures;
    busyFrame(pictures, 0);  // the first frame renders and caches the texts
    for (auto _ : state) {
        delay_fps(80);
        busyFrame(pictures, 0);
        benchmark::DoNotOptimize(getpixel(500, 500));
    }
}
BENCHMARK(BM_BusyFrameHeadless)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
