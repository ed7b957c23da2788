// The source identity, open and close.
#include "testsupport.h"

#include <cstring>

#include "architecture.h"
#include "driver.h"
#include "entry.h"
#include "identity.h"
#include "profile.h"
#include "state.h"

namespace {

// The model file gives the identity strings under [DS], the driver folder under the folder key,
// and the device library name in the English section.
const std::string kModel =
    std::string("[DS]\r\nMANUFACTURER=Kelmora Test\r\nPRODUCTFAMILY=Family\r\nPRODUCTNAME=Tovrin 9\r\n"
                "VERSION_INFO=9.9\r\n") +
    kDriverFolderKey + "=\\fakedrv\\\r\n"
    "[LANGUAGE]\r\nLANGUAGE=English\r\n[English]\r\nTWDSM=fakedevice.dll\r\n";

// Set-up writes the model file and attaches the source to the test executable, which fills
// sourceIdentity. app describes the calling application, and source is the identity the manager
// passes at open, with Id 7.
class IdentityTest : public SourceTest {
protected:
    TW_IDENTITY app{};
    TW_IDENTITY source{};

    void SetUp() override
    {
        SourceTest::SetUp();
        files.Write("\\7d32.ini", kModel);
        // AttachSource reads the model file, so it must run after the file is written.
        AttachSource(GetModuleHandleA(nullptr));
        std::strcpy(app.Manufacturer, "Maker");
        std::strcpy(app.ProductFamily, "Family");
        std::strcpy(app.ProductName, "TestApp");
        source = sourceIdentity;
        source.Id = 7;
    }
    TW_UINT16 Identity(TW_UINT16 msg, TW_MEMREF data)
    {
        // Every triplet goes through DS_Entry with app as the origin, as the manager would send
        // it.
        return DS_Entry(&app, DG_CONTROL, DAT_IDENTITY, msg, data);
    }
    TW_UINT16 Open() { return Identity(MSG_OPENDS, &source); }
    TW_UINT16 Close() { return Identity(MSG_CLOSEDS, nullptr); }
    TW_UINT16 Status()
    {
        // Reads the condition code with DAT_STATUS/MSG_GET and ignores the return code.
        TW_STATUS status{};
        DS_Entry(&app, DG_CONTROL, DAT_STATUS, MSG_GET, &status);
        return status.ConditionCode;
    }
    // Reads the OpenDS value from kWinIni, or "(none)" when it is absent; tests compare it with
    // "1" and "0" to see what each open or close left there.
    std::string OpenSignal() { return ReadText(kWinIni, kSectionScanner, "OpenDS", "(none)", 9); }
};

} // namespace

TEST_F(IdentityTest, IdentityBeforeAndAfterOpen)
{
    TW_IDENTITY got{};
    ASSERT_EQ(TWRC_SUCCESS, Identity(MSG_GET, &got));
    // Before open the Id is 0, the strings come from the model file, and the version and protocol
    // numbers are fixed.
    EXPECT_EQ(0u, got.Id);
    EXPECT_STREQ("Kelmora Test", got.Manufacturer);
    EXPECT_STREQ("Family", got.ProductFamily);
    EXPECT_STREQ("Tovrin 9", got.ProductName);
    EXPECT_STREQ("9.9", got.Version.Info);
    EXPECT_EQ(1, got.Version.MajorNum);
    EXPECT_EQ(6, got.Version.MinorNum);
    EXPECT_EQ(TWLG_USA, got.Version.Language);
    EXPECT_EQ(TWCY_USA, got.Version.Country);
    EXPECT_EQ(1, got.ProtocolMajor);
    EXPECT_EQ(5, got.ProtocolMinor);
    EXPECT_EQ(DWORD(DG_CONTROL | DG_IMAGE), got.SupportedGroups);

    ASSERT_EQ(TWRC_SUCCESS, Open());
    ASSERT_EQ(TWRC_SUCCESS, Identity(MSG_GET, &got));
    EXPECT_EQ(7u, got.Id) << "the identity the manager passed at open";
    EXPECT_EQ(kStateOpen, sourceState);
    EXPECT_EQ("1", OpenSignal());
}

