// The virtual scanner as a scanner: its pace, its progress window, Esc and
// Stop, and images cropped, not squeezed, to the job's pixels.
#include <atomic>
#include <thread>

#include "pace.h"
#include "progress.h"
#include "vscanner_test.h"

namespace {

// A window of this thread that a person's keys reach: the caller's dialog.
class OwnerWindow {
public:
    OwnerWindow()
    {
        window = CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                                 nullptr);
    }
    ~OwnerWindow() { DestroyWindow(window); }
    void PostKey(WPARAM key) const { PostMessageA(window, WM_KEYDOWN, key, 1); }
    // The key messages left in the queue for this window, in order.
    std::vector<WPARAM> QueuedKeys() const
    {
        std::vector<WPARAM> keys;
        MSG msg;
        while (PeekMessageA(&msg, window, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE))
            keys.push_back(msg.wParam);
        return keys;
    }
    HWND window;
};

class PaceTest : public VirtualScannerTest {
protected:
    void SetUp() override
    {
        VirtualScannerTest::SetUp();
        UseTestBed();
        SetCurrentDirectoryA(WindowsPath("").c_str());
    }
    // The scanner's speeds, lines a second at its optical resolution (600).
    void Speeds(int prescan, int scan)
    {
        const std::string ini = WindowsPath("\\vscanner.ini");
        SetIniValue(ini, "Scanner", "PrescanSpeed", std::to_string(prescan));
        SetIniValue(ini, "Scanner", "ScanSpeed", std::to_string(scan));
        FlushProfile(ini);
    }
    TestJob Prescan(TestJob t = MakeJob(0, 0, 600, 400, 100, 24, 4))
    {
        t.settings.prescanWidth = 600;
        t.settings.prescanLength = 400;
        return t;
    }
    OwnerWindow owner;
};

// The progress window of this process, while it shows; and what a person
// does with it, from another thread, as the work goes on.
HWND FindProgressWindow()
{
    HWND found = FindWindowA(nullptr, kProgressTitle);
    DWORD process = 0;
    if (found)
        GetWindowThreadProcessId(found, &process);
    return process == GetCurrentProcessId() ? found : nullptr;
}

struct Person {
    std::atomic<bool> sawWindow{false};
    std::atomic<bool> ownerDisabled{false};
    std::thread thread;
    // Waits for the window to show, notes what shows, then presses Stop.
    void PressStopWhenItShows(HWND ownerWindow)
    {
        thread = std::thread([this, ownerWindow] {
            for (int waited = 0; waited < 400; ++waited) {
                // As a person sees it: once it is on the screen.
                HWND window = FindProgressWindow();
                if (window && IsWindowVisible(window)) {
                    sawWindow = true;
                    ownerDisabled = !IsWindowEnabled(ownerWindow);
                    PostMessageA(GetDlgItem(window, IDCANCEL), BM_CLICK, 0, 0);
                    return;
                }
                Sleep(25);
            }
        });
    }
    ~Person()
    {
        if (thread.joinable())
            thread.join();
    }
};

} // namespace

TEST(Pace, SecondsPerLineFromTheScannersSpeed)
{
    struct Case {
        long long linesPerSecond;
        int optical;
        uint32_t extent, lines;
        double expected;
    };
    const Case cases[] = {
        {0, 600, 3300, 1650, 0.0},     // no pace: as fast as it can
        {-5, 600, 3300, 1650, 0.0},    // a negative speed is none
        {600, 0, 3300, 1650, 0.0},     // nor without an optical resolution
        {600, 600, 0, 1650, 0.0},      // nor for nothing to scan
        {600, 600, 3300, 0, 0.0},
        {600, 600, 3300, 1650, 11.0 / 1650}, // 11 inches = 6600 optical lines in 11 s
        {2000, 600, 3508, 351, 3508 * 2 / 2000.0 / 351},
        {1, 600, 3300, 1650, kMaxWorkSeconds / 1650}, // absurdly slow: at most two minutes
        {1LL << 40, 600, 3300, 1650, 6600.0 / (1LL << 40) / 1650},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(SecondsPerLine(c.linesPerSecond, c.optical, c.extent, c.lines), c.expected)
            << c.linesPerSecond << " lines/s, " << c.extent << " over " << c.lines;
    }
    EXPECT_DOUBLE_EQ(DueSeconds(0.01, 250), 2.5);
}

