// The UI support library's settings writer against the data source's reader:
// what SetAllSettingToPrivateIni and ScanSettingToPrivateIni write,
// GetAllSettingFromPrivateIni reads back, key by key.
#include <gtest/gtest.h>

#include <cstring>

#include "pradel.h"
#include "settings.h"
#include "testsupport.h"

namespace {

// Every key the reader reads, its field and a value that is not the
// reader's default and lies within its clamps for the bed below.
struct KeyCase {
    // Looked up as given, both in the page or run section by GetPrivateProfileStringA and, through
    // the round trip, by the reader, so the spelling here must match the reader's spelling
    // character for character.
    const char* key;
    // The test maps "K" to the section "Kelmora Scanner" and every other letter to "3", which is
    // the page section because the Scan Page case writes 3 and RoundTrip names the page section by
    // written.scanPage.
    const char* section; // "K" = Kelmora Scanner, "P" = the page section
    // Byte offset of the field inside ScanSettings, filled together with width by AT.
    size_t offset;
    // At most 4, since FieldOf copies into a uint32_t; 1 or 2 for the narrower fields.
    size_t width;
    // Stored cut to width bytes; the check masks it the same way, so for a 2-byte field 0xFFFFFFFF
    // is expected back as 0xFFFF.
    uint32_t value;
};

// Expands to two initialisers, so one AT fills both offset and width of a KeyCase; it is undefined
// again after the table.
#define AT(name) offsetof(ScanSettings, name), sizeof(ScanSettings::name)

// Every entry is written into one ScanSettings before a single round trip, so two entries must
// never share a field or the later one would overwrite the earlier.
const KeyCase kKeyCases[] = {
    {"Scan Page", "K", AT(scanPage), 3},
    {"Scan Speed", "K", AT(scanSpeed), 0},
    {"Unit", "K", AT(unit), 2},
    {"AutoSize", "K", AT(autoSize), 0},
    {"Scan Method", "K", AT(scanMethod), 2},
    {"Prescan Y", "K", AT(prescanY), 120},
    {"Prescan X", "K", AT(prescanX), 33},
    {"Prescan Width", "K", AT(prescanWidth), 2001},
    {"Prescan Length", "K", AT(prescanLength), 3002},
    {"Use Transparence", "K", AT(useTransparence), 1},
    {"Lock Size", "K", AT(lockSize), 1},
    {"Lock Scale", "K", AT(lockScale), 7},
    {"Image Type", "P", AT(imageType), 3},
    {"Color filter", "P", AT(colorFilter), 2},
    {"Sharpen Mode", "P", AT(sharpenMode), 4},
    {"Descreen Mode", "P", AT(descreenMode), 1},
    {"Angle", "P", AT(angle), 270},
    {"Instensity", "P", AT(intensity), 17},
    {"Saturation", "P", AT(saturation), 180},
    {"Color Magician", "P", AT(colorMagician), 1},
    {"Diffusion", "P", AT(diffusion), 0x89ABCDEFu},
    {"Invert Image", "P", AT(invertImage), 1},
    {"Resolution", "P", AT(resolution), 65000},
    {"X ScaleFactor", "P", AT(xScaleFactor), 250},
    {"Y ScaleFactor", "P", AT(yScaleFactor), 0xFFFFFFFFu},
    {"Master Brightness", "P", AT(masterBrightness), 200},
    {"Master Contrast", "P", AT(masterContrast), 1},
    {"Master Highlight", "P", AT(masterHighlight), 254},
    {"Master Shadow", "P", AT(masterShadow), 255},
    {"Master Gamma Value", "P", AT(masterGammaValue), 220},
    {"Red Brightness", "P", AT(redBrightness), 11},
    {"Red Contrast", "P", AT(redContrast), 12},
    {"Red Highlight", "P", AT(redHighlight), 13},
    {"Red Shadow", "P", AT(redShadow), 14},
    {"Red Gamma Value", "P", AT(redGammaValue), 15},
    {"Green Brightness", "P", AT(greenBrightness), 21},
    {"Green Contrast", "P", AT(greenContrast), 22},
    {"Green Highlight", "P", AT(greenHighlight), 23},
    {"Green Shadow", "P", AT(greenShadow), 24},
    {"Green Gamma Value", "P", AT(greenGammaValue), 25},
    {"Blue Brightness", "P", AT(blueBrightness), 31},
    {"Blue Contrast", "P", AT(blueContrast), 32},
    {"Blue Highlight", "P", AT(blueHighlight), 33},
    {"Blue Shadow", "P", AT(blueShadow), 34},
    {"Bule Gamma Value", "P", AT(blueGammaValue), 35},
    {"Halftone", "P", AT(halftone), 6},
    {"x", "P", AT(x), 150},
    {"y", "P", AT(y), 300},
    {"Cx", "P", AT(cx), 2400},
    {"Cy", "P", AT(cy), 3300},
    {"Functions", "P", AT(functions), 0x80000005u},
    {"TET", "P", AT(tet), 9},
};

#undef AT

// Reads the field back as a number, copying the same leading bytes that SetField wrote, so a value
// written and read at one width comes back cut to that width.
uint32_t FieldOf(const ScanSettings& settings, const KeyCase& c)
{
    // Starts at zero so the bytes beyond width stay zero instead of holding stack contents.
    uint32_t value = 0;
    std::memcpy(&value, reinterpret_cast<const BYTE*>(&settings) + c.offset, c.width);
    return value;
}

// Copies only the leading width bytes of value into the field; the rest of value is dropped, which
// gives the cut the expectation masks for.
void SetField(ScanSettings& settings, size_t offset, size_t width, uint32_t value)
{
    std::memcpy(reinterpret_cast<BYTE*>(&settings) + offset, &value, width);
}

// All tests share these bed sizes: flatbed 2550 x 3508 and feeder 2550 x 4200, which are the
// limits the clamp table expects; only the scanner type varies.
ScannerAbility Bed(WORD type = 160)
{
    // Value-initialised so every member not set below is zero.
    ScannerAbility ability{};
    ability.scannerType = type;
    ability.flatbedWidth = 2550;
    ability.flatbedLength = 3508;
    ability.feederWidth = 2550;
    ability.feederLength = 4200;
    return ability;
}

// Each test starts with no ini file, so a key can only be found if the code under test wrote it
// during that test.
class PradelSettings : public SourceTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first because files comes from the base fixture.
        SourceTest::SetUp();
        files.Remove("\\kmscan32.ini");
        path = WindowsFile("\\kmscan32.ini");
    }
    // Writes the run section and then the page section named by written.scanPage, then reads both
    // back; written is a copy, so the caller's struct is untouched.
    ScanSettings RoundTrip(ScanSettings written, ScannerAbility ability)
    {
        // EXPECT rather than ASSERT, because an ASSERT cannot return from a function that returns
        // a value; a failed write still goes on to the read.
        EXPECT_EQ(SetAllSettingToPrivateIni(path.c_str(), &written), 1);
        EXPECT_EQ(ScanSettingToPrivateIni(path.c_str(), &written, written.scanPage), 1);
        ScanSettings read;
        // A field the reader leaves alone keeps the 0xA5 bytes, so it cannot pass by matching a
        // zero that was written.
        std::memset(&read, 0xA5, sizeof read);
        // The reader clamps what it reads against the ability given here, so the bed decides which
        // values survive.
        GetAllSettingFromPrivateIni(path.c_str(), &read, &ability);
        return read;
    }
    std::string path;
};