TEST_F(IdentityTest, DefaultsWithoutModelFileAndLongTextsCut)
{
    files.Remove("\\7d32.ini");
    // Attaching again after the model file is removed falls back to built-in identity strings.
    AttachSource(GetModuleHandleA(nullptr));
    EXPECT_STREQ("Kelmora Inc.", sourceIdentity.Manufacturer);
    EXPECT_STREQ("Tovrin", sourceIdentity.ProductFamily);
    EXPECT_STREQ("Tovrin", sourceIdentity.ProductName);
    EXPECT_STREQ("0", sourceIdentity.Version.Info);

    files.Write("\\7d32.ini", "[DS]\r\nPRODUCTNAME=" + std::string(60, 'P') + "\r\n");
    AttachSource(GetModuleHandleA(nullptr));
    // The 60-character name is cut to 33, which leaves room for the terminator in the 34-byte
    // TW_STR32 field.
    EXPECT_EQ(std::string(33, 'P'), sourceIdentity.ProductName);
    EXPECT_FALSE(AttachSource(nullptr));
}

TEST_F(IdentityTest, ApplicationNames)
{
    struct Case {
        const char* manufacturer;
        const char* name;
        const char* knownAs;
    };
    // An empty name or a single blank is replaced by the family name, and two blanks are kept as
    // they are. Only the exact manufacturer prefix of the third and fourth cases replaces the name
    // with that prefix; the shorter form without ", Inc." does not.
    const Case cases[] = {
        {"Maker", " ", "Family"},
        {"Maker", "", "Family"},
        {"Wang Laboratories, Inc.", "Imaging", "Wang Laboratories, Inc."},
        {"Wang Laboratories, Inc. (Europe)", "X", "Wang Laboratories, Inc."},
        {"Wang Laboratories", "X", "X"},
        {"Maker", "  ", "  "},
    };
    for (const Case& c : cases) {
        std::strcpy(app.Manufacturer, c.manufacturer);
        std::strcpy(app.ProductName, c.name);
        ASSERT_EQ(TWRC_SUCCESS, Open()) << c.name;
        EXPECT_STREQ(c.knownAs, appIdentity.ProductName) << c.manufacturer << "/" << c.name;
        // Closing after each case lets the next open succeed, since a second open is refused.
        ASSERT_EQ(TWRC_SUCCESS, Close());
    }
}

TEST_F(IdentityTest, UnterminatedApplicationStringsAreCutAtTheRecord)
{
    // Filling every byte leaves no terminator, so each copy must stop after 33 characters of its
    // 34-byte field.
    std::memset(app.Manufacturer, 'M', sizeof app.Manufacturer);
    std::memset(app.ProductFamily, 'F', sizeof app.ProductFamily);
    std::memset(app.ProductName, 'N', sizeof app.ProductName);
    std::memset(app.Version.Info, 'I', sizeof app.Version.Info);
    ASSERT_EQ(TWRC_SUCCESS, Open());
    EXPECT_EQ(std::string(33, 'N'), appIdentity.ProductName);
    EXPECT_EQ(std::string(33, 'M'), appIdentity.Manufacturer);
    EXPECT_EQ(std::string(33, 'F'), appIdentity.ProductFamily);
}

TEST_F(IdentityTest, MDCTwainScanIsForcedToLineArt)
{
    // With this application name, open forces imageType to 0 and removes the Image Type key from
    // the settings file, leaving Resolution as it is.
    files.Write("\\kmscan32.ini", "[1]\r\nImage Type=3\r\nResolution=200\r\n");
    std::strcpy(app.ProductName, "MDCTwainScan 2");
    ASSERT_EQ(TWRC_SUCCESS, Open());
    EXPECT_EQ(0, settings.imageType);
    EXPECT_EQ(200, settings.resolution);
    EXPECT_EQ(-1, ReadInt(SettingsFilePath(), "1", "Image Type", -1)) << "the key is removed";
    EXPECT_EQ(200, ReadInt(SettingsFilePath(), "1", "Resolution", -1));
}

