// The virtual scanner at a pace, through Wine's source manager: its
// progress window, and a person who stops a prescan or a scan with Esc or
// with the window's Stop button. The dialog stays open, and what was
// stopped leaves nothing behind; the next scan goes through.
#include "e2e.h"

#include <thread>

namespace {

constexpr int kIdScan = 1015;
constexpr int kIdPrescan = 1016;
constexpr int kIdExit = 1014;
// How long the dialog locks SCAN after one.
constexpr DWORD kScanLockMs = 3000;

// The virtual scanner's progress window, of whichever process, while it shows.
HWND WaitForProgressWindow(DWORD timeoutMs)
{
    for (DWORD waited = 0; waited < timeoutMs; waited += 25) {
        HWND window = FindWindowA(nullptr, "Tovrin scanner");
        if (window && IsWindowVisible(window))
            return window;
        Sleep(25);
    }
    return nullptr;
}

// The person's ways to stop: Esc in the window that has the keyboard (the
// key lands in the application's queue), or a click on Stop.
enum class Stop { EscapeKey, StopButton };

void StopTheWork(HWND progress, HWND keyboardWindow, Stop how)
{
    if (how == Stop::EscapeKey) {
        PostMessageA(keyboardWindow, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
        PostMessageA(keyboardWindow, WM_KEYUP, VK_ESCAPE, 0xC0010001);
    } else {
        PostMessageA(GetDlgItem(progress, IDCANCEL), BM_CLICK, 0, 0);
    }
}

// The dialog's COMMAND starts a paced work, which is stopped as soon as its
// progress window shows; returns once the window has gone, false when it
// never showed.
bool StartAndStop(HWND dialog, int command, Stop how)
{
    PostMessageA(dialog, WM_COMMAND, command, 0);
    HWND progress = WaitForProgressWindow(20000);
    if (!progress)
        return false;
    StopTheWork(progress, dialog, how);
    while (IsWindow(progress))
        Sleep(25);
    return true;
}

class PaceTest : public E2eTest {
protected:
    void SetUp() override
    {
        E2eTest::SetUp();
        // A full-bed prescan (7016 lines at 600 dpi) takes about 3.5 seconds,
        // a scan of an inch about 2.
        SetScannerKey("Scanner", "PrescanSpeed", "2000");
        SetScannerKey("Scanner", "ScanSpeed", "300");
        SetScannerKey("Scanner", "Type", "128");
        // The dialog scans an inch at 100 dpi.
        settingsIni.Write("[Kelmora Scanner]\r\nAutoSize=0\r\n[1]\r\nResolution=100\r\nImage Type=2\r\n"
                          "x=300\r\ny=300\r\nCx=600\r\nCy=300\r\n");
    }
    RestoredFile prescanFile{WindowsFile("\\kmpre.bmp")};
};

// Without the dialog: the application hears a cancelled transfer and
// ends without an image.
class StopWithoutDialogTest : public PaceTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(StopWithoutDialogTest, EscDuringATransferCancelsIt)
{
    RunResult run;
    std::thread application([&] {
        run = Scan({"--source", "Tovrin", "--xfer", GetParam(), "--pixel", "gray", "--dpi", "100", "--frame",
                    "1,1,3,2", "--timeout", "30", "--out", scratch.Path("s%d.bmp")});
    });
    HWND progress = WaitForProgressWindow(20000);
    if (progress)
        StopTheWork(progress, progress, Stop::EscapeKey);
    application.join();
    ASSERT_NE(progress, nullptr) << "no progress window\n" << Describe(run);
    EXPECT_EQ(run.exitCode, 1u) << Describe(run);
    EXPECT_TRUE(AnyLineContains(run.ErrLines(), "the source cancelled the transfer")) << Describe(run);
    EXPECT_TRUE(run.out.empty()) << Describe(run);
    EXPECT_FALSE(AnyLineContains(run.ErrLines(), "message:")) << Describe(run);
}

INSTANTIATE_TEST_SUITE_P(Mechanisms, StopWithoutDialogTest, ::testing::Values("native", "memory", "file"));

// With the dialog: a stopped prescan keeps the earlier picture and the
// dialog, and a SCAN after it delivers the page; a stopped SCAN is a
// cancelled transfer, and the dialog stays for another try.
class StopWithDialogTest : public PaceTest, public ::testing::WithParamInterface<Stop> {
protected:
    struct Session {
        RunResult run;
        HWND dialog = nullptr;
    };
    template <typename Act> Session WithDialog(Act act)
    {
        Session session;
        std::thread application([&] {
            session.run = Scan({"--source", "Tovrin", "--ui", "--xfer", "memory", "--timeout", "60", "--out",
                                scratch.Path("d%d.bmp"), "--log", triplets});
        });
        session.dialog = WaitForDialog(60000);
        if (session.dialog) {
            act(session.dialog);
            if (IsWindow(session.dialog))
                PostMessageA(session.dialog, WM_COMMAND, kIdExit, 0);
        }
        application.join();
        return session;
    }
    const std::string triplets = scratch.Path("triplets.log");
};

TEST_P(StopWithDialogTest, AStoppedPrescanKeepsTheDialogAndTheEarlierPicture)
{
    prescanFile.Write(ReadWholeFile(ProgramFolder() + "kmlogo.km"));
    const std::string earlier = ReadWholeFile(prescanFile.Path());
    bool progressSeen = false, dialogStayed = false;
    std::string afterStop;
    const Session session = WithDialog([&](HWND dialog) {
        progressSeen = StartAndStop(dialog, kIdPrescan, GetParam());
        Sleep(500);
        dialogStayed = IsWindowVisible(dialog) != FALSE;
        afterStop = ReadWholeFile(prescanFile.Path());
        // SCAN afterwards delivers the page, and the session ends with it.
        PostMessageA(dialog, WM_COMMAND, kIdScan, 0);
        for (int waited = 0; waited < 400 && IsWindow(dialog); ++waited)
            Sleep(50);
    });
    ASSERT_NE(session.dialog, nullptr) << Describe(session.run);
    EXPECT_TRUE(progressSeen) << Describe(session.run);
    EXPECT_TRUE(dialogStayed) << "the stop closed the dialog\n" << Describe(session.run);
    EXPECT_TRUE(afterStop == earlier) << "the earlier prescan is kept";
    EXPECT_FALSE(AnyLineContains(session.run.ErrLines(), "message:")) << Describe(session.run);
    EXPECT_EQ(session.run.exitCode, 0u) << Describe(session.run);
    EXPECT_EQ(session.run.OutLines().size(), 1u) << Describe(session.run);
    EXPECT_FALSE(AnyLineContains(ReadLines(triplets), "MSG_CLOSEDSREQ")) << ReadWholeFile(triplets);
}

TEST_P(StopWithDialogTest, AStoppedScanIsCancelledAndTheNextScanDelivers)
{
    bool progressSeen = false, dialogStayed = false;
    const Session session = WithDialog([&](HWND dialog) {
        progressSeen = StartAndStop(dialog, kIdScan, GetParam());
        Sleep(kScanLockMs + 500);
        dialogStayed = IsWindowVisible(dialog) != FALSE;
        PostMessageA(dialog, WM_COMMAND, kIdScan, 0);
        for (int waited = 0; waited < 400 && IsWindow(dialog); ++waited)
            Sleep(50);
    });
    ASSERT_NE(session.dialog, nullptr) << Describe(session.run);
    EXPECT_TRUE(progressSeen) << Describe(session.run);
    EXPECT_TRUE(dialogStayed) << Describe(session.run);
    EXPECT_TRUE(AnyLineContains(session.run.ErrLines(), "the source cancelled the transfer"))
        << Describe(session.run);
    EXPECT_FALSE(AnyLineContains(session.run.ErrLines(), "message:")) << Describe(session.run);
    EXPECT_EQ(session.run.OutLines().size(), 1u) << "the second scan's page\n" << Describe(session.run);
    EXPECT_EQ(session.run.exitCode, 0u) << Describe(session.run);
}

INSTANTIATE_TEST_SUITE_P(Ways, StopWithDialogTest, ::testing::Values(Stop::EscapeKey, Stop::StopButton),
                         [](const ::testing::TestParamInfo<Stop>& info) {
                             return info.param == Stop::EscapeKey ? "Esc" : "StopButton";
                         });

} // namespace
