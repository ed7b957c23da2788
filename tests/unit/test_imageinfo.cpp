// DAT_IMAGEINFO and DAT_IMAGELAYOUT as an application sees them.
#include "transferdoubles.h"

using namespace doubles;

namespace {

// Fixture for DAT_IMAGEINFO calls, with one TW_IMAGEINFO reused across the calls of a test.
class ImageInfoTest : public TransferTest {
protected:
    TW_IMAGEINFO info{};
    TW_UINT16 GetInfo(TW_UINT16 msg = MSG_GET)
    {
        // Every byte is set to 0x55 before each call, so a field the source leaves alone reads
        // back as 0x5555 or similar. A zeroed struct could not tell "not written" from "written as
        // zero", and ASmallAreaFailsWithItsMessage relies on this.
        std::memset(&info, 0x55, sizeof info);
        return Image(DAT_IMAGEINFO, msg, &info);
    }
};

// Fixture for DAT_IMAGELAYOUT calls. Unlike info, layout is not refilled between calls, so each
// test sets the frame and numbers it cares about before each call.
class ImageLayoutTest : public TransferTest {
protected:
    TW_IMAGELAYOUT layout{};
    TW_UINT16 Layout(TW_UINT16 msg) { return Image(DAT_IMAGELAYOUT, msg, &layout); }
    // TW_FIX32 keeps the fraction in 1/65536 units, so Fix(5, 32768) is 5.5 and Fix(0, 6554) is
    // about 0.1.
    static TW_FIX32 Fix(TW_INT16 whole, TW_UINT16 frac)
    {
        TW_FIX32 f;
        f.Whole = whole;
        f.Frac = frac;
        return f;
    }
    // Only the four edges are written; DocumentNumber, PageNumber and FrameNumber keep whatever
    // the last call or test left.
    void SetFrame(TW_FIX32 left, TW_FIX32 top, TW_FIX32 right, TW_FIX32 bottom)
    {
        layout.Frame.Left = left;
        layout.Frame.Top = top;
        layout.Frame.Right = right;
        layout.Frame.Bottom = bottom;
    }
};

// Whole and fraction are compared separately, and each failure is tagged with the edge name passed
// in what.
void ExpectFix(TW_INT16 whole, TW_UINT16 frac, const TW_FIX32& actual, const char* what)
{
    EXPECT_EQ(whole, actual.Whole) << what;
    EXPECT_EQ(frac, actual.Frac) << what;
}

// A settings file whose x, y, Cx and Cy are in 1/300 inch, as the expected frames show: left 300
// is 1 inch, and right is x + Cx = 2850, which is 9.5 inches.
const char kStoredFrame[] = "[1]\r\nx=300\r\ny=600\r\nCx=2550\r\nCy=3300\r\n";

} // namespace