TEST_F(IdentityTest, SettingsAreReadAtOpen)
{
    ASSERT_EQ(TWRC_SUCCESS, Open());
    // After open the settings file holds the listed values, including the model file's path, and
    // the current directory is the Windows folder.
    EXPECT_EQ(SettingsFilePath(), settingsPath);
    EXPECT_EQ(2, settings.scanMethod);
    EXPECT_EQ(300, settings.resolution);
    EXPECT_EQ(0xFFFE, settings.cx) << "placeholder maxima until the scanner is known";
    EXPECT_EQ(160, scannerAbility.scannerType);
    EXPECT_EQ(65534, ReadInt(SettingsFilePath(), kSectionScanner, "Prescan Length", 0));
    EXPECT_EQ("\\7d32.ini", ReadText(SettingsFilePath(), kSectionScanner, "Interface IniFile", "", 127));
    char current[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, current);
    EXPECT_STREQ(WindowsDirectory().c_str(), current);
}

TEST_F(IdentityTest, SaturFileNeededOnlyBeyondUIVersion0)
{
    // With UI version 0, no satur.km is needed.
    files.Write("\\kmscan32.ini", "[Kelmora Scanner]\r\nUI version=0\r\n");
    ASSERT_EQ(TWRC_SUCCESS, Open());
    ASSERT_EQ(TWRC_SUCCESS, Close());
    EXPECT_TRUE(boxes.boxes.empty());

    files.Write("\\kmscan32.ini", "[Kelmora Scanner]\r\nUI version=1\r\n");
    // With UI version 1, open fails until satur.km exists. The failure shows a box with a caption
    // recorded as "(null)" and a null owner, leaves the state loaded and sets the signal to "0".
    EXPECT_EQ(TWRC_FAILURE, Open());
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("Can't not find the 'satur.km' file.", boxes.Last().text);
    EXPECT_EQ("(null)", boxes.Last().caption);
    EXPECT_EQ(nullptr, boxes.Last().owner);
    EXPECT_EQ(UINT(MB_SYSTEMMODAL | MB_ICONEXCLAMATION), boxes.Last().flags);
    EXPECT_EQ(kStateLoaded, sourceState);
    EXPECT_EQ("0", OpenSignal());

    files.Write("\\satur.km", "x");
    EXPECT_EQ(TWRC_SUCCESS, Open());
}

TEST_F(IdentityTest, MissingModelFileStillWritesInterfaceIniFile)
{
    files.Remove("\\7d32.ini");
    // conditionCode is set to TWCC_BUMMER beforehand, so reading TWCC_SUCCESS afterwards shows
    // that the failed open reset it rather than keeping the earlier value.
    conditionCode = TWCC_BUMMER;
    EXPECT_EQ(TWRC_FAILURE, Open());
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("(null)", boxes.Last().caption);
    EXPECT_EQ("\\7d32.ini", ReadText(SettingsFilePath(), kSectionScanner, "Interface IniFile", "", 127));
    EXPECT_EQ(TWCC_SUCCESS, Status()) << "no condition code of its own";
    EXPECT_EQ(kStateLoaded, sourceState);
}

TEST_F(IdentityTest, SecondOpenFailsAndLeavesTheSignalAtZero)
{
    ASSERT_EQ(TWRC_SUCCESS, Open());
    // A second open fails with a sequence error, sets the signal to "0", and leaves the source
    // open.
    EXPECT_EQ(TWRC_FAILURE, Open());
    EXPECT_EQ(TWCC_SEQERROR, Status());
    EXPECT_EQ("0", OpenSignal());
    EXPECT_EQ(kStateOpen, sourceState);
}

TEST_F(IdentityTest, FileChecksComeBeforeTheStateTest)
{
    ASSERT_EQ(TWRC_SUCCESS, Open());
    // With the model file gone, the next open fails on the file check before it notices the source
    // is already open, so no sequence error is set.
    files.Remove("\\7d32.ini");
    EXPECT_EQ(TWRC_FAILURE, Open());
    EXPECT_EQ(TWCC_SUCCESS, Status()) << "the file message, not the sequence error";
}

