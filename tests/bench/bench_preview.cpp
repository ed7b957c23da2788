// Speed of the preview's image analysis: Auto Size and Auto Range on a
// synthetic full-bed 24-bit prescan (2550 x 3508, a white bed with a
// dark-framed document) next to one plain read pass over the same bytes,
// timed in the same run. Not a test: it prints figures. The last line is
// the floor of any exact histogram: counting one byte a pixel, already
// worked out, into 256 bins; where no pixels are alike (sensor grain) Auto
// Range cannot be faster than that.
//
//   tools/wine-run.sh build/x86_64/wineprefix build/x86_64/bin/bench_preview.exe
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "benchtiming.h"
#include "preview/autorange.h"
#include "preview/autosize.h"

namespace {

constexpr int kRuns = 31;
constexpr int kWidth = 2550, kHeight = 3508;
constexpr RECT kPane = {400, 50, 763, 550};

// Each measured piece of work, timed once per round right after the read
// pass, so that both meet the same load on a shared machine.
struct Timed {
    const char* title;
    std::vector<double> ms, ratios;
};

double Time(const std::function<void()>& run)
{
    const double start = Now();
    run();
    return (Now() - start) * 1000;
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

// The least any exact luminance histogram costs: one counter increment a
// pixel, here on bytes already worked out, four sets of counters.
unsigned CountBytes(const std::vector<BYTE>& plane)
{
    static uint32_t counts[4][256];
    std::memset(counts, 0, sizeof counts);
    const size_t n = plane.size() & ~size_t(3);
    for (size_t i = 0; i < n; i += 4) {
        ++counts[0][plane[i]];
        ++counts[1][plane[i + 1]];
        ++counts[2][plane[i + 2]];
        ++counts[3][plane[i + 3]];
    }
    return counts[0][255] + counts[1][0];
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
    AutoSizeArea area = AutoSizeFromImage(rows, settings, kPane, kPane);
    ScanSettings whole = settings;
    whole.cx = kWidth;
    whole.cy = kHeight;
    ScanSettings framed = settings;
    framed.x = area.x;
    framed.y = area.y;
    framed.cx = area.cx;
    framed.cy = area.cy;

    Timed read = {"plain read pass", {}, {}};
    // The whole bed's luminance, one byte a pixel, for the counting floor.
    std::vector<BYTE> luminance(size_t(kWidth) * kHeight);
    for (int r = 0, i = 0; r < kHeight; ++r)
        for (int x = 0; x < kWidth; ++x, ++i) {
            const BYTE* p = prescan.data.data() + size_t(r) * prescan.bytesPerLine + 3 * x;
            luminance[size_t(i)] = BYTE(0.299 * p[2] + 0.587 * p[1] + 0.114 * p[0] + 0.5);
        }

    Timed timed[] = {{"Auto Size", {}, {}},
                     {"Auto Range, the whole bed", {}, {}},
                     {"Auto Range, the Auto Size area", {}, {}},
                     {"(counting a byte a pixel)", {}, {}}};
    const std::function<void()> runs[] = {
        [&] { area = AutoSizeFromImage(rows, settings, kPane, kPane); },
        [&] { AutoRangeFromImage(rows, whole, kPane, kPane); },
        [&] { AutoRangeFromImage(rows, framed, kPane, kPane); },
        [&] { sink = sink + CountBytes(luminance); }};
    for (int round = 0; round < kRuns; ++round) {
        for (int i = 0; i < 4; ++i) {
            const double base = Time([&] { sink = sink + ReadPass(prescan); });
            read.ms.push_back(base);
            timed[i].ms.push_back(Time(runs[i]));
            timed[i].ratios.push_back(timed[i].ms.back() / base);
        }
    }

    std::printf("%s: %d x %d, 24 bits, %.1f MB; %d rounds, each piece timed right after a read pass\n", title,
                kWidth, kHeight, prescan.data.size() / 1048576.0, kRuns);
    std::printf("  %-32s %8s %8s %8s\n", "", "best ms", "median", "median ratio");
    std::printf("  %-32s %8.2f %8.2f\n", read.title, *std::min_element(read.ms.begin(), read.ms.end()),
                Median(read.ms));
    for (const Timed& t : timed)
        std::printf("  %-32s %8.2f %8.2f %8.2fx\n", t.title, *std::min_element(t.ms.begin(), t.ms.end()),
                    Median(t.ms), Median(t.ratios));
    std::printf("  Auto Size area %u, %u, %u x %u; levels %u, %u (whole bed) and %u, %u (area)\n", area.x, area.y,
                area.cx, area.cy, whole.masterHighlight, whole.masterShadow, framed.masterHighlight,
                framed.masterShadow);
}

} // namespace

int main()
{
    Run("white bed, dark-framed page", false);
    Run("the same with sensor grain", true);
    return 0;
}
