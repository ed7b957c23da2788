// The Simple dialog hosted by the installed data source through Wine's
// source manager: twscan --ui opens it, the test reads its controls from
// outside and presses EXIT, and the application is asked to close.
#include "e2e.h"

#include <thread>

namespace {

constexpr int kIdScan = 1015;
constexpr int kIdExit = 1014;
constexpr UINT kNumEditGetValue = 1162;

class SimpleSessionTest : public E2eTest {
protected:
    void SetUp() override
    {
        E2eTest::SetUp();
        if (!PathExists(SharedLibraryFile("btn32d10.dll")) || !PathExists(SharedLibraryFile("Pics32.dll")) ||
            !PathExists(WindowsFile(kTwainFolder + std::string("Simple.dll"))) ||
            !PathExists(WindowsFile(kTwainFolder + std::string("pradel.dll"))))
            GTEST_SKIP() << "the dialog, its support library or its controls are not installed";
    }

    // Runs twscan --ui in the background; the dialog is handed to look(),
    // which returns whether to press EXIT afterwards.
    template <typename Look>
    RunResult Session(Look look, const std::vector<std::string>& extra = {})
    {
        std::vector<std::string> args{"--ui", "--out", scratch.Path("s%d.bmp"), "--log", triplets, "--timeout", "30"};
        args.insert(args.end(), extra.begin(), extra.end());
        RunResult run;
        std::thread session([&] { run = Scan(args); });
        HWND dialog = WaitForDialog(60000);
        if (dialog) {
            look(dialog);
            PostMessageA(dialog, WM_COMMAND, kIdExit, 0);
        }
        session.join();
        EXPECT_NE(dialog, nullptr) << "no dialog appeared\n" << Describe(run);
        return run;
    }

    std::string Title(HWND dialog) const
    {
        char title[256] = "";
        GetWindowTextA(dialog, title, sizeof title);
        return title;
    }

    void ExpectClosedOnRequest(const RunResult& run) const
    {
        EXPECT_EQ(run.exitCode, 1u) << "no image was scanned\n" << Describe(run);
        EXPECT_TRUE(run.out.empty()) << Describe(run);
        const auto lines = ReadLines(triplets);
        for (const char* expected : {"DG_CONTROL DAT_USERINTERFACE MSG_ENABLEDS -> TWRC_SUCCESS",
                                     "DG_CONTROL DAT_EVENT MSG_PROCESSEVENT -> TWRC_DSEVENT MSG_CLOSEDSREQ",
                                     "DG_CONTROL DAT_USERINTERFACE MSG_DISABLEDS -> TWRC_SUCCESS",
                                     "DG_CONTROL DAT_IDENTITY MSG_CLOSEDS -> TWRC_SUCCESS"})
            EXPECT_TRUE(AnyLineContains(lines, expected)) << expected << "\n" << ReadWholeFile(triplets);
        // No message box was answered on the way.
        EXPECT_FALSE(AnyLineContains(run.ErrLines(), "message:")) << Describe(run);
    }

    RestoredFile modelIni{WindowsFile("\\7d32.ini")};
    RestoredFile textsIni{WindowsFile("\\easy.ini")};
    const std::string triplets = scratch.Path("triplets.log");
};

} // namespace

TEST_F(SimpleSessionTest, TheDialogShowsTheSettingsAndAbilitiesAndExitAsksToClose)
{
    SetIniValue(modelIni.Path(), "DS", "PRODUCTFAMILY", "Tovrin Flatbed 600");
    SetScannerKey("Scanner", "Type", "64");
    SetScannerKey("Scanner", "ColorFlags", "0");
    settingsIni.Write("[Kelmora Scanner]\r\nAutoSize=0\r\n[1]\r\nResolution=200\r\nMaster Brightness=120\r\n"
                      "Master Contrast=90\r\n");
    std::string title;
    int resolution = 0, brightness = 0, contrast = 0, brightnessSlider = 0;
    bool calibration = false, colour = true, card = true;
    const RunResult run = Session([&](HWND dialog) {
        title = Title(dialog);
        resolution = static_cast<int>(SendDlgItemMessageA(dialog, 106, kNumEditGetValue, 0, 0));
        brightness = static_cast<int>(SendDlgItemMessageA(dialog, 107, kNumEditGetValue, 0, 0));
        contrast = static_cast<int>(SendDlgItemMessageA(dialog, 108, kNumEditGetValue, 0, 0));
        brightnessSlider = GetScrollPos(GetDlgItem(dialog, 1001), SB_CTL);
        calibration = IsWindowEnabled(GetDlgItem(dialog, 1325)) != FALSE;
        colour = IsWindowEnabled(GetDlgItem(dialog, 1113)) != FALSE;
        card = IsWindowVisible(GetDlgItem(dialog, 1704)) != FALSE;
    });
    EXPECT_EQ(title, "Tovrin Flatbed 600");
    EXPECT_EQ(resolution, 200);
    EXPECT_EQ(brightness, 20);
    EXPECT_EQ(contrast, -10);
    EXPECT_EQ(brightnessSlider, 120);
    // The virtual scanner calibrates (option bits 3 and 8), has no colour,
    // and with only a feeder the portrait card tab is hidden.
    EXPECT_TRUE(calibration);
    EXPECT_FALSE(colour);
    EXPECT_FALSE(card);
    ExpectClosedOnRequest(run);
    EXPECT_EQ(ReadWholeFile(settingsIni.Path()).find("UI version=0") != std::string::npos, true);
}