TEST_F(IdentityTest, OpenWhileAnApplicationIsRecorded)
{
    // A recorded application with the same Id makes open fail with TWCC_MAXCONNECTIONS, yet the
    // signal still reads "1".
    appIdentity.Id = 3;
    app.Id = 3;
    EXPECT_EQ(TWRC_FAILURE, Open());
    EXPECT_EQ(TWCC_MAXCONNECTIONS, Status());
    EXPECT_EQ("1", OpenSignal());
}

TEST_F(IdentityTest, CloseStatesAndUnknownMessages)
{
    // Close before open is a sequence error. MSG_USERSELECT is refused as a bad protocol, and null
    // data for an open or a get is a bad value.
    EXPECT_EQ(TWRC_FAILURE, Close());
    EXPECT_EQ(TWCC_SEQERROR, Status());
    EXPECT_EQ(TWRC_FAILURE, Identity(MSG_USERSELECT, &source));
    EXPECT_EQ(TWCC_BADPROTOCOL, Status());
    EXPECT_EQ(TWRC_FAILURE, Identity(MSG_OPENDS, nullptr));
    EXPECT_EQ(TWCC_BADVALUE, Status());
    EXPECT_EQ(TWRC_FAILURE, Identity(MSG_GET, nullptr));
    EXPECT_EQ(TWCC_BADVALUE, Status());

    // From each state above loaded, close returns the source to loaded and sets the signal to "0".
    for (int state : {kStateOpen, kStateEnabled, kStateXferReady, kStateTransferring}) {
        ASSERT_EQ(TWRC_SUCCESS, Open());
        sourceState = state;
        appIdentity.Id = 0;
        EXPECT_EQ(TWRC_SUCCESS, Close()) << state;
        EXPECT_EQ(kStateLoaded, sourceState);
        EXPECT_EQ("0", OpenSignal());
    }
}

TEST_F(IdentityTest, CloseFromEnabledReleasesTheDriverAndWhatTheEnableBuilt)
{
    files.CopyFromBin("fakedevice.dll", "\\fakedrv\\fakedevice.dll");
    ASSERT_EQ(TWRC_SUCCESS, Open());
    ASSERT_TRUE(BindDriver());
    // The logo window, a locked work buffer and a bound driver are set up by hand. Closing from
    // the enabled state must destroy the window, free the buffer, clear both pointers and release
    // the driver.
    logoWindow = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND logo = logoWindow;
    workBufferHandles[0] = GlobalAlloc(GMEM_MOVEABLE, 256);
    workBuffers[0] = GlobalLock(workBufferHandles[0]);
    sourceState = kStateEnabled;

    EXPECT_EQ(TWRC_SUCCESS, Close());
    EXPECT_FALSE(DriverBound());
    EXPECT_EQ(nullptr, driver.testScanner) << "the table is cleared";
    EXPECT_EQ(nullptr, GetModuleHandleA("fakedevice.dll"));
    EXPECT_NE(std::string::npos, files.Read("\\fakedevice.log").find("CloseDeviceDriver"));
    EXPECT_FALSE(IsWindow(logo));
    EXPECT_EQ(nullptr, workBuffers[0]);
    EXPECT_EQ(nullptr, workBufferHandles[0]);
}

TEST_F(IdentityTest, ConditionCodeIsResetBySuccessfulTriplets)
{
    // The audio triplet is outside SupportedGroups and sets a failure condition first; the
    // successful MSG_GET after it must reset the code to TWCC_SUCCESS.
    DS_Entry(&app, DG_AUDIO, DAT_NULL, MSG_GET, &source);
    TW_IDENTITY got{};
    ASSERT_EQ(TWRC_SUCCESS, Identity(MSG_GET, &got));
    EXPECT_EQ(TWCC_SUCCESS, Status());
}