// A job whose width was aligned down delivers the same pixels as a frame
// that was that narrow: it starts at the frame's left edge and keeps the
// job's resolution, whatever part of the frame it leaves out.
TEST_F(PaceTest, AnAlignedWidthIsCroppedNotSqueezed)
{
    struct Depth {
        int bits, imageType;
    };
    for (const Depth depth : {Depth{24, 4}, Depth{8, 2}, Depth{1, 0}}) {
        for (int resolution : {300, 200}) {
            SCOPED_TRACE(std::to_string(depth.bits) + " bits at " + std::to_string(resolution));
            TestJob aligned = MakeJob(37, 21, 501, 301, resolution, depth.bits, depth.imageType);
            // The data source aligns the pixels down to a multiple of 32.
            aligned.job.outputPixels = aligned.job.outputPixels / 32 * 32;
            aligned.job.outputBytesPerLine = BytesPerLine(aligned.job.outputPixels, depth.bits);
            const int narrowWidth = static_cast<int>(aligned.job.outputPixels * 300 / resolution);
            TestJob narrow = MakeJob(37, 21, narrowWidth, 301, resolution, depth.bits, depth.imageType);
            ASSERT_EQ(narrow.job.outputPixels, aligned.job.outputPixels);

            std::vector<BYTE> alignedDib, narrowDib;
            ASSERT_EQ(700, Native(aligned, &alignedDib));
            ASSERT_EQ(700, Native(narrow, &narrowDib));
            EXPECT_TRUE(alignedDib == narrowDib) << "native";
            const auto alignedStrips = Memory(aligned, 7);
            const auto narrowStrips = Memory(narrow, 7);
            ASSERT_EQ(alignedStrips.size(), narrowStrips.size());
            for (size_t k = 0; k < alignedStrips.size(); ++k)
                EXPECT_TRUE(alignedStrips[k].data == narrowStrips[k].data) << "memory strip " << k;
            if (depth.bits == 24) {
                // And the left edge of the frame is the image's first column.
                EXPECT_EQ(BedAt(37 + 300 / (2 * resolution), 21 + 300 / (2 * resolution)),
                          DibPixel24(alignedDib, 0, 0));
            }
        }
    }
}

// Esc pressed while the scanner works: taken out of the caller's queue, so
// that the dialog never sees it; the person's other keys wait their turn.
TEST_F(PaceTest, EscStopsAPrescanAndLeavesTheEarlierPicture)
{
    TestJob t = Prescan();
    ASSERT_EQ(0, d.preScanFile(owner.window, &t.settings, nullptr, 300, 200));
    const std::string earlier = files.Read("\\kmpre.bmp");
    t.settings.prescanY = 100;
    t.settings.prescanLength = 300;
    owner.PostKey('A');
    owner.PostKey(VK_ESCAPE);
    owner.PostKey('B');
    EXPECT_EQ(700, d.preScanFile(owner.window, &t.settings, nullptr, 300, 200)) << "nothing to report";
    EXPECT_TRUE(files.Read("\\kmpre.bmp") == earlier) << "the earlier picture stays";
    EXPECT_FALSE(files.Exists("\\kmpre.bmp.part"));
    EXPECT_EQ(owner.QueuedKeys(), (std::vector<WPARAM>{'A', 'B'}));
    // Without Esc the next prescan goes through.
    EXPECT_EQ(0, d.preScanFile(owner.window, &t.settings, nullptr, 300, 200));
    EXPECT_FALSE(files.Read("\\kmpre.bmp") == earlier);
}

// Esc pressed twice, or held down (its repeats, its character, its release):
// one stop, and nothing of it left for the dialog or for the next work.
TEST_F(PaceTest, EscTwiceOrHeldDownStopsOnceAndLeavesNothing)
{
    TestJob t = Prescan();
    constexpr LPARAM kRepeat = 1 | (1 << 30);
    constexpr LPARAM kRelease = 1 | (1 << 30) | (1u << 31);
    PostMessageA(owner.window, WM_KEYDOWN, VK_ESCAPE, 1);
    PostMessageA(owner.window, WM_CHAR, 0x1B, 1);
    PostMessageA(owner.window, WM_KEYDOWN, VK_ESCAPE, kRepeat);
    PostMessageA(owner.window, WM_KEYDOWN, VK_ESCAPE, kRepeat);
    PostMessageA(owner.window, WM_KEYUP, VK_ESCAPE, kRelease);
    PostMessageA(owner.window, WM_KEYDOWN, VK_ESCAPE, 1);
    PostMessageA(owner.window, WM_KEYUP, VK_ESCAPE, kRelease);
    EXPECT_EQ(700, d.preScanFile(owner.window, &t.settings, nullptr, 300, 200));
    EXPECT_TRUE(owner.QueuedKeys().empty()) << "no Esc reaches the dialog";
    EXPECT_EQ(0, d.preScanFile(owner.window, &t.settings, nullptr, 300, 200)) << "the next prescan goes through";
}

