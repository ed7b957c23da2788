// The scan job: sizes, resolutions and modes from settings and scanner, the
// model tables, threshold presets, and the same job from every derivation.
#include "transferdoubles.h"

#include "scanjob.h"

using namespace doubles;

namespace {

// Drives DeriveScanJob and SelectPixelMultiple through table-driven and single-scenario cases,
// then checks the request, parameter and job records they write. The fixture holds one request s,
// one scanner ability a and the two output records p and j. Derive passes all four, together with
// a transfer mechanism, a product name and a ui flag, so each test edits s and a, derives, and
// reads back s, p and j. Loops reset the records before every case, because a derivation rewrites
// the request it is given and the outputs keep whatever an earlier case left. Tests that call
// DeriveJob use the inherited settings, jobSettings, scanParameters and jobInfo instead, to show
// that repeated derivations of one request agree.
class ScanJobTest : public TransferTest {
protected:
    // Starts as the plain request, which the first size row relies on being gray at 100 dpi over a
    // 300 by 300 area. The area unit is 1/300 inch, so that area is 100 pixels by 100 lines.
    ScanSettings s = PlainRequest();
    // Starts as the plain scanner; cases lower its maxima or change its model name, flags and
    // width alignments to steer the derivation.
    ScannerAbility a = PlainScanner();
    // Zeroed outputs; a failed derivation is expected to zero its sizes rather than keep an
    // earlier job's, as the last test checks.
    ScanParameters p{};
    // Receives the scan and output sizes, line bytes, halftone code, inversion and functions of
    // the derived job.
    JobInfo j{};
    // By default this passes a memory transfer, an empty product name and no dialog. DeriveScanJob
    // takes product, ui and mechanism in a different order from this helper's parameters.
    int Derive(int mechanism = TWSX_MEMORY, const char* product = "", int ui = 0)
    {
        return DeriveScanJob(&s, &p, &j, &a, product, ui, mechanism);
    }
};

// One row of the size table: a setup that edits the plain request and scanner, the expected return
// code, and the values expected in the job, the parameters and the request's bits per pixel.
struct SizeCase {
    const char* name;
    // Captureless lambdas convert to this plain function pointer, which lets the table be a
    // constant array.
    void (*setup)(ScanSettings&, ScannerAbility&);
    int result;
    // Scan values are what the scanner reads and output values what the application receives; they
    // differ whenever the scan resolution is capped or raised.
    DWORD scanPixels, outputPixels, scanLines, outputLines;
    WORD xResolution, yResolution;
    BYTE scanMode, passBits, bitsPerPixel;
    DWORD outputBytesPerLine;
};

// Each row is derived from a fresh plain request and scanner. In the capping rows the output stays
// at the requested resolution while the scanner reads at its maxima: 1200 requested with maxima of
// 600 gives 600 scan pixels and 1200 output pixels for one inch.
const SizeCase kSizeCases[] = {
    {.name = "gray 1 inch at 100 dpi within maxima 600",
     .setup = [](ScanSettings&, ScannerAbility& a) { a.maxXResolution = a.maxYResolution = 600; },
     .result = kResultOk,
     .scanPixels = 100, .outputPixels = 100, .scanLines = 100, .outputLines = 100,
     .xResolution = 100, .yResolution = 100,
     .scanMode = 2, .passBits = 8, .bitsPerPixel = 8, .outputBytesPerLine = 100},
    {.name = "gray 1 inch at 1200 dpi above maxima 600",
     .setup = [](ScanSettings& s, ScannerAbility& a) {
         // 1200 dpi over one inch asks for 1200 pixels. The scanner scans 600, and the output
         // stays 1200 at 8 bits, which is 1200 bytes a line.
         s.resolution = 1200;
         a.maxXResolution = a.maxYResolution = 600;
     },
     .result = kResultOk,
     .scanPixels = 600, .outputPixels = 1200, .scanLines = 600, .outputLines = 1200,
     .xResolution = 600, .yResolution = 600,
     .scanMode = 2, .passBits = 8, .bitsPerPixel = 8, .outputBytesPerLine = 1200},
    {.name = "line art above the maxima is scanned in gray and delivered in 1 bit",
     .setup = [](ScanSettings& s, ScannerAbility& a) {
         // Line art (type 0) above the maxima is scanned in gray mode 2 with 8 pass bits but
         // delivered at 1 bit: 1200 pixels / 8 = 150 bytes.
         s.imageType = 0;
         s.resolution = 1200;
         a.maxXResolution = a.maxYResolution = 600;
     },
     .result = kResultOk,
     .scanPixels = 600, .outputPixels = 1200, .scanLines = 600, .outputLines = 1200,
     .xResolution = 600, .yResolution = 600,
     .scanMode = 2, .passBits = 8, .bitsPerPixel = 1, .outputBytesPerLine = 150},
    {.name = "line art within the maxima, width aligned to 8",
     .setup = [](ScanSettings& s, ScannerAbility&) {
         // At 300 dpi one inch is 300 pixels. The line-art width is cut to the multiple of 8 below
         // it, 296, which fills 296 / 8 = 37 bytes exactly.
         s.imageType = 0;
         s.resolution = 300;
     },
     .result = kResultOk,
     .scanPixels = 296, .outputPixels = 296, .scanLines = 300, .outputLines = 300,
     .xResolution = 300, .yResolution = 300,
     .scanMode = 0, .passBits = 1, .bitsPerPixel = 1, .outputBytesPerLine = 37},
    {.name = "colour in three passes",
     .setup = [](ScanSettings& s, ScannerAbility&) {
         // Colour type 3 on a three-pass scanner scans in mode 3 with 8 bits per pass and delivers
         // 24 bits: 300 x 3 = 900 bytes.
         s.imageType = 3;
         s.resolution = 300;
     },
     .result = kResultOk,
     .scanPixels = 300, .outputPixels = 300, .scanLines = 300, .outputLines = 300,
     .xResolution = 300, .yResolution = 300,
     .scanMode = 3, .passBits = 8, .bitsPerPixel = 24, .outputBytesPerLine = 900},
    {.name = "colour in one pass",
     .setup = [](ScanSettings& s, ScannerAbility&) {
         // With one-pass colour the mode becomes 4 and a single pass carries all 24 bits; the line
         // bytes stay at 900.
         s.imageType = 3;
         s.onePassColor = 1;
         s.resolution = 300;
     },
     .result = kResultOk,
     .scanPixels = 300, .outputPixels = 300, .scanLines = 300, .outputLines = 300,
     .xResolution = 300, .yResolution = 300,
     .scanMode = 4, .passBits = 24, .bitsPerPixel = 24, .outputBytesPerLine = 900},
    {.name = "stored type 4 is palette colour: one index byte per pixel",
     .setup = [](ScanSettings& s, ScannerAbility&) {
         // Type 4 scans like three-pass colour but delivers one byte per pixel, so a line is 300
         // bytes.
         s.imageType = 4;
         s.resolution = 300;
     },
     .result = kResultOk,
     .scanPixels = 300, .outputPixels = 300, .scanLines = 300, .outputLines = 300,
     .xResolution = 300, .yResolution = 300,
     .scanMode = 3, .passBits = 8, .bitsPerPixel = 8, .outputBytesPerLine = 300},
    {.name = "palette colour becomes 4-bit gray",
     .setup = [](ScanSettings& s, ScannerAbility&) {
         // Type 5 is delivered as 4-bit gray. It is scanned in gray mode with 4 pass bits, two
         // pixels to a byte, so 300 / 2 = 150 bytes.
         s.imageType = 5;
         s.resolution = 300;
     },
     .result = kResultOk,
     .scanPixels = 300, .outputPixels = 300, .scanLines = 300, .outputLines = 300,
     .xResolution = 300, .yResolution = 300,
     .scanMode = 2, .passBits = 4, .bitsPerPixel = 4, .outputBytesPerLine = 150},
    {.name = "KM530C quality mode scans at the optical resolution",
     .setup = [](ScanSettings& s, ScannerAbility& a) {
         // On this model, quality mode (scanSpeed 1) doubles the scan to 600 dpi while the output
         // stays at the requested 300.
         std::strcpy(a.modelName, "KM530C");
         s.scanSpeed = 1;
         s.resolution = 300;
     },
     .result = kResultOk,
     .scanPixels = 600, .outputPixels = 300, .scanLines = 600, .outputLines = 300,
     .xResolution = 600, .yResolution = 600,
     .scanMode = 2, .passBits = 8, .bitsPerPixel = 8, .outputBytesPerLine = 300},
    {.name = "KM530C with descreen below 250 dpi scans at 300",
     .setup = [](ScanSettings& s, ScannerAbility& a) {
         // With descreen at 200 dpi the scan goes to 300 rather than the 600 of the previous row,
         // and the output stays at 200.
         std::strcpy(a.modelName, "KM530C");
         s.scanSpeed = 1;
         s.descreenMode = 1;
         s.resolution = 200;
     },
     .result = kResultOk,
     .scanPixels = 300, .outputPixels = 200, .scanLines = 300, .outputLines = 200,
     .xResolution = 300, .yResolution = 300,
     .scanMode = 2, .passBits = 8, .bitsPerPixel = 8, .outputBytesPerLine = 200},
    {.name = "KM310CS descreen 8 keeps the resolution across",
     .setup = [](ScanSettings& s, ScannerAbility& a) {
         // Here x keeps 300 dpi in both pixels and resolutions, but the scan has 600 lines for 300
         // output lines.
         std::strcpy(a.modelName, "KM310CS");
         s.scanSpeed = 1;
         s.resolution = 300;
     },
     .result = kResultOk,
     .scanPixels = 300, .outputPixels = 300, .scanLines = 600, .outputLines = 300,
     .xResolution = 300, .yResolution = 300,
     .scanMode = 2, .passBits = 8, .bitsPerPixel = 8, .outputBytesPerLine = 300},
    {.name = "0.2 by 0.2 inch at 300 dpi is too small",
     .setup = [](ScanSettings& s, ScannerAbility&) {
         // 60 units at 300 dpi is 60 pixels by 60 lines, below the 64-pixel minimum of a later
         // test, so the call fails. The sizes are still filled in; the zero resolutions and modes
         // in this row are never compared, because the loop skips the parameters on failure.
         s.resolution = 300;
         s.cx = s.cy = 60;
     },
     .result = kResultAreaTooSmall,
     .scanPixels = 60, .outputPixels = 60, .scanLines = 60, .outputLines = 60,
     .xResolution = 0, .yResolution = 0,
     .scanMode = 0, .passBits = 0, .bitsPerPixel = 8, .outputBytesPerLine = 60},
};

} // namespace