TEST_F(PradelSettings, EveryKeyComesBackThroughTheReader)
{
    ScanSettings written{};
    for (const KeyCase& c : kKeyCases)
        SetField(written, c.offset, c.width, c.value);
    const ScanSettings read = RoundTrip(written, Bed());
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(c.key);
        // Width 4 takes a separate branch because 1u << 32 is undefined; for width 2 the mask is
        // (1 << 16) - 1 = 0xFFFF.
        EXPECT_EQ(FieldOf(read, c), c.value & (c.width == 4 ? 0xFFFFFFFFu : (1u << (8 * c.width)) - 1));
        // Under the reader's name, in the reader's section.
        const std::string section = c.section[0] == 'K' ? "Kelmora Scanner" : "3";
        char text[32] = "";
        // The empty default means a key missing from that section leaves text empty, so the STRNE
        // checks each key's name and section, not only its value.
        GetPrivateProfileStringA(section.c_str(), c.key, "", text, sizeof text, path.c_str());
        EXPECT_STRNE(text, "");
    }
}

// The third argument names the page section; written.scanPage (1) is not used for it.
TEST_F(PradelSettings, PageSectionIsNamedByThePageGiven)
{
    ScanSettings written{};
    written.scanPage = 1;
    written.resolution = 600;
    written.imageType = 2;
    ASSERT_EQ(ScanSettingToPrivateIni(path.c_str(), &written, 12), 1);
    // Default 0 differs from the 600 written, so an absent key fails.
    EXPECT_EQ(GetPrivateProfileIntA("12", "Resolution", 0, path.c_str()), 600u);
    // Default 9 differs from both 2 and 0, so neither an absent key nor a zero written by mistake
    // can pass.
    EXPECT_EQ(GetPrivateProfileIntA("12", "Image Type", 9, path.c_str()), 2u);
    // Nothing goes to section "1", even though written.scanPage is 1.
    EXPECT_EQ(GetPrivateProfileIntA("1", "Resolution", 0, path.c_str()), 0u);
    // The page writer leaves the run section alone, and the run writer the pages.
    char text[8] = "";
    // After the page writer alone the run section has no Scan Page key.
    GetPrivateProfileStringA("Kelmora Scanner", "Scan Page", "", text, sizeof text, path.c_str());
    EXPECT_STREQ(text, "");
    // The run writer is called only now, and afterwards section "1" still has no Resolution, so it
    // writes no page keys.
    ASSERT_EQ(SetAllSettingToPrivateIni(path.c_str(), &written), 1);
    GetPrivateProfileStringA("1", "Resolution", "", text, sizeof text, path.c_str());
    EXPECT_STREQ(text, "");
}