TEST_F(SimpleSessionTest, HostileConfigurationGivesDefaultsAndCuts)
{
    const std::string longFamily(300, 'F');
    SetIniValue(modelIni.Path(), "DS", "PRODUCTFAMILY", longFamily);
    textsIni.Write("[English]\r\nSCANAREA=" + std::string(500, 'S') + "\r\n");
    settingsIni.Write("[Kelmora Scanner]\r\nAutoSize=99999999999\r\nAutoRange=-7\r\nInterface IniFile=\\7d32.ini\r\n"
                      "[1]\r\nResolution=99999\r\nMaster Brightness=900\r\nMaster Contrast=-5\r\n");
    std::string title;
    int resolution = 0;
    const RunResult run = Session([&](HWND dialog) {
        title = Title(dialog);
        resolution = static_cast<int>(SendDlgItemMessageA(dialog, 106, kNumEditGetValue, 0, 0));
    });
    EXPECT_EQ(title, longFamily.substr(0, 127));
    // Never above the scanner's limit (optical 600: 19200 dpi).
    EXPECT_GE(resolution, 50);
    EXPECT_LE(resolution, 19200);
    ExpectClosedOnRequest(run);
}

TEST_F(SimpleSessionTest, ScanDeliversTheStoredFrameAtItsResolution)
{
    SetScannerKey("Scanner", "Type", "128");
    // A frame of 4.27 x 3 inches at 150 dpi (640 pixels across, a whole
    // multiple of the data source's pixel multiple), in colour; the dialog
    // stores what it shows and tells the data source that a transfer is
    // ready.
    settingsIni.Write("[Kelmora Scanner]\r\nAutoSize=0\r\n[1]\r\nResolution=150\r\nImage Type=3\r\nx=300\r\n"
                      "y=600\r\nCx=1280\r\nCy=900\r\n");
    const RunResult run = Session([&](HWND dialog) { SendMessageA(dialog, WM_COMMAND, kIdScan, 0); });
    EXPECT_EQ(run.exitCode, 0u) << Describe(run);
    ImageLine image;
    bool found = false;
    for (const std::string& line : run.OutLines())
        found = found || ParseImageLine(line, image);
    ASSERT_TRUE(found) << Describe(run);
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(image.height, 450);
    EXPECT_EQ(image.bits, 24);
    EXPECT_NE(ReadWholeFile(settingsIni.Path()).find("AutoSize=0"), std::string::npos);
}

// The feeder's paper through the dialog: no paper is the no-paper message
// and no image, and the dialog stays; with sheets in the feeder SCAN takes
// every one of them, a page each.
TEST_F(SimpleSessionTest, TheFeedersPaperIsWhatTheDialogScans)
{
    SetScannerKey("Scanner", "Type", "64");
    settingsIni.Write("[Kelmora Scanner]\r\nAutoSize=0\r\nScan Method=1\r\n[1]\r\nResolution=100\r\nImage Type=2\r\n"
                      "x=300\r\ny=300\r\nCx=600\r\nCy=300\r\n");
    SetScannerKey("Bed", "Sheets", "0");
    bool stayed = false;
    RunResult run = Session([&](HWND dialog) {
        SendMessageA(dialog, WM_COMMAND, kIdScan, 0);
        Sleep(1500);
        stayed = IsWindowVisible(dialog) != FALSE;
    });
    EXPECT_TRUE(stayed) << Describe(run);
    // A native transfer reports the lack of paper through the scanner's
    // status (code 114 of the transfer), which says what the feeder lacks.
    EXPECT_TRUE(AnyLineContains(run.ErrLines(), "message: Error Code : 6\\n\\nThere is no paper in the document "
                                                "feeder. Please load the paper and try again."))
        << Describe(run);
    EXPECT_TRUE(run.out.empty()) << Describe(run);

    SetScannerKey("Bed", "Sheets", "2");
    run = Session([&](HWND dialog) {
        SendMessageA(dialog, WM_COMMAND, kIdScan, 0);
        for (int waited = 0; waited < 300 && IsWindow(dialog); ++waited)
            Sleep(50);
    });
    EXPECT_EQ(run.exitCode, 0u) << Describe(run);
    EXPECT_EQ(run.OutLines().size(), 2u) << "a page for each sheet\n" << Describe(run);
    EXPECT_FALSE(AnyLineContains(run.ErrLines(), "message:")) << Describe(run);
}