TEST_F(ScanJobTest, SizesResolutionsAndModes)
{
    for (const SizeCase& c : kSizeCases) {
        // Tags any failure with the row's name, since all rows run inside one test.
        SCOPED_TRACE(c.name);
        // All four records are reset per row so that no row sees another row's request or outputs.
        s = PlainRequest();
        a = PlainScanner();
        p = ScanParameters{};
        j = JobInfo{};
        c.setup(s, a);
        // ASSERT returns from the test at a wrong result code, which also skips every remaining
        // row.
        ASSERT_EQ(c.result, Derive());
        EXPECT_EQ(c.scanPixels, j.scanPixels);
        EXPECT_EQ(c.outputPixels, j.outputPixels);
        EXPECT_EQ(c.scanLines, j.scanLines);
        EXPECT_EQ(c.outputLines, j.outputLines);
        // Bits per pixel is written back into the request, not into the job.
        EXPECT_EQ(c.bitsPerPixel, s.bitsPerPixel);
        EXPECT_EQ(c.outputBytesPerLine, j.outputBytesPerLine);
        // Parameters are compared only for successful derivations.
        if (c.result != kResultOk)
            continue;
        EXPECT_EQ(c.xResolution, p.xResolution);
        EXPECT_EQ(c.yResolution, p.yResolution);
        EXPECT_EQ(c.scanMode, p.scanMode);
        EXPECT_EQ(c.passBits, p.passBits);
        // Every successful row expects alwaysOne to be 1 and both bits of the 0x9000 mask to be
        // set in the option flags.
        EXPECT_EQ(1, p.alwaysOne);
        EXPECT_EQ(0x9000, p.optionFlags & 0x9000);
        // The parameter line count equals the scan lines, not the output lines: 600 rather than
        // 1200 in the capped rows.
        EXPECT_EQ(c.scanLines, p.lines);
    }
}

TEST_F(ScanJobTest, OneAndFourBitLinesAreAsWideAsTheirBytes)
{
    // A KM530C in quality mode scans line art at twice the resolution in gray
    // and reduces it: 2550 pixels would not fit the 318 bytes of a line.
    std::strcpy(a.modelName, "KM530C");
    // With the KM530C set just above, quality mode scans this line art in gray, as the expected
    // mode 2 shows.
    s.scanSpeed = 1;
    s.imageType = 0;
    s.resolution = 300;
    s.cx = 2550;
    // 2550 units at 300 dpi is 2550 pixels. The output is cut to 2544 = 318 x 8, so the bits of a
    // line exactly fill its 318 bytes.
    ASSERT_EQ(kResultOk, Derive());
    EXPECT_EQ(2, p.scanMode);
    EXPECT_EQ(318u, j.outputBytesPerLine);
    EXPECT_EQ(2544u, j.outputPixels);

    // Only the request is reset; the scanner is still the KM530C.
    s = PlainRequest();
    s.imageType = 5; // delivered as 4-bit gray
    s.resolution = 300;
    // 301 pixels is an odd count. The check below, pixels equal to twice the bytes, requires an
    // even width so that no byte holds half a pixel.
    s.cx = 301;
    ASSERT_EQ(kResultOk, Derive());
    EXPECT_EQ(4, s.bitsPerPixel);
    EXPECT_EQ(j.outputBytesPerLine * 2, j.outputPixels);
}

