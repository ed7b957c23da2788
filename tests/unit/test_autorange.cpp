// Auto Range: the histogram's region from the scan area and the prescan's
// place in the pane, the luminance counted over rows of bytes, the highlight
// and shadow thresholds, and when a refresh measures and re-renders.
#include <gtest/gtest.h>

#include <cstring>

#include "preview/autorange.h"
#include "preview/refresh.h"
#include "previewimages.h"

namespace {

// The bed in a 363 x 500 pane; a prescan of the whole bed at 30 dpi.
constexpr RECT kPane = {400, 50, 763, 550};
// kW and kH are the prescan's size in pixels: the 2550 by 3508 bed at one tenth, which is 255 by
// 351.
constexpr int kW = 255, kH = 351;

// Every bed has the same prescan size, highlights of 200 and shadows of 20, so a test can tell
// whether Auto Range rewrote the levels or left them.
ScanSettings Bed(int x, int y, int cx, int cy)
{
    ScanSettings s = {};
    s.prescanWidth = 2550;
    s.prescanLength = 3508;
    s.x = WORD(x);
    s.y = WORD(y);
    s.cx = WORD(cx);
    s.cy = WORD(cy);
    s.imageType = 2;
    s.masterHighlight = s.redHighlight = s.greenHighlight = s.blueHighlight = 200;
    s.masterShadow = s.redShadow = s.greenShadow = s.blueShadow = 20;
    return s;
}

void ExpectLevels(const ScanSettings& s, int highlight, int shadow)
{
    EXPECT_EQ(s.masterHighlight, highlight);
    EXPECT_EQ(s.redHighlight, highlight);
    EXPECT_EQ(s.greenHighlight, highlight);
    EXPECT_EQ(s.blueHighlight, highlight);
    EXPECT_EQ(s.masterShadow, shadow);
    EXPECT_EQ(s.redShadow, shadow);
    EXPECT_EQ(s.greenShadow, shadow);
    EXPECT_EQ(s.blueShadow, shadow);
}

TEST(AutoRange, SelectionInsideThePrescan)
{
    const RECT image = {400, 100, 763, 300};
    struct Case {
        const char* name;
        RECT selection, image;
        bool inside;
    };
    // Zero-width and zero-height selections count as inside wherever they lie, and an empty
    // prescan rectangle makes nothing inside.
    const Case cases[] = {
        {"inside", {450, 150, 500, 200}, image, true},
        {"the same rectangle", image, image, true},
        {"reaching below the range", {450, 150, 500, 301}, image, false},
        {"above the range", {450, 60, 500, 120}, image, false},
        {"zero width counts as inside", {450, 400, 450, 500}, image, true},
        {"zero height counts as inside", {450, 20, 500, 20}, image, true},
        {"no prescan painted", {450, 150, 500, 200}, {0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SelectionInsideImage(c.selection, c.image), c.inside);
    }
}

TEST(AutoRange, RegionFromTheScanArea)
{
    struct Case {
        const char* name;
        ScanSettings settings;
        RECT image;
        int height;
        int c0, c1, r0, r1;
        long long n;
    };
    // The bounds are inclusive: pixelCount is (c1 - c0 + 1) * (r1 - r0 + 1). For example, columns
    // 30 to 90 and rows 200 to 290 give 61 * 91.
    const Case cases[] = {
        {"the whole bed", Bed(0, 0, 2550, 3508), kPane, kH, 0, 255, 0, 351, 352LL * 256},
        {"1 x 2 inches at 2 x 3 inches", Bed(300, 600, 600, 900), kPane, kH, 30, 90, 200, 290, 91LL * 61},
        {"zero width", Bed(300, 600, 0, 900), kPane, kH, 30, 30, 200, 290, 91},
        {"beyond the right edge is cut", Bed(2400, 0, 600, 3508), kPane, kH, 240, 255, 0, 351, 352LL * 16},
        // A prescan of the range 350 to 1753 units: the rows are mapped
        // through the pane (the formulas of the original, not proportions).
        {"a prescan of part of the bed", Bed(0, 700, 2550, 700), RECT{400, 100, 763, 300}, 140, 0, 255, 35, 105,
         71LL * 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HistogramRegion r = AutoRangeRegion(c.settings, kPane, c.image, kW, c.height);
        EXPECT_TRUE(r.valid);
        EXPECT_EQ(r.c0, c.c0);
        EXPECT_EQ(r.c1, c.c1);
        EXPECT_EQ(r.r0, c.r0);
        EXPECT_EQ(r.r1, c.r1);
        EXPECT_EQ(r.pixelCount, c.n);
    }
    // Nothing to scale by: no region rather than a division by zero.
    EXPECT_FALSE(AutoRangeRegion(Bed(0, 0, 10, 10), kPane, RECT{400, 100, 763, 100}, kW, kH).valid);
    EXPECT_FALSE(AutoRangeRegion(Bed(0, 0, 10, 10), RECT{400, 50, 763, 50}, kPane, kW, kH).valid);
    ScanSettings noBed = Bed(0, 0, 10, 10);
    noBed.prescanWidth = 0;
    EXPECT_FALSE(AutoRangeRegion(noBed, kPane, kPane, kW, kH).valid);
}

TEST(AutoRange, HistogramCountsTheRegionRowsFromTheBottom)
{
    for (int bpp : {8, 24}) {
        SCOPED_TRACE(bpp);
        // Both depths use the same region, so the 8-bit and 24-bit paths must agree.
        TestImage image(kW, kH, bpp);
        // Rows 200 to 289 from the bottom are rows 61 to 150 from the top.
        image.Fill(30, 61, 90, 151, 0);
        const HistogramRegion region = AutoRangeRegion(Bed(300, 600, 600, 900), kPane, kPane, kW, kH);
        uint32_t histogram[256];
        // Filling every bin with 0xAB makes the test fail unless LuminanceHistogram clears the
        // array itself.
        std::memset(histogram, 0xAB, sizeof histogram);
        ASSERT_TRUE(LuminanceHistogram(image.Rows(), region, histogram));
        // The black block is 90 rows by 60 columns, which is 5400 pixels. Bin 255 at zero shows
        // that no white pixel around the block was counted.
        EXPECT_EQ(histogram[0], 90u * 60u);
        EXPECT_EQ(histogram[255], 0u);
    }
}

uint32_t FormulaBin(int r, int g, int b)
{
    // Adds 0.5 and truncates to round: 255, 0, 0 gives 76.245 + 0.5, which truncates to 76.
    return uint32_t(0.299 * r + 0.587 * g + 0.114 * b + 0.5);
}

TEST(AutoRange, LuminanceIsTheRoundedFormulaEvenAtItsBoundaries)
{
    struct Case {
        int r, g, b;
        int bin;
    };
    // Sums that land exactly on .5: the formula in floating point decides.
    const Case cases[] = {{0, 36, 12, 22}, {0, 80, 110, 59}, {255, 255, 255, 255}, {0, 0, 0, 0},
                          {255, 0, 0, 76}, {0, 255, 0, 150}, {0, 0, 255, 29}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
        TestImage image(1, 1, 24);
        image.Set(0, 0, BYTE(c.b), BYTE(c.g), BYTE(c.r));
        uint32_t histogram[256];
        ASSERT_TRUE(LuminanceHistogram(image.Rows(), HistogramRegion{0, 1, 0, 1, 4, true}, histogram));
        EXPECT_EQ(FormulaBin(c.r, c.g, c.b), uint32_t(c.bin));
        EXPECT_EQ(histogram[c.bin], 1u);
    }
    // Every colour whose weighted sum ends on a boundary, and a spread of
    // others, in one image: the same histogram as the formula's.
    std::vector<int> colours;
    for (int r = 0; r < 256; ++r)
        for (int g = 0; g < 256; ++g)
            for (int b = 0; b < 256; ++b)
                if ((299 * r + 587 * g + 114 * b + 500) % 1000 == 0 || (r * 7 + g * 13 + b) % 97 == 0)
                    colours.push_back(r << 16 | g << 8 | b);
    const int width = 1000;
    // Rounds up to whole rows of 1000 pixels so every colour has a place.
    const int height = int(colours.size() + width - 1) / width;
    TestImage image(width, height, 24, 0);
    uint32_t expected[256] = {};
    for (size_t i = 0; i < colours.size(); ++i) {
        const int r = colours[i] >> 16, g = (colours[i] >> 8) & 255, b = colours[i] & 255;
        image.Set(int(i % width), int(i / width), BYTE(b), BYTE(g), BYTE(r));
        ++expected[FormulaBin(r, g, b)];
    }
    // The image starts filled with 0, so the unused pixels of the last row are black and all land
    // in bin 0.
    expected[0] += uint32_t(size_t(width) * height - colours.size()); // black padding pixels
    uint32_t histogram[256];
    ASSERT_TRUE(LuminanceHistogram(image.Rows(), HistogramRegion{0, width, 0, height, 1, true}, histogram));
    for (int v = 0; v < 256; ++v)
        EXPECT_EQ(histogram[v], expected[v]) << "bin " << v;
}

TEST(AutoRange, EveryColourCountsInTheFormulasBin)
{
    // All sixteen million colours, a red at a time: blue across, green down.
    TestImage image(256, 256, 24);
    // The 256 by 256 image is overwritten for each red, so 256 histograms cover all 2^24 colours.
    // ASSERT stops at the first wrong bin rather than reporting millions of failures.
    for (int red = 0; red < 256; ++red) {
        uint32_t expected[256] = {};
        for (int g = 0; g < 256; ++g)
            for (int b = 0; b < 256; ++b) {
                image.Set(b, g, BYTE(b), BYTE(g), BYTE(red));
                ++expected[FormulaBin(red, g, b)];
            }
        uint32_t histogram[256];
        ASSERT_TRUE(LuminanceHistogram(image.Rows(), HistogramRegion{0, 256, 0, 256, 1, true}, histogram));
        for (int v = 0; v < 256; ++v)
            ASSERT_EQ(histogram[v], expected[v]) << "red " << red << ", bin " << v;
    }
}

TEST(AutoRange, RunsOfLikePixelsCountLikeSinglePixels)
{
    // Rows of alike pixels where one pixel of a run of sixteen differs, at
    // every place in the run, and rows ending in part of a run.
    for (int bpp : {8, 24}) {
        SCOPED_TRACE(bpp);
        TestImage image(83, 40, bpp);
        uint32_t expected[256] = {};
        for (int r = 0; r < image.height; ++r)
            for (int x = 0; x < image.width; ++x) {
                // The differing pixel sits where x % 16 equals r % 16, so rows 0 to 31 put it at
                // each of the sixteen places in a run. With 83 columns, each row ends in three
                // pixels of a sixth run.
                const bool odd = x % 16 == r % 16 && r < 32;
                const BYTE b = odd ? 10 : BYTE(200 - r), g = odd ? 20 : BYTE(100 + r), red = odd ? 30 : 90;
                image.Set(x, r, b, g, red);
                // For 8 bits Set stores only g, so g is the expected bin.
                ++expected[bpp == 8 ? g : FormulaBin(red, g, b)];
            }
        uint32_t histogram[256];
        ASSERT_TRUE(
            LuminanceHistogram(image.Rows(), HistogramRegion{0, image.width, 0, image.height, 1, true}, histogram));
        for (int v = 0; v < 256; ++v)
            EXPECT_EQ(histogram[v], expected[v]) << "bin " << v;
    }
}

TEST(AutoRange, LevelsFromTheHistogram)
{
    struct Bin {
        int value;
        uint32_t count;
    };
    struct Case {
        const char* name;
        long long n;
        std::vector<Bin> bins;
        int highlight, shadow;
    };
    // The cases expect the highlight to be the first bin, scanning down from 255 to 151, where the
    // running count reaches 0.4 % of n (at least 1). They expect the shadow the same way, scanning
    // up from 0 to 49. Without a hit the values stay 150 and 50. With n = 1000 the threshold is 4,
    // so 3 pixels at 10 plus 1 at 20 give a shadow of 20.
    const Case cases[] = {
        {"all white", 90112, {{255, 90112}}, 255, 50},
        {"values between 60 and 140", 1000, {{60, 500}, {140, 500}}, 150, 50},
        {"nothing counted", 91, {}, 150, 50},
        {"0.4 % reached at 20 from below", 1000, {{10, 3}, {20, 1}, {100, 996}}, 150, 20},
        {"0.4 % reached at 10", 1000, {{10, 4}, {100, 996}}, 150, 10},
        {"0.4 % reached at 200 from above", 1000, {{240, 3}, {200, 1}}, 200, 50},
        {"bin 151 is the last one added", 1000, {{151, 4}}, 151, 50},
        {"bin 150 is never added", 1000, {{150, 1000}}, 150, 50},
        {"bin 49 is the last one added", 1000, {{49, 4}}, 150, 49},
        {"bin 50 is never added", 1000, {{50, 1000}}, 150, 50},
        {"a threshold below 1 is 1", 200, {{0, 1}, {255, 1}}, 255, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t histogram[256] = {};
        for (const Bin& b : c.bins)
            histogram[b.value] = b.count;
        const ToneLevels levels = LevelsFromHistogram(histogram, c.n);
        EXPECT_EQ(levels.highlight, c.highlight);
        EXPECT_EQ(levels.shadow, c.shadow);
    }
}

TEST(AutoRange, FromThePrescan)
{
    struct Case {
        const char* name;
        int bpp;
        void (*paint)(TestImage&);
        ScanSettings settings;
        RECT image;
        bool measured;
        int highlight, shadow;
    };
    // Cases that are not measured must leave Bed's 200 and 20 untouched.
    const Case cases[] = {
        {"an all-white 8-bit area", 8, [](TestImage&) {}, Bed(0, 0, 2550, 3508), kPane, true, 255, 50},
        {"values between 60 and 140", 8,
         [](TestImage& i) {
             // Row r gets 60 + r % 81, so the rows cycle through 60 to 140 and neither threshold
             // is reached, leaving 150 and 50.
             for (int r = 0; r < i.height; ++r)
                 i.Fill(0, r, i.width, r + 1, BYTE(60 + r % 81));
         },
         Bed(0, 0, 2550, 3508), kPane, true, 150, 50},
        {"a zero-width area inside the range", 8, [](TestImage& i) { i.Fill(0, 0, i.width, i.height, 0); },
         Bed(300, 600, 0, 900), kPane, true, 150, 50},
        {"a dark document on white, 24 bits", 24, [](TestImage& i) { i.Document(40, 40, 200, 300, 3, 0, 128); },
         Bed(0, 0, 2550, 3508), kPane, true, 255, 0},
        {"line art prescan: another depth", 1, [](TestImage&) {}, Bed(0, 0, 2550, 3508), kPane, false, 200, 20},
        {"no prescan painted", 8, [](TestImage&) {}, Bed(0, 0, 2550, 3508), RECT{400, 100, 763, 100}, false, 200,
         20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestImage image(kW, kH, c.bpp);
        c.paint(image);
        ScanSettings s = c.settings;
        // The return value says whether the prescan was measured, and the levels are checked in s
        // afterwards.
        EXPECT_EQ(AutoRangeFromImage(image.Rows(), s, kPane, c.image), c.measured);
        ExpectLevels(s, c.highlight, c.shadow);
    }
    ScanSettings s = Bed(0, 0, 10, 10);
    // kNeutralLevels sets every highlight to 255 and every shadow to 0.
    ApplyToneLevels(s, kNeutralLevels); // an area below the range
    ExpectLevels(s, 255, 0);
}

TEST(PreviewRefresh, AutoRangeOnlyForGrayAndColourAfterAChange)
{
    struct Case {
        const char* name;
        int imageType;
        DWORD colorMagician;
        bool on, changed, runs;
    };
    // Auto Range runs only for gray (2) and colour (3), with colorMagician off, the switch on and
    // a change seen.
    const Case cases[] = {
        {"line art", 0, 0, true, true, false},   {"halftone", 1, 0, true, true, false},
        {"gray", 2, 0, true, true, true},        {"colour", 3, 0, true, true, true},
        {"colour matching", 3, 1, true, true, false}, {"switched off", 2, 0, false, true, false},
        {"nothing changed", 2, 0, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScanSettings s = Bed(0, 0, 10, 10);
        s.imageType = BYTE(c.imageType);
        s.colorMagician = c.colorMagician;
        EXPECT_EQ(RefreshRunsAutoRange(s, c.on, c.changed), c.runs);
    }
}

TEST(PreviewRefresh, RendersOnlyWhenAWatchedSettingChanged)
{
    PreviewSnapshot snapshot = {};
    ScanSettings s = {};
    // A zero snapshot compared with zero settings sees no change.
    EXPECT_FALSE(UpdatePreviewSnapshot(snapshot, s)); // all nine zero, as at load
    s = Bed(0, 0, 10, 10);
    EXPECT_TRUE(UpdatePreviewSnapshot(snapshot, s));
    EXPECT_FALSE(UpdatePreviewSnapshot(snapshot, s)); // a second refresh does nothing
    s.x = 100;
    s.resolution = 600;
    // x and resolution are outside the watched fields, so a move and a new resolution do not
    // re-render.
    EXPECT_FALSE(UpdatePreviewSnapshot(snapshot, s)); // not watched
    struct Case {
        const char* name;
        void (*change)(ScanSettings&);
    };
    const Case cases[] = {
        {"image type", [](ScanSettings& t) { t.imageType = 3; }},
        {"brightness", [](ScanSettings& t) { t.masterBrightness = 120; }},
        {"contrast", [](ScanSettings& t) { t.masterContrast = 80; }},
        {"highlight", [](ScanSettings& t) { t.masterHighlight = 250; }},
        {"shadow", [](ScanSettings& t) { t.masterShadow = 5; }},
        {"gamma", [](ScanSettings& t) { t.masterGammaValue = 140; }},
        {"halftone", [](ScanSettings& t) { t.halftone = 2; }},
        {"invert", [](ScanSettings& t) { t.invertImage = 1; }},
        {"colour matching", [](ScanSettings& t) { t.colorMagician = 1; }},
    };
    // The changes accumulate on s. Each call after a change reports true and the repeat reports
    // false, showing that the snapshot stored the new value.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(s);
        EXPECT_TRUE(UpdatePreviewSnapshot(snapshot, s));
        EXPECT_FALSE(UpdatePreviewSnapshot(snapshot, s));
    }
}

} // namespace