// Values outside the reader's clamps come back as the reader cuts them.
struct ClampCase {
    // Shown by SCOPED_TRACE; the first group of fields is written, and the expect fields are what
    // the reader must return for the bed from Bed(scannerType).
    const char* name;
    WORD scannerType;
    BYTE scanMethod;
    WORD prescanWidth, prescanLength, cx, cy;
    BYTE expectMethod;
    WORD expectWidth, expectLength, expectCx, expectCy;
};

// Traced against Bed: 500 and 10 come back as the 900 minimum; 9000 is cut to the flatbed 2550 x
// 3508 with method 2 but to the feeder's 4200 length with method 0. With type 64, method 2 comes
// back 1 and a length of 4100 is kept, which fits the feeder but not the 3508 flatbed; with type
// 128, method 0 comes back 2.
const ClampCase kClampCases[] = {
    {"within the flatbed", 160, 2, 2000, 3000, 2400, 3300, 2, 2000, 3000, 2400, 3300},
    {"prescan below 900", 160, 2, 500, 10, 2400, 3300, 2, 900, 900, 2400, 3300},
    {"beyond the flatbed", 160, 2, 9000, 9000, 9000, 9000, 2, 2550, 3508, 2550, 3508},
    {"beyond the feeder", 160, 0, 9000, 9000, 9000, 9000, 0, 2550, 4200, 2550, 4200},
    {"flatbed asked of a feeder scanner", 64, 2, 2000, 4100, 2000, 4100, 1, 2000, 4100, 2000, 4100},
    {"feeder asked of a flatbed scanner", 128, 0, 2000, 3000, 2000, 3000, 2, 2000, 3000, 2000, 3000},
};

TEST_F(PradelSettings, ValuesBeyondTheClampsComeBackCut)
{
    for (const ClampCase& c : kClampCases) {
        SCOPED_TRACE(c.name);
        // Removed for each case so keys from the previous case cannot be read by this one.
        files.Remove("\\kmscan32.ini");
        ScanSettings written{};
        written.scanPage = 1;
        written.scanMethod = c.scanMethod;
        written.prescanWidth = c.prescanWidth;
        written.prescanLength = c.prescanLength;
        written.cx = c.cx;
        written.cy = c.cy;
        const ScanSettings read = RoundTrip(written, Bed(c.scannerType));
        EXPECT_EQ(read.scanMethod, c.expectMethod);
        EXPECT_EQ(read.prescanWidth, c.expectWidth);
        EXPECT_EQ(read.prescanLength, c.expectLength);
        EXPECT_EQ(read.cx, c.expectCx);
        EXPECT_EQ(read.cy, c.expectCy);
    }
}

// Each call has a null or empty path or null settings and must return 0; because SetUp removed the
// file, Exists proves that none of these calls created it.
TEST_F(PradelSettings, MissingArgumentsWriteNothing)
{
    ScanSettings settings{};
    EXPECT_EQ(SetAllSettingToPrivateIni(nullptr, &settings), 0);
    EXPECT_EQ(SetAllSettingToPrivateIni(path.c_str(), nullptr), 0);
    EXPECT_EQ(ScanSettingToPrivateIni("", &settings, 1), 0);
    EXPECT_EQ(ScanSettingToPrivateIni(path.c_str(), nullptr, 1), 0);
    EXPECT_FALSE(files.Exists("\\kmscan32.ini"));
}

} // namespace