TEST_F(ScanJobTest, ModelNameAndAreaForTheDriver)
{
    // The scanner name has no terminator and the request's name is filled with 'z', so the
    // expectations below show a bounded, terminated copy.
    std::memcpy(a.modelName, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", sizeof a.modelName); // unterminated
    std::memset(s.modelName, 'z', sizeof s.modelName);
    struct Case {
        WORD x, y, left, top;
    };
    // x 5 gives left 0 and x 20 gives left 12; y 8 gives top 0 and y 9 gives top 1. The three rows
    // pin that mapping of request offsets to driver offsets.
    for (const Case c : {Case{.x = 5, .y = 0, .left = 0, .top = 0}, Case{.x = 20, .y = 8, .left = 12, .top = 0},
                         Case{.x = 8, .y = 9, .left = 0, .top = 1}}) {
        s.x = c.x;
        s.y = c.y;
        ASSERT_EQ(kResultOk, Derive());
        EXPECT_EQ(c.left, p.left) << "x " << c.x;
        EXPECT_EQ(c.top, p.top) << "y " << c.y;
    }
    // Only the first 20 characters land in the request's name, and byte 23 is cleared over the 'z'
    // fill.
    EXPECT_EQ(std::string("ABCDEFGHIJKLMNOPQRST"), std::string(s.modelName));
    EXPECT_EQ(0, s.modelName[23]);
    // Width and length carry the plain request's 300 by 300 area units, not its 100 by 100 pixel
    // counts.
    EXPECT_EQ(300, p.width);
    EXPECT_EQ(300, p.length);
    EXPECT_EQ(3, p.halftoneNumber);
}

TEST_F(ScanJobTest, ThresholdPresets)
{
    // tet is the request's preset number and tetAfter the value expected back in the request; the
    // threshold columns are the expected parameter values.
    struct Case {
        const char* name;
        BYTE imageType, tet;
        bool textEnhancement;
        BYTE tetAfter, saturation, high, low, edge;
        bool thresholdsInUse;
        WORD masterGamma;
    };
    // Presets 1, 2 and 4 write all four thresholds and a gamma. Bit 0x40 on preset 1 raises only
    // the edge threshold, to 255. Gray, or a scanner without kAbilityTextEnhancement, clears tet
    // and the thresholds. Preset 3 leaves the thresholds as they were.
    const Case cases[] = {
        {.name = "tet 1 on line art", .imageType = 0, .tet = 1, .textEnhancement = true, .tetAfter = 1,
         .saturation = 30, .high = 30, .low = 40, .edge = 40, .thresholdsInUse = true, .masterGamma = 160},
        {.name = "tet 2 on line art", .imageType = 0, .tet = 2, .textEnhancement = true, .tetAfter = 2,
         .saturation = 40, .high = 40, .low = 40, .edge = 70, .thresholdsInUse = true, .masterGamma = 100},
        {.name = "tet 4 on line art", .imageType = 0, .tet = 4, .textEnhancement = true, .tetAfter = 4,
         .saturation = 30, .high = 30, .low = 40, .edge = 60, .thresholdsInUse = true, .masterGamma = 200},
        {.name = "tet 1 with bit 6 sets the edge threshold", .imageType = 0, .tet = 0x41,
         .textEnhancement = true, .tetAfter = 0x41, .saturation = 30, .high = 30, .low = 40, .edge = 255,
         .thresholdsInUse = true, .masterGamma = 160},
        {.name = "tet 1 on gray is cleared", .imageType = 2, .tet = 1, .textEnhancement = true, .tetAfter = 0,
         .saturation = 0, .high = 0, .low = 0, .edge = 0, .thresholdsInUse = false, .masterGamma = 140},
        {.name = "tet 1 without text enhancement is cleared", .imageType = 0, .tet = 1,
         .textEnhancement = false, .tetAfter = 0, .saturation = 0, .high = 0, .low = 0, .edge = 0,
         .thresholdsInUse = false, .masterGamma = 100},
        {.name = "tet 3 leaves the thresholds", .imageType = 0, .tet = 3, .textEnhancement = true,
         .tetAfter = 3, .saturation = 9, .high = 9, .low = 9, .edge = 9, .thresholdsInUse = true,
         .masterGamma = 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s = PlainRequest();
        s.imageType = c.imageType;
        s.tet = c.tet;
        // Contrast 150 and filter 1 are set so that the rows whose preset applies can show them
        // reset to 100 and 0.
        s.masterContrast = 150;
        s.colorFilter = 1;
        a.optionFlags = c.textEnhancement ? kAbilityTextEnhancement : 0;
        p = ScanParameters{};
        // Every threshold starts at 9 with the in-use flag set, so a row can tell kept values (9)
        // from written ones and cleared ones (0).
        p.saturationThreshold = p.brightnessHighThreshold = p.brightnessLowThreshold = 9;
        p.edgeThreshold = 9;
        p.optionFlags = kParamThresholdsInUse;
        ASSERT_EQ(kResultOk, Derive());
        EXPECT_EQ(c.tetAfter, s.tet);
        EXPECT_EQ(c.saturation, p.saturationThreshold);
        EXPECT_EQ(c.high, p.brightnessHighThreshold);
        EXPECT_EQ(c.low, p.brightnessLowThreshold);
        EXPECT_EQ(c.edge, p.edgeThreshold);
        EXPECT_EQ(c.thresholdsInUse, (p.optionFlags & kParamThresholdsInUse) != 0);
        EXPECT_EQ(c.masterGamma, s.masterGammaValue);
        // Only the rows whose preset applied are checked for the contrast and filter reset.
        if (c.tetAfter == 1 || c.tetAfter == 2 || c.tetAfter == 4 || c.tetAfter == 0x41) {
            EXPECT_EQ(100, s.masterContrast);
            EXPECT_EQ(0, s.colorFilter);
        }
    }
}

TEST_F(ScanJobTest, ThresholdPresetFromTheSettingsFile)
{
    // Section [1] holds the thresholds. Section [2] differs only in saturation, so reading the
    // wrong section would show 99.
    WriteSettingsFile("[1]\r\nSaturationThreshold=300\r\nBrightnessHighThreshold=21\r\n"
                      "BrightnessLowThreshold=22\r\nEdgeThreshold=23\r\nMaster Gamma Value=180\r\n"
                      "[2]\r\nSaturationThreshold=99\r\n");
    s.imageType = 0;
    s.tet = 128;
    // The page is 2, yet every expectation below comes from section [1].
    s.scanPage = 2;
    s.colorFilter = 3;
    a.optionFlags = kAbilityTextEnhancement;
    ASSERT_EQ(kResultOk, Derive());
    // 300 does not fit a byte and comes through as 300 & 0xFF = 44.
    EXPECT_EQ(300 & 0xFF, p.saturationThreshold);
    EXPECT_EQ(21, p.brightnessHighThreshold);
    EXPECT_EQ(22, p.brightnessLowThreshold);
    EXPECT_EQ(23, p.edgeThreshold);
    // The expected option flags carry bit 0x80, the same value as preset 128.
    EXPECT_EQ(0x80, p.optionFlags & 0x80);
    // The file's gamma of 180 goes to the master and to all three channels.
    for (WORD gamma : {s.masterGammaValue, s.redGammaValue, s.greenGammaValue, s.blueGammaValue})
        EXPECT_EQ(180, gamma);
    // The colour filter is cleared here, as it is by the other presets.
    EXPECT_EQ(0, s.colorFilter);

    // Missing keys: thresholds 0 and gamma 100.
    WriteSettingsFile("[1]\r\n");
    // The scanner still has kAbilityTextEnhancement from above, so only the emptied file changes
    // the outcome.
    s = PlainRequest();
    s.imageType = 0;
    s.tet = 128;
    ASSERT_EQ(kResultOk, Derive());
    EXPECT_EQ(0, p.saturationThreshold);
    EXPECT_EQ(0, p.edgeThreshold);
    EXPECT_EQ(100, s.blueGammaValue);
}

TEST_F(ScanJobTest, PluginScaleIsMappedWhenTheUIStoredTheSettings)
{
    // Stored page 1 is gray at 100 dpi over 300 by 300 units; page 2 changes only the master
    // brightness.
    WriteSettingsFile("[1]\r\nImage Type=2\r\nResolution=100\r\nCx=300\r\nCy=300\r\n"
                      "Master Brightness=75\r\nMaster Contrast=150\r\nRed Brightness=100\r\n"
                      "Blue Contrast=50\r\n"
                      "[2]\r\nMaster Brightness=120\r\n");
    a.maxXResolution = a.maxYResolution = 600;
    s.masterBrightness = 1; // replaced by the stored page
    // With ui 1 the stored page replaces the request, and tone values are rescaled as 2v - 100:
    // brightness 75 gives 50, contrast 150 gives 200, 100 stays 100 and contrast 50 gives 0.
    ASSERT_EQ(kResultOk, Derive(TWSX_MEMORY, "", 1));
    EXPECT_EQ(50, s.masterBrightness);
    EXPECT_EQ(200, s.masterContrast);
    EXPECT_EQ(100, s.redBrightness);
    EXPECT_EQ(0, s.blueContrast);

    // The flatbed reads the page being scanned; the feeder always page 1.
    s = PlainRequest();
    // On the flatbed, page 2 supplies brightness 120, which maps to 2 x 120 - 100 = 140.
    s.scanPage = 2;
    ASSERT_EQ(kResultOk, Derive(TWSX_MEMORY, "", 1));
    EXPECT_EQ(140, s.masterBrightness);
    s = PlainRequest();
    s.scanPage = 2;
    // scanMethod 1 reads page 1 instead, where 75 maps to 50.
    s.scanMethod = 1;
    ASSERT_EQ(kResultOk, Derive(TWSX_MEMORY, "", 1));
    EXPECT_EQ(50, s.masterBrightness);
}

TEST_F(ScanJobTest, ScaleFactorBecomesTheResolutionOnce)
{
    s.resolution = 150;
    // The x factor 200 doubles 150 dpi to 300. The y factor of 50 is reset to 100 along with it
    // but does not halve the resolution.
    s.xScaleFactor = 200;
    s.yScaleFactor = 50;
    ASSERT_EQ(kResultOk, Derive());
    EXPECT_EQ(300, s.resolution);
    EXPECT_EQ(100u, s.xScaleFactor);
    EXPECT_EQ(100u, s.yScaleFactor);
    EXPECT_EQ(300, p.xResolution);
    // Both factors are back at 100, so a second derivation of the same s keeps 300 instead of
    // doubling again to 600.
    ASSERT_EQ(kResultOk, Derive());
    EXPECT_EQ(300, s.resolution) << "the next derivation keeps 300";

    // Deriving from the stored request: the scaling is the one change the
    // request keeps, so it holds 300 dpi and factors of 100 afterwards, and
    // every job is at 300 dpi.
    settings.resolution = 150;
    settings.xScaleFactor = 200;
    settings.yScaleFactor = 50;
    // The first pass stores 300 and factors of 100 back into the stored request; the second pass
    // starts from those values and must give the same job.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(kResultOk, DeriveJob(TWSX_MEMORY));
        EXPECT_EQ(300, jobSettings.resolution);
        EXPECT_EQ(300, scanParameters.xResolution);
        EXPECT_EQ(300, settings.resolution);
        EXPECT_EQ(100u, settings.xScaleFactor);
        EXPECT_EQ(100u, settings.yScaleFactor);
    }

    // With the dialog the page section is read again first: its factor is
    // applied to its own resolution, and the request takes the result.
    WriteSettingsFile("[1]\r\nImage Type=2\r\nResolution=100\r\nX ScaleFactor=300\r\n"
                      "Cx=300\r\nCy=300\r\n");
    // Page 1 is 100 dpi with an x factor of 300, so 100 x 3 = 300. scanMethod 1 makes page 1 the
    // page that is read.
    settings.scanMethod = 1;
    uiInUse = 1;
    const int result = DeriveJob(TWSX_MEMORY);
    // uiInUse is cleared before the assertion, since ASSERT_EQ returns from the test at a failure
    // and would otherwise leave it set.
    uiInUse = 0;
    ASSERT_EQ(kResultOk, result);
    EXPECT_EQ(300, jobSettings.resolution);
    EXPECT_EQ(300, settings.resolution);
    EXPECT_EQ(100u, settings.xScaleFactor);
}

TEST_F(ScanJobTest, HalftoneCodes)
{
    struct Case {
        const char* model;
        bool ownTable;
        BYTE halftone;
        BYTE code;
    };
    // Without the driver-filled record, the code depends on both the model and the halftone. With
    // it, halftone 1 gives 11, 3 gives 13 and 8 gives 18. Halftones outside either table give 0.
    const Case cases[] = {
        {.model = "KM550", .ownTable = false, .halftone = 3, .code = 4},
        {.model = "KM6410", .ownTable = false, .halftone = 0, .code = 1},
        {.model = "KM570X", .ownTable = false, .halftone = 6, .code = 7},
        {.model = "KM730C", .ownTable = false, .halftone = 0, .code = 6},
        {.model = "KM710", .ownTable = false, .halftone = 4, .code = 2},
        {.model = "KM210C", .ownTable = false, .halftone = 1, .code = 2},
        {.model = "KM470", .ownTable = false, .halftone = 2, .code = 0},
        {.model = "KM999", .ownTable = false, .halftone = 0, .code = 4},
        {.model = "KM999", .ownTable = false, .halftone = 5, .code = 1},
        {.model = "KM550", .ownTable = true, .halftone = 3, .code = 13},
        {.model = "KM550", .ownTable = true, .halftone = 1, .code = 11},
        {.model = "KM550", .ownTable = true, .halftone = 8, .code = 18},
        // Outside the tables: no pattern rather than a byte beside them.
        {.model = "KM550", .ownTable = true, .halftone = 0, .code = 0},
        {.model = "KM550", .ownTable = true, .halftone = 9, .code = 0},
        {.model = "KM550", .ownTable = false, .halftone = 7, .code = 0},
        {.model = "KM550", .ownTable = false, .halftone = 200, .code = 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " halftone " + std::to_string(c.halftone));
        a = PlainScanner();
        std::strcpy(a.modelName, c.model);
        // The ownTable rows mark the record with kRecordFilledByDriver.
        a.recordFlags = c.ownTable ? kRecordFilledByDriver : 0;
        s = PlainRequest();
        // Type 1 is halftone, at 300 dpi so that the area is large enough to derive.
        s.imageType = 1;
        s.resolution = 300;
        s.halftone = c.halftone;
        ASSERT_EQ(kResultOk, Derive());
        EXPECT_EQ(c.code, j.halftoneCode);
    }
}

TEST_F(ScanJobTest, WidthAlignmentsOfScannersWithoutTheirOwnTable)
{
    struct Case {
        const char* model;
        const char* firmware;
        BYTE lineArt, halftone, gray, colour;
    };
    // Each row gives the line-art, halftone, gray and colour alignments the call writes into a.
    // The 3100 models with firmware 1.03 or 1.10 get 8/8/2/4, while 1.02, 0.9 and the unparsable
    // vX get 32/32/4/4. KM730C and KM730 differ in the colour alignment.
    const Case cases[] = {
        {.model = "KM6530", .firmware = "1.00", .lineArt = 32, .halftone = 32, .gray = 4, .colour = 4},
        {.model = "KMB4XX", .firmware = "1.00", .lineArt = 32, .halftone = 32, .gray = 4, .colour = 4},
        {.model = "KM730C", .firmware = "1.00", .lineArt = 32, .halftone = 32, .gray = 4, .colour = 4},
        {.model = "KM770C", .firmware = "1.00", .lineArt = 32, .halftone = 32, .gray = 4, .colour = 4},
        {.model = "TQ500C", .firmware = "1.00", .lineArt = 8, .halftone = 8, .gray = 2, .colour = 4},
        {.model = "3100F", .firmware = "1.03", .lineArt = 8, .halftone = 8, .gray = 2, .colour = 4},
        {.model = "3100X", .firmware = "1.10", .lineArt = 8, .halftone = 8, .gray = 2, .colour = 4},
        {.model = "3100F", .firmware = "1.02", .lineArt = 32, .halftone = 32, .gray = 4, .colour = 4},
        {.model = "3100F", .firmware = "0.9", .lineArt = 32, .halftone = 32, .gray = 4, .colour = 4},
        {.model = "3100F", .firmware = "vX", .lineArt = 32, .halftone = 32, .gray = 4, .colour = 4},
        {.model = "KM730", .firmware = "1.00", .lineArt = 8, .halftone = 8, .gray = 2, .colour = 2},
        {.model = "KM999", .firmware = "1.00", .lineArt = 8, .halftone = 8, .gray = 2, .colour = 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.firmware);
        a = PlainScanner();
        // Clearing recordFlags marks the scanner as not having filled its own table, so the model
        // rows supply the alignments.
        a.recordFlags = 0;
        // Name and version are zeroed first so that no bytes of a previous row's longer string
        // remain after strcpy.
        std::memset(a.modelName, 0, sizeof a.modelName);
        std::strcpy(a.modelName, c.model);
        std::memset(a.firmwareVersion, 0, sizeof a.firmwareVersion);
        std::strcpy(a.firmwareVersion, c.firmware);
        // 77 is a marker value: no row changes the diffusion alignment.
        a.diffusionWidthAlign = 77;
        s = PlainRequest();
        std::strcpy(s.modelName, c.model);
        // The multiple and code outputs are not examined here.
        int m = 0;
        BYTE code = 0;
        SelectPixelMultiple(&a, &s, &m, &code, "", TWSX_MEMORY);
        EXPECT_EQ(c.lineArt, a.lineArtWidthAlign);
        EXPECT_EQ(c.halftone, a.halftoneWidthAlign);
        EXPECT_EQ(c.gray, a.grayWidthAlign);
        EXPECT_EQ(c.colour, a.colorWidthAlign);
        EXPECT_EQ(77, a.diffusionWidthAlign);
    }
}

TEST_F(ScanJobTest, PixelMultiple)
{
    struct Case {
        const char* name;
        BYTE imageType;
        int mechanism;
        const char* product;
        DWORD functions, diffusion;
        BYTE lineArt, halftone, gray, colour, diffusionAlign;
        int multiple;
    };
    // Native and file transfers give 32 for gray and line art and 8 for colour, or 32 when
    // kFunctionOnePassColorAligned is set. Memory transfers use the type's own alignment. Halftone
    // or diffusion falls back to the line-art alignment when theirs is 0. Products starting
    // Watermark or Twain Class Library raise some types. Colour rounds up to a multiple of 4, so 6
    // gives 8. An alignment of 0 gives 1, and an unknown type gives 32.
    const Case cases[] = {
        {.name = "native gray", .imageType = 2, .mechanism = TWSX_NATIVE, .product = "", .functions = 0,
         .diffusion = 0, .lineArt = 8, .halftone = 8, .gray = 2, .colour = 4, .diffusionAlign = 8,
         .multiple = 32},
        {.name = "file line art", .imageType = 0, .mechanism = TWSX_FILE, .product = "", .functions = 0,
         .diffusion = 0, .lineArt = 8, .halftone = 8, .gray = 2, .colour = 4, .diffusionAlign = 8,
         .multiple = 32},
        {.name = "native colour", .imageType = 3, .mechanism = TWSX_NATIVE, .product = "", .functions = 0,
         .diffusion = 0, .lineArt = 8, .halftone = 8, .gray = 2, .colour = 6, .diffusionAlign = 8,
         .multiple = 8},
        {.name = "native colour with option 0x04", .imageType = 3, .mechanism = TWSX_NATIVE, .product = "",
         .functions = kFunctionOnePassColorAligned, .diffusion = 0, .lineArt = 8, .halftone = 8, .gray = 2, .colour = 6,
         .diffusionAlign = 8, .multiple = 32},
        {.name = "memory line art", .imageType = 0, .mechanism = TWSX_MEMORY, .product = "", .functions = 0,
         .diffusion = 0, .lineArt = 16, .halftone = 8, .gray = 2, .colour = 4, .diffusionAlign = 8,
         .multiple = 16},
        {.name = "memory line art for Watermark", .imageType = 0, .mechanism = TWSX_MEMORY,
         .product = "Watermark 2", .functions = 0, .diffusion = 0, .lineArt = 16, .halftone = 8, .gray = 2,
         .colour = 4, .diffusionAlign = 8, .multiple = 32},
        {.name = "memory halftone", .imageType = 1, .mechanism = TWSX_MEMORY, .product = "", .functions = 0,
         .diffusion = 0, .lineArt = 16, .halftone = 24, .gray = 2, .colour = 4, .diffusionAlign = 8,
         .multiple = 24},
        {.name = "memory halftone without its alignment", .imageType = 1, .mechanism = TWSX_MEMORY,
         .product = "", .functions = 0, .diffusion = 0, .lineArt = 16, .halftone = 0, .gray = 2, .colour = 4,
         .diffusionAlign = 8, .multiple = 16},
        {.name = "memory diffusion", .imageType = 1, .mechanism = TWSX_MEMORY, .product = "", .functions = 0,
         .diffusion = 1, .lineArt = 16, .halftone = 24, .gray = 2, .colour = 4, .diffusionAlign = 40,
         .multiple = 40},
        {.name = "memory diffusion without its alignment", .imageType = 1, .mechanism = TWSX_MEMORY,
         .product = "", .functions = 0, .diffusion = 1, .lineArt = 16, .halftone = 24, .gray = 2, .colour = 4,
         .diffusionAlign = 0, .multiple = 16},
        {.name = "memory halftone for Twain Class Library", .imageType = 1, .mechanism = TWSX_MEMORY,
         .product = "Twain Class Library", .functions = 0, .diffusion = 0, .lineArt = 16, .halftone = 24,
         .gray = 2, .colour = 4, .diffusionAlign = 8, .multiple = 32},
        {.name = "memory gray", .imageType = 2, .mechanism = TWSX_MEMORY, .product = "", .functions = 0,
         .diffusion = 0, .lineArt = 8, .halftone = 8, .gray = 2, .colour = 4, .diffusionAlign = 8,
         .multiple = 2},
        {.name = "memory gray for Twain Class Library", .imageType = 2, .mechanism = TWSX_MEMORY,
         .product = "Twain Class Library x", .functions = 0, .diffusion = 0, .lineArt = 8, .halftone = 8,
         .gray = 2, .colour = 4, .diffusionAlign = 8, .multiple = 4},
        {.name = "memory 4-bit gray", .imageType = 6, .mechanism = TWSX_MEMORY, .product = "", .functions = 0,
         .diffusion = 0, .lineArt = 8, .halftone = 8, .gray = 6, .colour = 4, .diffusionAlign = 8,
         .multiple = 6},
        {.name = "memory colour rounded up to 4", .imageType = 4, .mechanism = TWSX_MEMORY, .product = "",
         .functions = 0, .diffusion = 0, .lineArt = 8, .halftone = 8, .gray = 2, .colour = 6,
         .diffusionAlign = 8, .multiple = 8},
        {.name = "memory colour", .imageType = 5, .mechanism = TWSX_MEMORY, .product = "", .functions = 0,
         .diffusion = 0, .lineArt = 8, .halftone = 8, .gray = 2, .colour = 4, .diffusionAlign = 8,
         .multiple = 4},
        // A scanner that reports no alignment aligns to single pixels.
        {.name = "memory line art aligned to 0", .imageType = 0, .mechanism = TWSX_MEMORY, .product = "",
         .functions = 0, .diffusion = 0, .lineArt = 0, .halftone = 8, .gray = 2, .colour = 4,
         .diffusionAlign = 8, .multiple = 1},
        {.name = "memory colour aligned to 0", .imageType = 3, .mechanism = TWSX_MEMORY, .product = "",
         .functions = 0, .diffusion = 0, .lineArt = 8, .halftone = 8, .gray = 2, .colour = 0,
         .diffusionAlign = 8, .multiple = 1},
        {.name = "image type beyond the table", .imageType = 9, .mechanism = TWSX_MEMORY, .product = "",
         .functions = 0, .diffusion = 0, .lineArt = 8, .halftone = 8, .gray = 2, .colour = 4,
         .diffusionAlign = 8, .multiple = 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a = PlainScanner();
        a.lineArtWidthAlign = c.lineArt;
        a.halftoneWidthAlign = c.halftone;
        a.grayWidthAlign = c.gray;
        a.colorWidthAlign = c.colour;
        a.diffusionWidthAlign = c.diffusionAlign;
        s = PlainRequest();
        s.imageType = c.imageType;
        s.functions = c.functions;
        s.diffusion = c.diffusion;
        // m starts at -1 so that every row shows the call writes it.
        int m = -1;
        BYTE code = 0;
        SelectPixelMultiple(&a, &s, &m, &code, c.product, c.mechanism);
        EXPECT_EQ(c.multiple, m);
    }
}

TEST_F(ScanJobTest, ToneFieldsByImageType)
{
    // Every tone field gets a non-neutral value, so each derivation shows which fields it resets.
    auto request = [](BYTE type) {
        ScanSettings r = PlainRequest();
        r.imageType = type;
        r.resolution = 300;
        r.masterContrast = r.redContrast = 150;
        r.masterGammaValue = 180;
        r.masterShadow = 20;
        r.intensity = 5;
        r.angle = 6;
        r.saturation = 50;
        r.sharpenMode = 3;
        r.colorMagician = 1;
        return r;
    };
    // Line art: contrasts neutral, tone curve flat, options off.
    s = request(0);
    // Line art also sets saturation to 100 and intensity to 0.
    ASSERT_EQ(kResultOk, Derive());
    EXPECT_EQ(100, s.masterContrast);
    EXPECT_EQ(100, s.masterGammaValue);
    EXPECT_EQ(0, s.masterShadow);
    EXPECT_EQ(0, s.sharpenMode);
    EXPECT_EQ(0u, s.colorMagician);
    EXPECT_EQ(100, s.saturation);
    EXPECT_EQ(0, s.intensity);

    // Gray keeps its tone curve but drops the colour options.
    s = request(2);
    s.colorMagician = 0;
    ASSERT_EQ(kResultOk, Derive());
    EXPECT_EQ(150, s.masterContrast);
    EXPECT_EQ(180, s.masterGammaValue);
    EXPECT_EQ(3, s.sharpenMode);
    EXPECT_EQ(100, s.saturation);

    // Colour magic makes every tone field neutral; colour copies the master
    // fields into the channels.
    s = request(3);
    ASSERT_EQ(kResultOk, Derive());
    // Red contrast 150 and master gamma 180 both come back as 100 when colour magic is on.
    EXPECT_EQ(100, s.redContrast);
    EXPECT_EQ(100, s.blueGammaValue);
    EXPECT_EQ(100, s.saturation);
    EXPECT_EQ(0, s.angle);
}

TEST_F(ScanJobTest, GreenFilterOnOnePassScanners)
{
    // The plain request is gray. On a one-pass scanner it is read through filter 2, and the green
    // brightness and gamma become the master values.
    s.onePassColor = 1;
    s.greenBrightness = 120;
    s.greenGammaValue = 170;
    ASSERT_EQ(kResultOk, Derive());
    EXPECT_EQ(2, s.colorFilter);
    EXPECT_EQ(2, p.colorFilter);
    EXPECT_EQ(120, s.masterBrightness) << "gray uses the green channel";
    EXPECT_EQ(170, s.masterGammaValue);

    s = PlainRequest();
    s.onePassColor = 1;
    // kAbilityNoGreenFilter leaves the filter at 0.
    a.optionFlags = kAbilityNoGreenFilter;
    ASSERT_EQ(kResultOk, Derive());
    EXPECT_EQ(0, s.colorFilter);
}

TEST_F(ScanJobTest, InversionByApplicationAndFlavor)
{
    struct Case {
        BYTE imageType;
        int lineArtFlag, grayFlag;
        DWORD invertImage, jobInvert;
    };
    // The job inverts when invertImage differs from the flag for the image's type. Line art reads
    // lineArtInvert, gray reads grayInvert, and colour ignores both. For example, line art with
    // flag 1 and invertImage 1 gives 0.
    const Case cases[] = {
        {.imageType = 0, .lineArtFlag = 0, .grayFlag = 0, .invertImage = 1, .jobInvert = 1},
        {.imageType = 0, .lineArtFlag = 1, .grayFlag = 0, .invertImage = 1, .jobInvert = 0},
        {.imageType = 0, .lineArtFlag = 1, .grayFlag = 0, .invertImage = 0, .jobInvert = 1},
        {.imageType = 2, .lineArtFlag = 1, .grayFlag = 0, .invertImage = 1, .jobInvert = 1},
        {.imageType = 2, .lineArtFlag = 0, .grayFlag = 1, .invertImage = 1, .jobInvert = 0},
        {.imageType = 2, .lineArtFlag = 0, .grayFlag = 1, .invertImage = 0, .jobInvert = 1},
        {.imageType = 3, .lineArtFlag = 1, .grayFlag = 1, .invertImage = 1, .jobInvert = 1},
    };
    for (const Case& c : cases) {
        s = PlainRequest();
        s.resolution = 300;
        s.imageType = c.imageType;
        s.invertImage = c.invertImage;
        // lineArtInvert and grayInvert are fixture state, set per row.
        lineArtInvert = c.lineArtFlag;
        grayInvert = c.grayFlag;
        ASSERT_EQ(kResultOk, Derive());
        EXPECT_EQ(c.jobInvert, j.jobInvert) << "type " << int(c.imageType);
    }

    // "iPhoto Express" inverts line art for the memory transfer only.
    s = PlainRequest();
    s.imageType = 0;
    s.resolution = 300;
    lineArtInvert = 0;
    // With this product and a memory transfer the derivation sets lineArtInvert to 1. A native
    // transfer sets it back to 0, so the flag is rewritten by each derivation.
    ASSERT_EQ(kResultOk, Derive(TWSX_MEMORY, "iPhoto Express 2"));
    EXPECT_EQ(1, lineArtInvert);
    ASSERT_EQ(kResultOk, Derive(TWSX_NATIVE, "iPhoto Express 2"));
    EXPECT_EQ(0, lineArtInvert);
}

TEST_F(ScanJobTest, TheJobFunctionsCarryTheOptionsTheScannerAsksFor)
{
    // The three ability flags add bits 0x80, 0x200, 0x400 and 0x800 to the request's functions,
    // and the job takes the same value.
    a.optionFlags = kAbilityWantsScannerOption1 | kAbilityWantsScannerOption2 | kAbilityWantsScannerOption3;
    s.functions = 0x01; // a bit of the request's own, kept
    ASSERT_EQ(kResultOk, Derive());
    EXPECT_EQ(0x01u | 0x80 | 0x200 | 0x400 | 0x800, s.functions);
    EXPECT_EQ(s.functions, j.jobFunctions);
}

// Unless the scanner keeps them apart, both resolutions are the smaller one.
TEST_F(ScanJobTest, BothResolutionsAreTheSmallerUnlessTheScannerKeepsThemApart)
{
    s = PlainRequest();
    s.resolution = 1200;
    a = PlainScanner();
    // Only maxXResolution is lowered; the second half shows that the plain scanner's y maximum
    // lets 1200 through.
    a.maxXResolution = 600;
    ASSERT_EQ(kResultOk, Derive());
    EXPECT_EQ(600, p.xResolution);
    EXPECT_EQ(600, p.yResolution);
    s = PlainRequest();
    s.resolution = 1200;
    // a keeps maxX 600 from above. With separate resolutions, x is capped to 600 and y stays at
    // the requested 1200.
    a.optionFlags = kAbilitySeparateXYResolutions;
    ASSERT_EQ(kResultOk, Derive());
    EXPECT_EQ(600, p.xResolution);
    EXPECT_EQ(1200, p.yResolution);
}

TEST_F(ScanJobTest, EveryDerivationOfOneImageGivesTheSameJob)
{
    // A colour image on a one-pass scanner: type 3 becomes 4 once, and must
    // not become 5 on the next derivation.
    settings.imageType = 3;
    settings.onePassColor = 1;
    settings.resolution = 150;
    settings.xScaleFactor = 200;
    settings.masterBrightness = 120;
    settings.colorMagician = 0;
    // 150 dpi doubled is 300 dpi, and colour type 3 on a one-pass scanner becomes job type 4 at 24
    // bits in the job copy.
    ASSERT_EQ(kResultOk, DeriveJob(TWSX_MEMORY));
    const JobInfo firstJob = jobInfo;
    const ScanParameters firstParams = scanParameters;
    const ScanSettings firstSettings = jobSettings;
    EXPECT_EQ(4, jobInfo.jobImageType);
    EXPECT_EQ(24, jobSettings.bitsPerPixel);

    // Three more derivations must match the first job, parameters and job settings byte for byte,
    // since memcmp compares the whole structures.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(kResultOk, DeriveJob(TWSX_MEMORY));
        EXPECT_EQ(0, std::memcmp(&firstJob, &jobInfo, sizeof jobInfo));
        EXPECT_EQ(0, std::memcmp(&firstParams, &scanParameters, sizeof scanParameters));
        EXPECT_EQ(0, std::memcmp(&firstSettings, &jobSettings, sizeof jobSettings));
    }
    // The request itself is left as the application and the user set it,
    // but for the scaling, which it keeps as the resolution it became.
    EXPECT_EQ(3, settings.imageType);
    EXPECT_EQ(300, settings.resolution);
    EXPECT_EQ(100u, settings.xScaleFactor);
    EXPECT_EQ(120, settings.masterBrightness);
    // functions and bitsPerPixel stay 0 in the request; their derived values appear only in
    // jobSettings.
    EXPECT_EQ(0u, settings.functions);
    EXPECT_EQ(0, settings.bitsPerPixel);
}

TEST_F(ScanJobTest, DamagedSettingsAreRefusedWithoutACrash)
{
    struct Case {
        const char* name;
        void (*setup)(ScanSettings&, ScannerAbility&);
    };
    // Zero resolution, a zero scale factor, unknown type 9 and an empty area must each return
    // kResultAreaTooSmall.
    const Case cases[] = {
        {"resolution 0", [](ScanSettings& s, ScannerAbility&) { s.resolution = 0; }},
        {"line art at resolution 0",
         [](ScanSettings& s, ScannerAbility&) {
             s.imageType = 0;
             s.resolution = 0;
         }},
        {"scale factor 0", [](ScanSettings& s, ScannerAbility&) { s.xScaleFactor = 0; }},
        {"image type 9", [](ScanSettings& s, ScannerAbility&) {
             s.imageType = 9;
             s.resolution = 300;
         }},
        {"empty area", [](ScanSettings& s, ScannerAbility&) { s.cx = s.cy = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s = PlainRequest();
        a = PlainScanner();
        j = JobInfo{};
        j.outputBytesPerLine = 999; // a previous job's
        p = ScanParameters{};
        c.setup(s, a);
        EXPECT_EQ(kResultAreaTooSmall, Derive());
    }
}

// The virtual scanner's defaults (a KM530C in quality mode) scan above a low
// resolution and reduce: the scanner's lines are long while the image the
// application receives may be empty. A resolution that a damaged settings
// file wraps to 0 or 1 (65536, 2147483648; a scale factor of 0, 1,
// 4294967296 or -2147483647) must be refused like any image under 64 pixels.
TEST_F(ScanJobTest, ImagesUnder64PixelsAreRefusedWhateverTheScannerScans)
{
    struct Case {
        const char* name;
        WORD resolution;
        DWORD xScaleFactor;
        WORD cx, cy;
        int result;
        DWORD outputPixels, outputLines;
    };
    // The default area is 2550 by 3508 units, or 8.5 by about 11.69 inches. At 1 dpi that is 8
    // pixels and 11 lines. At 10 dpi it is 85 pixels cut to 80, and 116 lines. Scale factor 1 at
    // 300 dpi acts as 3 dpi: 25 pixels cut to 24, and 35 lines. 192 by 198 units at 100 dpi is 64
    // by 66, and 189 units is 63 pixels, cut to 56.
    const Case cases[] = {
        {.name = "resolution 0", .resolution = 0, .xScaleFactor = 100, .cx = 2550, .cy = 3508,
         .result = kResultAreaTooSmall, .outputPixels = 0, .outputLines = 0},
        {.name = "resolution 1", .resolution = 1, .xScaleFactor = 100, .cx = 2550, .cy = 3508,
         .result = kResultAreaTooSmall, .outputPixels = 8, .outputLines = 11},
        {.name = "scale factor 0", .resolution = 300, .xScaleFactor = 0, .cx = 2550, .cy = 3508,
         .result = kResultAreaTooSmall, .outputPixels = 0, .outputLines = 0},
        {.name = "scale factor 1", .resolution = 300, .xScaleFactor = 1, .cx = 2550, .cy = 3508,
         .result = kResultAreaTooSmall, .outputPixels = 24, .outputLines = 35},
        {.name = "scale factor -2147483647", .resolution = 300, .xScaleFactor = 0x80000001u, .cx = 2550,
         .cy = 3508, .result = kResultAreaTooSmall, .outputPixels = 24, .outputLines = 35},
        {.name = "resolution 10", .resolution = 10, .xScaleFactor = 100, .cx = 2550, .cy = 3508,
         .result = kResultOk, .outputPixels = 80, .outputLines = 116},
        {.name = "64 x 66 at 100 dpi", .resolution = 100, .xScaleFactor = 100, .cx = 192, .cy = 198,
         .result = kResultOk, .outputPixels = 64, .outputLines = 66},
        {.name = "63 pixels at 100 dpi (56 after alignment)", .resolution = 100, .xScaleFactor = 100, .cx = 189,
         .cy = 198, .result = kResultAreaTooSmall, .outputPixels = 56, .outputLines = 66},
        {.name = "63 lines at 100 dpi", .resolution = 100, .xScaleFactor = 100, .cx = 192, .cy = 189,
         .result = kResultAreaTooSmall, .outputPixels = 64, .outputLines = 63},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s = PlainRequest();
        a = PlainScanner();
        j = JobInfo{};
        p = ScanParameters{};
        std::strcpy(a.modelName, "KM530C");
        s.scanSpeed = 1;
        s.imageType = 0;
        s.resolution = c.resolution;
        s.xScaleFactor = c.xScaleFactor;
        s.cx = c.cx;
        s.cy = c.cy;
        // EXPECT rather than ASSERT, so the sizes are still compared after a wrong result.
        EXPECT_EQ(c.result, Derive());
        EXPECT_EQ(c.outputPixels, j.outputPixels);
        EXPECT_EQ(c.outputLines, j.outputLines);
        // The scanner itself would have had lines enough.
        EXPECT_GE(j.scanLines, 64u);
    }
}

TEST_F(ScanJobTest, UnknownImageTypeKeepsNoSizesOfAnEarlierJob)
{
    // A first successful job fills j and p; neither is reset before the failing derivation.
    s.resolution = 300;
    ASSERT_EQ(kResultOk, Derive());
    s = PlainRequest();
    s.imageType = 9;
    s.resolution = 300;
    // Type 9 fails and zeroes the line bytes and pixels per line instead of leaving the earlier
    // job's values.
    EXPECT_EQ(kResultAreaTooSmall, Derive());
    EXPECT_EQ(0u, j.outputBytesPerLine);
    EXPECT_EQ(0, p.pixelsPerLine);
}
