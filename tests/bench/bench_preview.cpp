// Speed of the preview's image analysis: Auto Size and Auto Range on a
// synthetic full-bed 24-bit prescan (2550 x 3508, a white bed with a
// dark-framed document) next to one plain read pass over the same bytes,
// timed in the same run. Not a test: it prints figures.
//
//   tools/wine-run.sh build/x86_64/wineprefix build/x86_64/bin/bench_preview.exe
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "preview/autorange.h"
#include "preview/autosize.h"

namespace {

constexpr int kRuns = 15;
constexpr int kWidth = 2550, kHeight = 3508;
constexpr RECT kPane = {400, 50, 763, 550};

double Now()
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return double(counter.QuadPart) / double(frequency.QuadPart);
}

// The best of kRuns, in milliseconds.
template <typename Run> double Best(Run run)
{
    double best = 1e30;
    for (int i = 0; i < kRuns; ++i) {
        const double start = Now();
        run();
        best = std::min(best, (Now() - start) * 1000);
    }
    return best;
}

struct Prescan {
    int bytesPerLine = (kWidth * 3 + 3) & ~3;
    std::vector<BYTE> data = std::vector<BYTE>(size_t(bytesPerLine) * kHeight, 255);

    BYTE* Row(int r) { return data.data() + size_t(kHeight - 1 - r) * bytesPerLine; }
    void Fill(int x0, int r0, int x1, int r1, BYTE b, BYTE g, BYTE red)
    {
        for (int r = r0; r < r1; ++r) {
            BYTE* p = Row(r) + 3 * x0;
            for (int x = x0; x < x1; ++x, p += 3) {
                p[0] = b;
                p[1] = g;
                p[2] = red;
            }
        }
    }
    ImageRows Rows() const { return BottomUpRows(data.data(), bytesPerLine, kWidth, kHeight, 24); }
};

// A letter page with a dark frame and lines of "text" on a white bed, as
// the virtual scanner draws it; `noise` adds a sensor's grain (every byte of
// the bed and the page 0 to 5 lower), which no run of alike pixels survives.
Prescan MakePrescan(bool noise)
{
    Prescan p;
    p.Fill(150, 120, 2350, 3420, 30, 30, 30);
    p.Fill(158, 128, 2342, 3412, 235, 240, 238);
    for (int line = 300; line < 3300; line += 60)
        for (int word = 300; word < 2200; word += 180)
            p.Fill(word, line, word + 140, line + 24, 40, 40, 40);
    if (noise) {
        unsigned seed = 1;
        for (BYTE& v : p.data) {
            seed = seed * 1103515245u + 12345u;
            v = BYTE(std::max(0, v - int((seed >> 16) % 6)));
        }
    }
    return p;
}

// The plain read pass: every byte of every row once.
unsigned ReadPass(const Prescan& p)
{
    unsigned sum = 0;
    for (int r = 0; r < kHeight; ++r) {
        const BYTE* row = p.data.data() + size_t(r) * p.bytesPerLine;
        for (int i = 0; i < kWidth * 3; ++i)
            sum += row[i];
    }
    return sum;
}

void Run(const char* title, bool noise)
{
    const Prescan prescan = MakePrescan(noise);
    const ImageRows rows = prescan.Rows();
    ScanSettings settings = {};
    settings.prescanWidth = kWidth;
    settings.prescanLength = kHeight;
    settings.scanMethod = 2;

    volatile unsigned sink = 0;
    const double read = Best([&] { sink = sink + ReadPass(prescan); });

    AutoSizeArea area = {};
    const double autoSize = Best([&] { area = AutoSizeFromImage(rows, settings, kPane, kPane); });

    ScanSettings whole = settings;
    whole.cx = kWidth;
    whole.cy = kHeight;
    const double rangeWhole = Best([&] { AutoRangeFromImage(rows, whole, kPane, kPane); });

    ScanSettings framed = settings;
    framed.x = area.x;
    framed.y = area.y;
    framed.cx = area.cx;
    framed.cy = area.cy;
    const double rangeFramed = Best([&] { AutoRangeFromImage(rows, framed, kPane, kPane); });

    std::printf("%s: %d x %d, 24 bits, %.1f MB; best of %d runs\n", title, kWidth, kHeight,
                prescan.data.size() / 1048576.0, kRuns);
    std::printf("  %-32s %8.2f ms\n", "plain read pass", read);
    std::printf("  %-32s %8.2f ms  %5.2fx  area %u, %u, %u x %u\n", "Auto Size", autoSize, autoSize / read, area.x,
                area.y, area.cx, area.cy);
    std::printf("  %-32s %8.2f ms  %5.2fx  levels %u, %u\n", "Auto Range, the whole bed", rangeWhole,
                rangeWhole / read, whole.masterHighlight, whole.masterShadow);
    std::printf("  %-32s %8.2f ms  %5.2fx  levels %u, %u\n", "Auto Range, the Auto Size area", rangeFramed,
                rangeFramed / read, framed.masterHighlight, framed.masterShadow);
}

} // namespace

int main()
{
    Run("white bed, dark-framed page", false);
    Run("the same with sensor grain", true);
    return 0;
}