TEST_F(PaceTest, EscStopsATransferAsTheDriversCancel)
{
    TestJob t = MakeJob(0, 0, 600, 400, 150, 24, 4);
    owner.PostKey(VK_ESCAPE);
    HGLOBAL bitmap = nullptr;
    EXPECT_EQ(6, d.createDIB(owner.window, &bitmap, "app", &t.settings, &t.job, &t.params, 0, nullptr, nullptr,
                             nullptr))
        << "native: cancelled";
    EXPECT_EQ(nullptr, bitmap);
    EXPECT_EQ(0u, t.job.transferActive);

    owner.PostKey(VK_ESCAPE);
    EXPECT_EQ(6, d.createDIB(owner.window, nullptr, "stopped.bmp", &t.settings, &t.job, &t.params, 1, nullptr,
                             nullptr, nullptr))
        << "file: cancelled";
    EXPECT_FALSE(files.Exists("\\stopped.bmp")) << "no half-written file";
    EXPECT_TRUE(owner.QueuedKeys().empty());
}

// A memory transfer stopped in its first or in its last strip gives the
// image up (a result the data source takes as a cancelled transfer, never
// the end of the image), and the next transfer starts afresh.
TEST_F(PaceTest, EscStopsAMemoryTransferInItsFirstAndItsLastStrip)
{
    for (bool last : {false, true}) {
        SCOPED_TRACE(last ? "last strip" : "first strip");
        TestJob t = MakeJob(0, 0, 600, 400, 150, 8, 2);
        const DWORD length = 100 * t.job.outputBytesPerLine; // two strips
        std::vector<BYTE> buffer(length);
        TW_IMAGEMEMXFER xfer{};
        xfer.Memory = {TWMF_APPOWNS | TWMF_POINTER, length, buffer.data()};
        auto strip = [&] {
            return d.avMemXfer(owner.window, &xfer, &t.settings, &t.job, &t.params, 0, nullptr, nullptr, nullptr);
        };
        if (last) {
            ASSERT_EQ(700, strip());
        }
        owner.PostKey(VK_ESCAPE);
        EXPECT_EQ(712, strip());
        EXPECT_EQ(0u, t.job.transferActive);
        ASSERT_EQ(700, strip()) << "a new image";
        EXPECT_EQ(0u, xfer.YOffset);
        EXPECT_EQ(6, strip());
    }
}

// At a pace the work takes its time and shows a progress window owned by
// the caller's window, which is disabled meanwhile; Stop ends the work as
// Esc does, and the window goes with it.
TEST_F(PaceTest, AtAPaceTheProgressWindowShowsAndStopEndsTheWork)
{
    Speeds(200, 200); // 800 optical lines: 4 seconds
    {
        TestJob t = Prescan();
        Person person;
        person.PressStopWhenItShows(owner.window);
        EXPECT_EQ(700, d.preScanFile(owner.window, &t.settings, nullptr, 300, 200));
        person.thread.join();
        EXPECT_TRUE(person.sawWindow);
        EXPECT_TRUE(person.ownerDisabled);
    }
    EXPECT_EQ(nullptr, FindProgressWindow());
    EXPECT_TRUE(IsWindowEnabled(owner.window));
    EXPECT_FALSE(files.Exists("\\kmpre.bmp"));
    {
        TestJob t = MakeJob(0, 0, 600, 400, 150, 24, 4);
        Person person;
        person.PressStopWhenItShows(owner.window);
        HGLOBAL bitmap = nullptr;
        EXPECT_EQ(6, d.createDIB(owner.window, &bitmap, "app", &t.settings, &t.job, &t.params, 0, nullptr,
                                 nullptr, nullptr));
        person.thread.join();
        EXPECT_TRUE(person.sawWindow);
    }
    EXPECT_EQ(nullptr, FindProgressWindow());
}

// A prescan at a pace that nobody stops is whole.
TEST_F(PaceTest, APacedPrescanThatGoesOnIsWhole)
{
    Speeds(1600, 0); // half a second
    TestJob t = Prescan();
    EXPECT_EQ(0, d.preScanFile(owner.window, &t.settings, nullptr, 300, 200));
    const std::string bmp = files.Read("\\kmpre.bmp");
    ASSERT_GT(bmp.size(), 54u);
    EXPECT_EQ(300, reinterpret_cast<const BITMAPINFOHEADER*>(bmp.data() + 14)->biWidth);
    EXPECT_EQ(nullptr, FindProgressWindow());
    EXPECT_TRUE(IsWindowEnabled(owner.window));
}
