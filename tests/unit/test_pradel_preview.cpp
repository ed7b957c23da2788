// The UI support library's preview renderer and service report: kmpre.bmp
// rendered by image type and tone, hostile or missing files leaving an
// empty record, and the report naming every field.
#include <gtest/gtest.h>

#include <cstring>

#include "imagingfiles.h"
#include "pradel.h"
#include "previewpixels.h"
#include "testsupport.h"

namespace {

// ---- the pixel work, as values

struct CurveCase {
    const char* name;
    PreviewTone tone;
    int level;
    int expected;
};

// Tones list brightness, contrast, highlight, shadow, gamma and invert, as the case names show.
// 100, 100, 255, 0, 100 with no invert is the neutral curve that maps each level to itself, and
// inverting maps 55 to 255 minus 55, which is 200.
const CurveCase kCurveCases[] = {
    {"neutral keeps black", {100, 100, 255, 0, 100, false}, 0, 0},
    {"neutral keeps mid gray", {100, 100, 255, 0, 100, false}, 128, 128},
    {"neutral keeps white", {100, 100, 255, 0, 100, false}, 255, 255},
    {"gamma 0 counts as 100", {100, 100, 255, 0, 0, false}, 77, 77},
    {"invert", {100, 100, 255, 0, 100, true}, 55, 200},
    {"brightness 200 lifts by half the range", {200, 100, 255, 0, 100, false}, 0, 128},
    {"brightness 0 lowers by half the range", {0, 100, 255, 0, 100, false}, 255, 128},
    {"contrast 0 flattens to mid gray", {100, 0, 255, 0, 100, false}, 10, 128},
    {"contrast 150 doubles the slope", {100, 150, 255, 0, 100, false}, 160, 193},
    {"shadow 100 makes 100 black", {100, 100, 255, 100, 100, false}, 100, 0},
    {"highlight 200 makes 200 white", {100, 100, 200, 0, 100, false}, 200, 255},
    {"highlight at or below shadow is no division by zero", {100, 100, 50, 50, 100, false}, 51, 255},
    {"gamma 200 brightens mid gray", {100, 100, 255, 0, 200, false}, 64, 128},
};

TEST(PreviewPixels, ToneCurve)
{
    for (const CurveCase& c : kCurveCases) {
        SCOPED_TRACE(c.name);
        BYTE curve[256];
        // BuildPreviewCurve fills all 256 entries, and each case checks one of them.
        BuildPreviewCurve(c.tone, curve);
        EXPECT_EQ(curve[c.level], c.expected);
    }
}

TEST(PreviewPixels, ImageTypesAndDepths)
{
    const struct {
        BYTE type;
        int bits;
    } cases[] = {{0, 1}, {1, 1}, {2, 8}, {3, 24}, {5, 24}, {4, 24}, {250, 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        EXPECT_EQ(PreviewBitsPerPixel(PreviewKindOf(c.type)), c.bits);
    }
}

TEST(PreviewPixels, Rows)
{
    BYTE identity[256];
    BuildPreviewCurve({100, 100, 255, 0, 100, false}, identity);
    BYTE inverted[256];
    BuildPreviewCurve({100, 100, 255, 0, 100, true}, inverted);

    // Blue, green, red as stored.
    const BYTE bgr[] = {0, 0, 255, 0, 255, 0, 255, 0, 0, 10, 20, 30};
    BYTE gray[4];
    GrayRow(bgr, 4, identity, gray);
    EXPECT_EQ(gray[0], 76);  // red
    EXPECT_EQ(gray[1], 150); // green
    EXPECT_EQ(gray[2], 29);  // blue
    EXPECT_EQ(gray[3], 22);
    BYTE colour[12];
    // CurveRow sends each of the twelve bytes through the curve on its own, so the inverted curve
    // turns every byte into 255 minus itself.
    CurveRow(bgr, 4, inverted, colour);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(colour[i], 255 - bgr[i]);
}

TEST(PreviewPixels, Dither)
{
    const struct {
        const char* name;
        BYTE level;
        int whitePer16; // white pixels in every 4x4 block
    } cases[] = {{"black", 0, 0}, {"white", 255, 16}, {"half", 128, 8}, {"quarter", 64, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BYTE gray[12];
        // All twelve pixels share one level. The first four bits of each of the four rows make one
        // 4x4 dither block, and 128 lights half of it while 64 lights a quarter.
        std::memset(gray, c.level, sizeof gray);
        int white = 0;
        for (size_t row = 0; row < 4; ++row) {
            // Both bytes start as 0xEE so that any bit DitherRow fails to write or clear shows up.
            // Twelve pixels fill the first byte and the high nibble of the second.
            BYTE bits[2] = {0xEE, 0xEE};
            DitherRow(gray, 12, row, bits);
            EXPECT_EQ(bits[1] & 0x0F, 0) << "bits past the width stay clear";
            for (int i = 0; i < 4; ++i)
                white += (bits[0] >> (7 - i)) & 1;
        }
        EXPECT_EQ(white, c.whitePer16);
    }
}

// ---- ShowPreview

class PradelPreview : public SourceTest {
protected:
    void TearDown() override
    {
        ShowPreview(nullptr, nullptr, &image, nullptr, 0); // releases
        SourceTest::TearDown();
    }
    // Writes a 24-bit prescan in which every pixel has the colour rgb, so any pixel read back
    // reflects only the rendering.
    void WritePrescan(int width, int height, uint32_t rgb)
    {
        BmpLayout layout;
        layout.width = width;
        layout.height = height;
        layout.bitsPerPixel = 24;
        layout.pixels = StoredRows(width, height, 24, [rgb](int, int) { return rgb; });
        const std::vector<uint8_t> bytes = BuildBmp(layout);
        files.Write("\\kmpre.bmp", std::string(bytes.begin(), bytes.end()));
    }
    // Holds the rendered bitmap and palette between calls, and TearDown frees whatever a test left
    // in it.
    PreviewImage image{};
};

// These values form the neutral tone curve, so only the image type and invert change the preview.
ScanSettings NeutralSettings(BYTE imageType)
{
    ScanSettings settings{};
    settings.imageType = imageType;
    settings.masterBrightness = 100;
    settings.masterContrast = 100;
    settings.masterHighlight = 255;
    settings.masterShadow = 0;
    settings.masterGammaValue = 100;
    return settings;
}

TEST_F(PradelPreview, RendersEachImageType)
{
    const struct {
        const char* name;
        BYTE type;
        bool invert;
        int bits;
        uint32_t colour; // of the pixel at (1, 0), 0xRRGGBB through the palette
    } cases[] = {
        {"line art of light gray", 0, false, 1, 0xFFFFFF},
        {"halftone of light gray, inverted", 1, true, 1, 0x000000},
        {"gray", 2, false, 8, 0xE0E0E0},
        {"gray, inverted", 2, true, 8, 0x1F1F1F},
        {"colour", 3, false, 24, 0xF0DCC8},
        {"colour, inverted", 3, true, 24, 0x0F2337},
    };
    // From 0xF0DCC8 the gray level is 0.299 times 240 plus 0.587 times 220 plus 0.114 times 200,
    // about 224 or 0xE0, and inverting gives 0x1F. Colour inverts each channel: F0 to 0F, DC to
    // 23, C8 to 37.
    WritePrescan(10, 7, 0xF0DCC8);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScanSettings settings = NeutralSettings(c.type);
        settings.invertImage = c.invert;
        EXPECT_EQ(ShowPreview(nullptr, nullptr, &image, &settings, 0), 1);
        // Every case renders into the same record, so each check sees only the latest call's
        // bitmap.
        ASSERT_TRUE(BitmapPresent(&image.bitmap));
        EXPECT_EQ(image.bitmap.width, 10);
        EXPECT_EQ(image.bitmap.height, 7);
        EXPECT_EQ(image.bitmap.bitsPerPixel, c.bits);
        // The pixel is read only between L_BeginAccess and L_EndAccess.
        ASSERT_EQ(L_BeginAccess(&image.bitmap), kImagingSuccess);
        EXPECT_EQ(PixelColour(image.bitmap, 1, 0), c.colour);
        L_EndAccess(&image.bitmap);
    }
}

TEST_F(PradelPreview, NoFileOrAHostileFileLeavesTheRecordEmpty)
{
    ScanSettings settings = NeutralSettings(3);
    WritePrescan(4, 4, 0x808080);
    ASSERT_EQ(ShowPreview(nullptr, nullptr, &image, &settings, 0), 1);
    ASSERT_TRUE(BitmapPresent(&image.bitmap));

    // The earlier picture is released, not kept, when nothing new is shown.
    files.Remove("\\kmpre.bmp");
    EXPECT_EQ(ShowPreview(nullptr, nullptr, &image, &settings, 0), 0);
    EXPECT_FALSE(image.bitmap.allocated);
    EXPECT_EQ(image.palette, nullptr);

    BmpLayout layout;
    layout.width = 64;
    layout.height = 64;
    layout.pixels = StoredRows(64, 64, 24, [](int, int) { return 0u; });
    std::vector<uint8_t> bytes = BuildBmp(layout);
    // Each damaged file must fail and leave no bitmap. "Headers only" keeps the first 54 bytes,
    // the BMP file and info headers, with no pixel data.
    const std::vector<std::pair<const char*, std::string>> hostile = {
        {"empty", ""},
        {"not a bitmap", "hello, world"},
        {"truncated", std::string(bytes.begin(), bytes.begin() + bytes.size() / 2)},
        {"headers only", std::string(bytes.begin(), bytes.begin() + 54)},
    };
    for (const auto& [name, content] : hostile) {
        SCOPED_TRACE(name);
        files.Write("\\kmpre.bmp", content);
        EXPECT_EQ(ShowPreview(nullptr, nullptr, &image, &settings, 0), 0);
        EXPECT_FALSE(image.bitmap.allocated);
    }
}

TEST_F(PradelPreview, NullArgumentsDoNothing)
{
    WritePrescan(4, 4, 0x808080);
    ScanSettings settings = NeutralSettings(2);
    // A null record or null settings returns 0 and allocates nothing.
    EXPECT_EQ(ShowPreview(nullptr, nullptr, nullptr, &settings, 2), 0);
    EXPECT_EQ(ShowPreview(nullptr, nullptr, &image, nullptr, 2), 0);
    EXPECT_FALSE(image.bitmap.allocated);
}

TEST_F(PradelPreview, ModeTwoInvalidatesThePane)
{
    WritePrescan(4, 4, 0x808080);
    ScanSettings settings = NeutralSettings(2);
    HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    RECT pane{20, 30, 60, 90};
    RECT update;
    for (int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        // Clearing the update region first means GetUpdateRect reports only what ShowPreview
        // invalidated: nothing for mode 0, and exactly the pane for mode 2.
        ValidateRect(window, nullptr);
        ShowPreview(window, &pane, &image, &settings, mode);
        const BOOL dirty = GetUpdateRect(window, &update, FALSE);
        EXPECT_EQ(dirty != FALSE, mode == 2);
        if (mode == 2) {
            EXPECT_TRUE(EqualRect(&update, &pane));
        }
    }
    DestroyWindow(window);
}

// ---- SaveReportFileEx

TEST_F(PradelPreview, ReportNamesEverySettingAndAbility)
{
    ScanSettings settings = NeutralSettings(3);
    settings.resolution = 321;
    // The name fills the field with no terminator, and the report must stop at the field's size,
    // after "that ".
    std::memcpy(settings.modelName, "KM530C with a name that fills it", sizeof settings.modelName);
    ScannerAbility ability{};
    std::strcpy(ability.modelName, "KM530C");
    ability.opticalResolution = 600;
    // 0x00300109 is 3145728 plus 265, so the report shows 3145993 with the hex beside it.
    ability.optionFlags = 0x00300109;
    char buffer[200];
    // Filling the buffer with 'x' shows where the copied path stops: the byte at kReportPathSize
    // must stay untouched.
    std::memset(buffer, 'x', sizeof buffer);
    ASSERT_EQ(SaveReportFileEx(nullptr, nullptr, &settings, &ability, buffer), 1);
    EXPECT_EQ(std::string(buffer), WindowsFile("\\kmreport.txt"));
    EXPECT_EQ(buffer[kReportPathSize], 'x') << "the path is copied into 128 bytes at most";
    const std::string report = ReadWholeFile(WindowsFile("\\kmreport.txt"));
    files.Remove("\\kmreport.txt");
    for (const char* line : {"resolution              321\r\n", "opticalResolution       600\r\n",
                             "optionFlags             3145993 (0x00300109)\r\n",
                             "modelName               \"KM530C with a name that \"\r\n",
                             "modelName               \"KM530C\"\r\n"})
        EXPECT_NE(report.find(line), std::string::npos) << line;
    // Each field name must start a line and be followed by a space, so a name that only appears
    // inside another line does not count.
    for (const char* field : {"scanPage", "masterGammaValue", "blueGammaValue", "tet", "bitsPerPixel",
                              "halftoneCodes", "scannerType", "diffusionWidthAlign", "spareD"})
        EXPECT_NE(report.find(std::string("\r\n") + field + " "), std::string::npos) << field;
}

TEST_F(PradelPreview, ReportWithoutRecordsStillWritten)
{
    char buffer[kReportPathSize];
    // With both records null the report is still written and says "(not given)". With a null
    // buffer as well, the file is still created.
    ASSERT_EQ(SaveReportFileEx(nullptr, nullptr, nullptr, nullptr, buffer), 1);
    EXPECT_NE(ReadWholeFile(buffer).find("(not given)"), std::string::npos);
    files.Remove("\\kmreport.txt");
    EXPECT_EQ(SaveReportFileEx(nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_TRUE(files.Exists("\\kmreport.txt"));
    files.Remove("\\kmreport.txt");
}

} // namespace