// The frame comes from the settings file, not from settings in memory, converted per unit and
// rounded to the nearest 1/65536. For example, bottom 3900/300 = 13 in = 33.02 cm, and 0.02 ×
// 65536 = 1310.72 gives (33, 1311); left 2.54 cm gives 0.54 × 65536 = 35389.44, so (2, 35389).
TEST_F(ImageLayoutTest, GetReportsTheStoredFrameInTheCurrentUnit)
{
    WriteSettingsFile(kStoredFrame);
    settings.x = 1; // the record in memory is not what is reported
    struct Expected {
        TW_INT16 whole;
        TW_UINT16 frac;
    };
    struct Case {
        TW_UINT16 units;
        Expected left, top, right, bottom;
    };
    const Case cases[] = {
        {TWUN_INCHES, {1, 0}, {2, 0}, {9, 32768}, {13, 0}},
        {TWUN_CENTIMETERS, {2, 35389}, {5, 5243}, {24, 8520}, {33, 1311}},
        {TWUN_PIXELS, {300, 0}, {600, 0}, {2850, 0}, {3900, 0}},
        // Units the source does not offer leave the frame as it came.
        {TWUN_POINTS, {7, 7}, {7, 7}, {7, 7}, {7, 7}},
    };
    // MSG_GETCURRENT must answer exactly as MSG_GET does.
    for (TW_UINT16 msg : {MSG_GET, MSG_GETCURRENT}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.units);
            unitsCurrent = c.units;
            // The frame is prefilled with (7, 7) so the TWUN_POINTS case can show that an
            // unsupported unit writes no edge at all.
            SetFrame(Fix(7, 7), Fix(7, 7), Fix(7, 7), Fix(7, 7));
            // The numbers are set to 9 so that reading 1 afterwards proves the source wrote them,
            // even for the unit that leaves the frame alone.
            layout.DocumentNumber = layout.PageNumber = layout.FrameNumber = 9;
            ASSERT_EQ(TWRC_SUCCESS, Layout(msg));
            ExpectFix(c.left.whole, c.left.frac, layout.Frame.Left, "left");
            ExpectFix(c.top.whole, c.top.frac, layout.Frame.Top, "top");
            ExpectFix(c.right.whole, c.right.frac, layout.Frame.Right, "right");
            ExpectFix(c.bottom.whole, c.bottom.frac, layout.Frame.Bottom, "bottom");
            EXPECT_EQ(1u, layout.DocumentNumber);
            EXPECT_EQ(1u, layout.PageNumber);
            EXPECT_EQ(1u, layout.FrameNumber);
        }
    }
    // The GET calls read the file and must not have copied it into the in-memory settings.
    EXPECT_EQ(1, settings.x);
}

// With no settings file path, GET still succeeds and answers a zero frame rather than failing.
TEST_F(ImageLayoutTest, GetWithoutASettingsFileAnswersAnEmptyFrame)
{
    settingsPath[0] = '\0'; // before any open
    ASSERT_EQ(TWRC_SUCCESS, Layout(MSG_GET));
    ExpectFix(0, 0, layout.Frame.Left, "left");
    ExpectFix(0, 0, layout.Frame.Right, "right");
}

