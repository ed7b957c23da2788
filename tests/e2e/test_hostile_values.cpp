// Values a user or a damaged disk may leave in the configuration files: bed
// sizes the scanner once crashed on, resolutions that wrap to nothing, and
// a stored image type whose memory lines once disagreed with the image info.
#include "e2e.h"

namespace {

// Widths of 3 modulo 4 (the flatbed's, or the feeder's with one sheet).
TEST_F(E2eTest, EveryBedWidthScans)
{
    struct Case {
        const char* key;
        const char* width;
        bool feeder;
    };
    for (const Case c : {Case{"FlatbedWidth", "2551", false}, Case{"FlatbedWidth", "899", false},
                         Case{"FlatbedWidth", "1999", false}, Case{"FeederWidth", "899", true}}) {
        SCOPED_TRACE(std::string(c.key) + " " + c.width);
        scannerIni.Write("[Scanner]\r\n" + std::string(c.key) + "=" + c.width + "\r\n[Bed]\r\nSheets=" +
                         (c.feeder ? "1" : "0") + "\r\n");
        if (c.feeder)
            settingsIni.Write("[Kelmora Scanner]\r\nScan Method=0\r\n");
        else
            settingsIni.Remove();
        const RunResult run = Scan({"--xfer", "memory", "--out", scratch.Path("bed%d.bmp")});
        ExpectOneSavedImage(run, 0, 0, 1);
    }
}

// The resolution keeps its low 16 bits: these all come to 0 or close to it.
TEST_F(E2eTest, ResolutionsThatWrapToNothingAreRefused)
{
    for (const char* line : {"Resolution=65536", "Resolution=2147483648", "Resolution=1", "X ScaleFactor=0",
                             "X ScaleFactor=4294967296", "X ScaleFactor=-2147483647"}) {
        SCOPED_TRACE(line);
        settingsIni.Write(std::string("[1]\r\n") + line + "\r\n");
        const RunResult run = Scan({"--xfer", "memory", "--out", scratch.Path("r%d.bmp")});
        EXPECT_EQ(run.exitCode, 1u) << Describe(run);
        EXPECT_TRUE(AnyLineContains(run.ErrLines(), "message: \\n\\nThe scan area is too small.")) << Describe(run);
        EXPECT_TRUE(AnyLineContains(run.ErrLines(), "DAT_IMAGEINFO MSG_GET failed: TWRC_FAILURE")) << Describe(run);
        EXPECT_TRUE(run.out.empty()) << Describe(run);
    }
}

// Stored type 4 (or any value whose low byte is 4) is 8-bit palette colour,
// in memory strips as natively.
TEST_F(E2eTest, StoredImageTypeFourIsAPaletteImageByEveryMechanism)
{
    for (const char* type : {"4", "260"})
        for (const char* xfer : {"memory", "native"}) {
            SCOPED_TRACE(std::string(type) + " " + xfer);
            settingsIni.Write(std::string("[1]\r\nImage Type=") + type + "\r\nResolution=160\r\n");
            const RunResult run = Scan({"--xfer", xfer, "--frame", "0.5,0.5,4.375,1.75", "--out",
                                        scratch.Path(std::string(xfer) + "%d.bmp")});
            ExpectOneSavedImage(run, 0, 200, 8);
        }
}

} // namespace