// MSG_SET converts each edge to 1/300 inch with its fraction dropped, then stores cx = right −
// left and cy = bottom − top. In the short-inch centimetre case, 2.539993 cm gives 299 and 5.5 cm
// gives 649, so cx is 350, not 349.6. In pixels, (10, 999) loses its fraction and gives x = 10, cx
// = 100.
TEST_F(ImageLayoutTest, SetConvertsTheFrameByUnit)
{
    struct Case {
        const char* name;
        TW_UINT16 units;
        TW_FIX32 left, top, right, bottom;
        WORD x, y, cx, cy;
    };
    const Case cases[] = {
        {"inches", TWUN_INCHES, Fix(1, 0), Fix(0, 0), Fix(4, 0), Fix(5, 32768), 300, 0, 900, 1650},
        {"inches, fractions truncated", TWUN_INCHES, Fix(0, 6554), Fix(0, 0), Fix(11, 45220),
         Fix(1, 0), 30, 0, 3477, 300},
        {"centimetres", TWUN_CENTIMETERS, Fix(0, 0), Fix(0, 0), Fix(127, 0), Fix(25, 0), 0, 0, 14999,
         2952},
        {"centimetres, 2.54 is just short of an inch", TWUN_CENTIMETERS, Fix(2, 35389), Fix(0, 0),
         Fix(5, 32768), Fix(1, 0), 299, 0, 350, 118},
        {"pixels", TWUN_PIXELS, Fix(10, 999), Fix(20, 0), Fix(110, 0), Fix(220, 0), 10, 20, 100, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unitsCurrent = c.units;
        SetFrame(c.left, c.top, c.right, c.bottom);
        ASSERT_EQ(TWRC_SUCCESS, Layout(MSG_SET));
        EXPECT_EQ(c.x, settings.x);
        EXPECT_EQ(c.y, settings.y);
        EXPECT_EQ(c.cx, settings.cx);
        EXPECT_EQ(c.cy, settings.cy);
    }

    // Any other unit changes nothing.
    unitsCurrent = TWUN_TWIPS;
    // TWUN_TWIPS is neither inches, centimetres nor pixels.
    SetFrame(Fix(1, 0), Fix(1, 0), Fix(2, 0), Fix(2, 0));
    ASSERT_EQ(TWRC_SUCCESS, Layout(MSG_SET));
    // 10 and 100 are what the pixels case left, so the twips SET succeeded yet wrote nothing.
    EXPECT_EQ(10, settings.x);
    EXPECT_EQ(100, settings.cx);
}

// For this product name, an inch frame converts as usual and leaves brightness alone. A pixel SET
// ignores the given frame, stores letter size at the origin, and sets masterBrightness to 100.
TEST_F(ImageLayoutTest, OmniPageGetsLetterSizeInPixelsOnly)
{
    SetProduct("OmniPage Limited Edition");
    settings.masterBrightness = 30;
    unitsCurrent = TWUN_INCHES;
    SetFrame(Fix(1, 0), Fix(1, 0), Fix(2, 0), Fix(2, 0));
    ASSERT_EQ(TWRC_SUCCESS, Layout(MSG_SET));
    EXPECT_EQ(300, settings.x);
    EXPECT_EQ(30, settings.masterBrightness);

    unitsCurrent = TWUN_PIXELS;
    ASSERT_EQ(TWRC_SUCCESS, Layout(MSG_SET));
    EXPECT_EQ(0, settings.x);
    EXPECT_EQ(0, settings.y);
    EXPECT_EQ(2550, settings.cx);
    EXPECT_EQ(3300, settings.cy);
    EXPECT_EQ(100, settings.masterBrightness);
}

// Both messages reset the area to letter size at the origin and ICAP_UNITS to inches. The answer
// is therefore 8.5 × 11 inches even though centimetres were current before the call.
TEST_F(ImageLayoutTest, DefaultLayoutBecomesCurrent)
{
    for (TW_UINT16 msg : {MSG_GETDEFAULT, MSG_RESET}) {
        SCOPED_TRACE(msg);
        unitsCurrent = TWUN_CENTIMETERS;
        settings.x = 5;
        settings.y = 6;
        settings.cx = 7;
        settings.cy = 8;
        ASSERT_EQ(TWRC_SUCCESS, Layout(msg));
        ExpectFix(0, 0, layout.Frame.Left, "left");
        ExpectFix(0, 0, layout.Frame.Top, "top");
        ExpectFix(8, 32768, layout.Frame.Right, "right");
        ExpectFix(11, 0, layout.Frame.Bottom, "bottom");
        EXPECT_EQ(1u, layout.DocumentNumber);
        EXPECT_EQ(TWUN_INCHES, CurrentValue(ICAP_UNITS));
        EXPECT_EQ(0, settings.x);
        EXPECT_EQ(0, settings.y);
        EXPECT_EQ(2550, settings.cx);
        EXPECT_EQ(3300, settings.cy);
    }
}

// Unlike DAT_IMAGEINFO, a layout GET is answered in every state from loaded through transferring.
TEST_F(ImageLayoutTest, AnsweredInEveryState)
{
    WriteSettingsFile(kStoredFrame);
    for (int state : {kStateLoaded, kStateOpen, kStateEnabled, kStateTransferring}) {
        sourceState = state;
        EXPECT_EQ(TWRC_SUCCESS, Layout(MSG_GET)) << state;
    }
}

// A message DAT_IMAGELAYOUT does not handle fails with TWCC_BADPROTOCOL and shows exactly one
// status box.
TEST_F(ImageLayoutTest, UnknownMessage)
{
    EXPECT_EQ(TWRC_FAILURE, Layout(MSG_QUERYSUPPORT));
    EXPECT_EQ(TWCC_BADPROTOCOL, Status());
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ(kStatusBox, boxes.Last().text);
}

// A frame that lies before the page, is turned inside out or reaches beyond
// the 16-bit area fields would wrap into a wrong area: it is refused.
TEST_F(ImageLayoutTest, FramesTheAreaCannotHoldAreRefused)
{
    struct Case {
        const char* name;
        TW_UINT16 units;
        TW_FIX32 left, top, right, bottom;
    };
    // "beyond 65535 pixels" is 300 inches × 300 = 90000, which does not fit a WORD field.
    const Case cases[] = {
        {"right before left", TWUN_INCHES, Fix(4, 0), Fix(0, 0), Fix(1, 0), Fix(5, 0)},
        {"bottom above top", TWUN_INCHES, Fix(0, 0), Fix(5, 0), Fix(1, 0), Fix(4, 0)},
        {"negative left", TWUN_INCHES, Fix(-1, 0), Fix(0, 0), Fix(1, 0), Fix(5, 0)},
        {"negative top in pixels", TWUN_PIXELS, Fix(0, 0), Fix(-300, 0), Fix(300, 0), Fix(300, 0)},
        {"beyond 65535 pixels", TWUN_INCHES, Fix(0, 0), Fix(0, 0), Fix(300, 0), Fix(5, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sentinel values that a refused SET must leave untouched in all four fields.
        settings.x = 11;
        settings.y = 12;
        settings.cx = 13;
        settings.cy = 14;
        unitsCurrent = c.units;
        SetFrame(c.left, c.top, c.right, c.bottom);
        EXPECT_EQ(TWRC_FAILURE, Layout(MSG_SET));
        EXPECT_EQ(TWCC_BADVALUE, Status());
        EXPECT_EQ(11, settings.x);
        EXPECT_EQ(12, settings.y);
        EXPECT_EQ(13, settings.cx);
        EXPECT_EQ(14, settings.cy);
    }
}

// Before the transfer-ready state, every GET is a sequence error with one status box. Once ready,
// only MSG_GET is accepted, and GETCURRENT is a protocol error.
TEST_F(ImageInfoTest, OnlyWhenATransferIsReady)
{
    for (int state : {kStateLoaded, kStateOpen, kStateEnabled, kStateTransferring}) {
        SCOPED_TRACE(state);
        sourceState = state;
        // Cleared per state so the count of 1 is checked for each state on its own.
        boxes.boxes.clear();
        EXPECT_EQ(TWRC_FAILURE, GetInfo());
        EXPECT_EQ(TWCC_SEQERROR, Status());
        ASSERT_EQ(1u, boxes.boxes.size());
        EXPECT_EQ(kStatusBox, boxes.Last().text);
    }
    sourceState = kStateXferReady;
    EXPECT_EQ(TWRC_FAILURE, GetInfo(MSG_GETCURRENT));
    EXPECT_EQ(TWCC_BADPROTOCOL, Status());
}

// Maps stored imageType to the announced pixel type and depth: 0 and 1 give 1-bit black and white,
// 2 gives 8-bit gray, and 3 gives 3 × 8-bit RGB whether in one pass or three. Stored 5 is
// announced as 4-bit gray and stored 4 as 8-bit palette. cx 600 at 300 dpi is 600 pixels wide.
TEST_F(ImageInfoTest, DescribesTheJobByImageType)
{
    struct Case {
        const char* name;
        BYTE imageType;
        DWORD onePass;
        WORD cx;
        TW_INT16 pixelType, samples, bitsPerSample, bitsPerPixel;
        TW_INT32 width, length;
    };
    const Case cases[] = {
        {"line art 600 pixels wide", 0, 0, 600, TWPT_BW, 1, 1, 1, 600, 300},
        {"halftone", 1, 0, 600, TWPT_BW, 1, 1, 1, 600, 300},
        {"gray", 2, 0, 600, TWPT_GRAY, 1, 8, 8, 600, 300},
        {"colour in three passes", 3, 0, 600, TWPT_RGB, 3, 8, 24, 600, 300},
        {"colour in one pass", 3, 1, 600, TWPT_RGB, 3, 8, 24, 600, 300},
        {"palette colour is delivered as 4-bit gray", 5, 0, 600, TWPT_GRAY, 1, 4, 4, 600, 300},
        {"stored type 4 is 8-bit palette colour", 4, 0, 600, TWPT_PALETTE, 1, 8, 8, 600, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings = PlainRequest();
        settings.imageType = c.imageType;
        settings.onePassColor = c.onePass;
        settings.resolution = 300;
        settings.cx = c.cx;
        planarChunkyCurrent = TWPC_PLANAR;
        ASSERT_EQ(TWRC_SUCCESS, GetInfo());
        ExpectFix(300, 0, info.XResolution, "x resolution");
        ExpectFix(300, 0, info.YResolution, "y resolution");
        EXPECT_EQ(c.pixelType, info.PixelType);
        EXPECT_EQ(c.samples, info.SamplesPerPixel);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(i < c.samples ? c.bitsPerSample : 0, info.BitsPerSample[i]) << i;
        EXPECT_EQ(c.bitsPerPixel, info.BitsPerPixel);
        EXPECT_EQ(c.width, info.ImageWidth);
        EXPECT_EQ(c.length, info.ImageLength);
        EXPECT_EQ(FALSE, info.Planar);
        EXPECT_EQ(TWCP_NONE, info.Compression);
        EXPECT_EQ(c.pixelType == TWPT_RGB ? TWPC_CHUNKY : TWPC_PLANAR, CurrentValue(ICAP_PLANARCHUNKY));
        EXPECT_EQ(kStateXferReady, sourceState);
    }
    // None of the cases may raise a message box.
    EXPECT_TRUE(boxes.boxes.empty());
}

// Whatever a settings file holds, the lines the driver is asked for are
// those of the image announced: its width at its depth, padded to 32 bits
// at most, and the depth the driver renders is the one announced (stored
// type 4 once gave 8-bit palette lines of three bytes a pixel; a forced
// colour mode in "Functions" once gave 24-bit lines to 8- and 4-bit images).
TEST_F(ImageInfoTest, TheJobsLinesAreThoseOfTheAnnouncedImage)
{
    // Every stored type 0–8, including ones the source has no name for, is crossed with these
    // function bits, pass modes and mechanisms. A call may only fail with the "Area too small"
    // box. Any success must hand the driver lines matching the announced image.
    for (BYTE imageType = 0; imageType <= 8; ++imageType)
        for (DWORD functions : {0x00, 0x04, 0x08, 0x10})
            for (DWORD onePass : {0, 1})
                for (TW_UINT16 mechanism : {TWSX_MEMORY, TWSX_NATIVE}) {
                    SCOPED_TRACE("type " + std::to_string(imageType) + ", functions " +
                                 std::to_string(functions) + ", one pass " + std::to_string(onePass) +
                                 ", mechanism " + std::to_string(mechanism));
                    settings = PlainRequest();
                    settings.imageType = imageType;
                    settings.functions = functions;
                    settings.onePassColor = onePass;
                    settings.resolution = 300;
                    settings.cx = 620;
                    xferMechCurrent = mechanism;
                    boxes.boxes.clear();
                    if (GetInfo() != TWRC_SUCCESS) {
                        ASSERT_EQ(1u, boxes.boxes.size());
                        EXPECT_EQ("\n\nArea too small.", boxes.Last().text);
                        continue;
                    }
                    EXPECT_EQ(info.BitsPerPixel, jobSettings.bitsPerPixel);
                    EXPECT_EQ(info.BitsPerPixel, info.SamplesPerPixel * info.BitsPerSample[0]);
                    // The width in bits is rounded up to whole bytes, computed in 64 bits so a
                    // wide, deep line cannot overflow. For example, 601 pixels at 8 bits needs 601
                    // bytes.
                    const uint64_t needed = (uint64_t(info.ImageWidth) * info.BitsPerPixel + 7) / 8;
                    EXPECT_GE(jobInfo.outputBytesPerLine, needed);
                    // The upper limit is that byte count rounded up to a multiple of 4, so 601
                    // allows up to 604.
                    EXPECT_LE(jobInfo.outputBytesPerLine, (needed + 3) / 4 * 4);
                    EXPECT_EQ(info.ImageLength, TW_INT32(jobInfo.outputLines));
                }
}

// A line-art width is cut down to a multiple of 8 pixels so a line is whole bytes; the 75-byte
// line here carries no padding.
TEST_F(ImageInfoTest, LineArtWidthIsWholeBytes)
{
    settings.imageType = 0;
    settings.resolution = 300;
    settings.cx = 604; // 604 pixels, aligned to 8: 600, 75 bytes
    ASSERT_EQ(TWRC_SUCCESS, GetInfo());
    EXPECT_EQ(75u, jobInfo.outputBytesPerLine);
    EXPECT_EQ(600, info.ImageWidth);
}

TEST_F(ImageInfoTest, ScaledResolutionIsTheOneTheImageIsDeliveredAt)
{
    // Without the dialog, 150 dpi scaled by 200 % scans a one-inch area at
    // 300 dpi: the image info says 300 from the first answer on, and the
    // next image info and the transfer keep 300. (A native gray line is
    // aligned to 32 pixels: 288 of the 300.)
    xferMechCurrent = TWSX_NATIVE;
    // 150 dpi with x scaled 200 % and y at 100 % must still come out as 300 dpi in both
    // directions.
    settings.resolution = 150;
    settings.xScaleFactor = 200;
    settings.yScaleFactor = 100;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(TWRC_SUCCESS, GetInfo());
        ExpectFix(300, 0, info.XResolution, "x resolution");
        ExpectFix(300, 0, info.YResolution, "y resolution");
        // 288 is 300 pixels cut down to a multiple of 32 for a native line.
        EXPECT_EQ(288, info.ImageWidth);
        EXPECT_EQ(300, info.ImageLength);
        EXPECT_EQ(300, scanParameters.xResolution);
        EXPECT_EQ(300, scanParameters.yResolution);
    }
    // The request holds what the scaling made of it.
    EXPECT_EQ(300, settings.resolution);
    // The scale factors fall back to 100 once folded into the resolution, which is why the second
    // GET in the loop does not double it again.
    EXPECT_EQ(100u, settings.xScaleFactor);
    EXPECT_EQ(100u, settings.yScaleFactor);

    // The native transfer creates its bitmap through this double and must call the driver once,
    // with the scaled resolution.
    driver.createDIB = CreateDIBDouble;
    TW_HANDLE bitmap = nullptr;
    ASSERT_EQ(TWRC_XFERDONE, Image(DAT_IMAGENATIVEXFER, MSG_GET, &bitmap));
    ASSERT_EQ(1u, driverCalls.size());
    EXPECT_EQ(300, driverCalls[0].settingsSeen.resolution);
    EXPECT_EQ(300, scanParameters.xResolution);
    EXPECT_EQ(288u, jobInfo.outputPixels);
    EXPECT_EQ(300u, jobInfo.outputLines);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ImageInfoTest, ItDescribesTheNegotiatedMechanism)
{
    // Gray at 100 dpi, 101 pixels: aligned to 2 for memory, to 32 otherwise.
    struct Case {
        TW_UINT16 mechanism;
        TW_INT32 width;
    };
    // cx 303 in 1/300 inch is 101 pixels at 100 dpi. Cut to a multiple of 2 that is 100; cut to a
    // multiple of 32 it is 96.
    for (Case c : {Case{TWSX_MEMORY, 100}, Case{TWSX_NATIVE, 96}, Case{TWSX_FILE, 96}}) {
        xferMechCurrent = c.mechanism;
        settings.cx = 303;
        ASSERT_EQ(TWRC_SUCCESS, GetInfo());
        EXPECT_EQ(c.width, info.ImageWidth) << c.mechanism;
        EXPECT_EQ(DWORD(c.width), jobInfo.outputPixels);
    }
}

// A 30 × 30 area at 300 dpi is too small. The call fails with its own box but leaves the condition
// code at success and the state at transfer-ready. It writes the resolution before failing and no
// other field.
TEST_F(ImageInfoTest, ASmallAreaFailsWithItsMessage)
{
    settings.resolution = 300;
    settings.cx = settings.cy = 30;
    EXPECT_EQ(TWRC_FAILURE, GetInfo());
    EXPECT_EQ(TWCC_SUCCESS, Status()) << "the condition code is not changed";
    ExpectFix(300, 0, info.XResolution, "written although the derivation failed");
    EXPECT_EQ(0x5555, static_cast<TW_UINT16>(info.PixelType)) << "nothing else is written";
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("\n\nArea too small.", boxes.Last().text);
    EXPECT_EQ(kStateXferReady, sourceState);
}

// The refusal is tied to the exact product name, since "Image Edition 2" passes. 5088 × 2200 =
// 11,193,600 bytes is under 16 MiB (16,777,216), while 15288 × 6600 = 100,900,800 is over it.
TEST_F(ImageInfoTest, ImageEditionRefusesImagesOf16MiB)
{
    SetProduct("Image Edition");
    // Colour, 8.5 by 11 inches at 200 dpi: 5088 bytes by 2200 lines.
    settings.imageType = 3;
    settings.resolution = 200;
    settings.cx = 2550;
    settings.cy = 3300;
    ASSERT_EQ(TWRC_SUCCESS, GetInfo());
    EXPECT_TRUE(boxes.boxes.empty());

    settings.resolution = 600; // 15288 bytes by 6600 lines
    EXPECT_EQ(TWRC_FAILURE, GetInfo());
    EXPECT_EQ(TWCC_SUCCESS, Status());
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("Not enough memory", boxes.Last().text);
    EXPECT_EQ("(null)", boxes.Last().caption);
    EXPECT_EQ(nullptr, boxes.Last().owner);
    EXPECT_TRUE(boxes.Last().flags & MB_SYSTEMMODAL);
    EXPECT_EQ(6600u, jobInfo.outputLines) << "the derived job stays";

    // Other applications take it.
    SetProduct("Image Edition 2");
    boxes.boxes.clear();
    EXPECT_EQ(TWRC_SUCCESS, GetInfo());
    EXPECT_TRUE(boxes.boxes.empty());
}

// With the model file removed, the same oversized job still fails, but the box reads "Error"
// instead.
TEST_F(ImageInfoTest, ImageEditionWarningWithoutTheModelFile)
{
    files.Remove("\\7d32.ini");
    SetProduct("Image Edition");
    settings.imageType = 3;
    settings.resolution = 600;
    settings.cx = 2550;
    settings.cy = 3300;
    EXPECT_EQ(TWRC_FAILURE, GetInfo());
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("Error", boxes.Last().text);
}

// Repeated GETs must not drift from RGB 24-bit on a one-pass colour request.
TEST_F(ImageInfoTest, ColourOnAOnePassScannerStaysColourOnEveryCall)
{
    settings.imageType = 3;
    settings.onePassColor = 1;
    settings.resolution = 300;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(TWRC_SUCCESS, GetInfo());
        EXPECT_EQ(TWPT_RGB, info.PixelType) << "call " << i;
        EXPECT_EQ(24, info.BitsPerPixel) << "call " << i;
    }
}
