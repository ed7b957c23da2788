// What an application's process keeps after many enables and acquisitions:
// the built data source (km7d32.ds itself, loaded from the program's folder)
// driven through DS_Entry as an application drives it, against the virtual
// scanner, without the companion program (a process start per call would
// make a thousand cycles take half an hour under Wine).
//
// The figure is the process's page-file usage after a warm-up (the first
// cycles fill the heap, the profile cache, the scanner's bed), then after
// kCycles more. Every DLL load once kept a page of its C++ runtime (4 KiB
// a load, four loads an enable), so a leak shows in pages; kBound allows
// 128 bytes a cycle, less than one work buffer, one window or one bitmap
// header kept per cycle, and 32 pages of heap growth that is no leak.
// What the page-file figure cannot see is counted too: the thread-local
// storage index a fresh TlsAlloc returns (each load of a DLL once kept one,
// and a process has 1088: kCycles goes beyond that), the kernel handles
// open, GDI and USER objects (GetGuiResources; Wine answers 0 there, so
// windows are also counted by enumerating the thread's windows).
#include "testsupport.h"

#include <psapi.h>

#include <cstdio>
#include <cstring>

#include "architecture.h"
#include "profile.h"
#include "twain.h"

namespace {

constexpr int kWarmUp = 50;
constexpr int kCycles = 2000;
constexpr SIZE_T kBound = 128 * kCycles;

typedef TW_UINT16(WINAPI* DsEntryProc)(pTW_IDENTITY, TW_UINT32, TW_UINT16, TW_UINT16, TW_MEMREF);
typedef void(WINAPI* ManagerCallback)(pTW_IDENTITY, pTW_IDENTITY, TW_UINT32, TW_UINT16, TW_UINT16, TW_MEMREF);
typedef void(WINAPI* SetCallbackProc)(ManagerCallback);

int transfersAnnounced;
void WINAPI CountNotification(pTW_IDENTITY, pTW_IDENTITY, TW_UINT32, TW_UINT16, TW_UINT16 msg, TW_MEMREF)
{
    transfersAnnounced += msg == MSG_XFERREADY;
}

const std::string kModel = std::string("[DS]\r\nPRODUCTNAME=Tovrin\r\n") + kDriverFolderKey + "=" +
                           kTwainFolder + "\r\nDSNAME=sane.ds\r\n"
                           "[LANGUAGE]\r\nLANGUAGE=English\r\n"
                      "[UI version]\r\nUI Num=1\r\n0=Easy\r\n[Easy]\r\nfunction=CreateSimpleDialog\r\n"
                      "[English]\r\nSCANMODE=tevran.dll\r\nTWDSM=morlin.dll\r\nPRADEL=pradel.dll\r\n"
                      "Easy=Simple.dll\r\n";

struct Usage {
    SIZE_T pagefile;
    DWORD tlsIndex;
    DWORD handles;
    DWORD gdiObjects;
    DWORD userObjects;
    int windows;
};

// The storage index the next TlsAlloc hands out: the lowest free one, so an
// index kept by a load shows as a higher one.
DWORD NextTlsIndex()
{
    const DWORD index = TlsAlloc();
    TlsFree(index);
    return index;
}

// The kernel handles open in the process, counted by asking each handle
// value in turn (Wine answers GetProcessHandleCount with 0).
DWORD OpenHandles()
{
    DWORD count = 0;
    for (ULONG_PTR value = 4; value < 0x10000; value += 4) {
        DWORD flags = 0;
        count += GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags) ? 1 : 0;
    }
    return count;
}

BOOL CALLBACK CountWindow(HWND, LPARAM count)
{
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

// The thread's windows; cheap, unlike the handle count, so a cycle can ask.
int ThreadWindows()
{
    int count = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

Usage Measure()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    Usage usage{counters.PagefileUsage,
                NextTlsIndex(),
                OpenHandles(),
                GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS),
                GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS),
                ThreadWindows()};
    return usage;
}

void Pump()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

class MemoryTest : public SourceTest {
protected:
    HMODULE manager = nullptr;
    HMODULE source = nullptr;
    DsEntryProc dsEntry = nullptr;
    TW_IDENTITY app{};
    TW_IDENTITY sourceId{};

    void SetUp() override
    {
        SourceTest::SetUp();
        files.Write("\\7d32.ini", kModel);
        files.Write("\\vscanner.ini", "[Scanner]\r\nType=128\r\n");
        for (const char* dll : {"morlin.dll", "tevran.dll"})
            files.CopyFromBin(dll, kTwainFolder + std::string(dll));
        files.Remove("\\kmlogo.km");
        ASSERT_EQ(0u, RunProgram(ProgramFolder() + "makelogo.exe", {WindowsPath("\\kmlogo.km")}).exitCode);
        files.Remove(kCompanionFolder + std::string("vostel32.exe"));
        files.Remove("\\vscanner.log");
        files.Remove("\\apsetup.ini");
        files.Remove("\\kmscan32.ini");

        files.CopyFromBin("fakedsm.dll", "\\TWAIN_32.DLL");
        manager = LoadLibraryA(WindowsPath("\\TWAIN_32.DLL").c_str());
        auto setCallback = reinterpret_cast<SetCallbackProc>(
            reinterpret_cast<void*>(GetProcAddress(manager, "FakeDsmSetCallback")));
        ASSERT_NE(nullptr, setCallback) << "our source manager, not the system's";
        setCallback(CountNotification);
        transfersAnnounced = 0;

        // Where the model file says the source is: the dialog loads the
        // source again by that name and must get this very module.
        source = LoadLibraryA(files.CopyFromBin("km7d32.ds", kTwainFolder + std::string("sane.ds")).c_str());
        ASSERT_NE(nullptr, source);
        dsEntry = reinterpret_cast<DsEntryProc>(reinterpret_cast<void*>(GetProcAddress(source, "DS_Entry")));
        ASSERT_NE(nullptr, dsEntry);
        std::strcpy(app.ProductName, "MemoryCheck");
        ASSERT_EQ(TWRC_SUCCESS, dsEntry(&app, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &sourceId));
    }
    void TearDown() override
    {
        if (dsEntry)
            dsEntry(&app, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &sourceId);
        if (source)
            FreeLibrary(source);
        if (manager)
            FreeLibrary(manager);
        SourceTest::TearDown();
    }

    TW_UINT16 Enable(TW_BOOL showUi = FALSE)
    {
        TW_USERINTERFACE ui{showUi, FALSE, nullptr};
        return dsEntry(&app, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui);
    }
    TW_UINT16 Disable()
    {
        TW_USERINTERFACE ui{FALSE, FALSE, nullptr};
        return dsEntry(&app, DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui);
    }
    // A small gray image keeps a thousand acquisitions quick; a bitmap kept
    // per image would still show as pages.
    void SmallGrayImage()
    {
        TW_CAPABILITY capability{ICAP_PIXELTYPE, TWON_ONEVALUE, GlobalAlloc(GHND, sizeof(TW_ONEVALUE))};
        auto* one = static_cast<pTW_ONEVALUE>(GlobalLock(capability.hContainer));
        one->ItemType = TWTY_UINT16;
        one->Item = TWPT_GRAY;
        GlobalUnlock(capability.hContainer);
        EXPECT_EQ(TWRC_SUCCESS, dsEntry(&app, DG_CONTROL, DAT_CAPABILITY, MSG_SET, &capability));
        GlobalFree(capability.hContainer);
        TW_IMAGELAYOUT layout{};
        layout.Frame = {{0, 0}, {0, 0}, {1, 0}, {1, 0}};
        layout.DocumentNumber = layout.PageNumber = layout.FrameNumber = 1;
        EXPECT_NE(TWRC_FAILURE, dsEntry(&app, DG_IMAGE, DAT_IMAGELAYOUT, MSG_SET, &layout));
    }
    // One image: announced inside the enable, described, handed over as a
    // native bitmap that the application frees, ended, then disabled.
    bool Acquire()
    {
        const int announced = transfersAnnounced;
        if (Enable() != TWRC_SUCCESS || transfersAnnounced != announced + 1)
            return false;
        TW_IMAGEINFO info{};
        TW_HANDLE bitmap = nullptr;
        TW_PENDINGXFERS pending{};
        const bool done = dsEntry(&app, DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info) == TWRC_SUCCESS &&
                          dsEntry(&app, DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &bitmap) == TWRC_XFERDONE &&
                          bitmap != nullptr;
        if (bitmap)
            GlobalFree(bitmap);
        const bool ended = dsEntry(&app, DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending) == TWRC_SUCCESS;
        Pump();
        return done && ended && Disable() == TWRC_SUCCESS;
    }
    bool EnableAndDisable()
    {
        const bool enabled = Enable() == TWRC_SUCCESS;
        Pump();
        const bool disabled = Disable() == TWRC_SUCCESS;
        Pump();
        return enabled && disabled;
    }

    // Runs the cycle kWarmUp times, then kCycles times, and checks what the
    // process kept in between.
    template <typename Cycle> void ExpectNothingKept(const char* what, Cycle cycle)
    {
        for (int i = 0; i < kWarmUp; ++i)
            ASSERT_TRUE(cycle()) << what << ", warm-up cycle " << i;
        const Usage before = Measure();
        for (int i = 0; i < kCycles; ++i)
            ASSERT_TRUE(cycle()) << what << ", cycle " << i;
        const Usage after = Measure();
        std::printf("%d %s: page-file usage %.1f KiB -> %.1f KiB (%+.1f KiB, bound %.0f KiB); "
                    "next storage index %lu -> %lu, handles %lu -> %lu, "
                    "GDI objects %lu -> %lu, USER objects %lu -> %lu, windows %d -> %d\n",
                    kCycles, what, before.pagefile / 1024.0, after.pagefile / 1024.0,
                    (double(after.pagefile) - double(before.pagefile)) / 1024.0, kBound / 1024.0,
                    before.tlsIndex, after.tlsIndex, before.handles, after.handles, before.gdiObjects,
                    after.gdiObjects, before.userObjects, after.userObjects, before.windows, after.windows);
        EXPECT_LE(after.pagefile, before.pagefile + kBound) << what;
        EXPECT_EQ(after.tlsIndex, before.tlsIndex) << what;
        EXPECT_LE(after.handles, before.handles) << what;
        EXPECT_LE(after.gdiObjects, before.gdiObjects) << what;
        EXPECT_LE(after.userObjects, before.userObjects) << what;
        EXPECT_EQ(before.windows, after.windows) << what;
    }
};

} // namespace

TEST_F(MemoryTest, EnableAndDisableKeepNothing)
{
    ExpectNothingKept("enable/disable cycles", [this] { return EnableAndDisable(); });
}

TEST_F(MemoryTest, NativeAcquisitionsKeepNothing)
{
    SmallGrayImage();
    ExpectNothingKept("acquisitions with a native transfer", [this] { return Acquire(); });
    EXPECT_EQ(kWarmUp + kCycles, transfersAnnounced);
}

// The scanning dialog at every enable: after each disable no window of the
// dialog and no module of the plug-in is left, and after the close neither
// is the driver. A dialog created and destroyed costs this Wine about 3 KiB
// of its own a cycle, so the bound here is 8 KiB a cycle: a preview image,
// a palette or a work buffer kept per cycle is far more than that.
TEST_F(MemoryTest, EnablesWithTheDialogLeaveNothingBehind)
{
    for (const char* dll : {"Simple.dll", "pradel.dll"})
        files.CopyFromBin(dll, kTwainFolder + std::string(dll));
    files.CopySharedLibraryFromBin("btn32d10.dll");
    files.Remove("\\kmpre.bmp");

    constexpr int kDialogWarmUp = 5;
    constexpr int kDialogCycles = 100;
    constexpr SIZE_T kDialogBound = 8 * 1024 * kDialogCycles;
    int baseWindows = ThreadWindows();
    auto cycle = [&](int i) {
        if (Enable(TRUE) != TWRC_SUCCESS)
            return ::testing::AssertionFailure() << "enable " << i;
        Pump();
        if (!GetModuleHandleA("Simple.dll"))
            return ::testing::AssertionFailure() << "no dialog plug-in at enable " << i;
        const int open = ThreadWindows();
        if (open <= baseWindows)
            return ::testing::AssertionFailure() << "no dialog window at enable " << i;
        if (Disable() != TWRC_SUCCESS)
            return ::testing::AssertionFailure() << "disable " << i;
        Pump();
        if (GetModuleHandleA("Simple.dll"))
            return ::testing::AssertionFailure() << "the plug-in stays loaded after disable " << i;
        if (ThreadWindows() != baseWindows)
            return ::testing::AssertionFailure() << "windows left after disable " << i;
        return ::testing::AssertionSuccess();
    };
    for (int i = 0; i < kDialogWarmUp; ++i)
        ASSERT_TRUE(cycle(i));
    const Usage before = Measure();
    for (int i = 0; i < kDialogCycles; ++i)
        ASSERT_TRUE(cycle(i));
    const Usage after = Measure();
    std::printf("%d enables with the dialog: page-file usage %.1f KiB -> %.1f KiB (%+.1f KiB, bound %.0f KiB); "
                "next storage index %lu -> %lu, handles %lu -> %lu\n",
                kDialogCycles, before.pagefile / 1024.0, after.pagefile / 1024.0,
                (double(after.pagefile) - double(before.pagefile)) / 1024.0, kDialogBound / 1024.0,
                before.tlsIndex, after.tlsIndex, before.handles, after.handles);
    EXPECT_LE(after.pagefile, before.pagefile + kDialogBound);
    EXPECT_EQ(after.tlsIndex, before.tlsIndex) << "next storage index";
    EXPECT_LE(after.handles, before.handles);

    ASSERT_EQ(TWRC_SUCCESS, dsEntry(&app, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &sourceId));
    dsEntry = nullptr;
    EXPECT_EQ(nullptr, GetModuleHandleA("morlin.dll"));
    EXPECT_EQ(nullptr, GetModuleHandleA("tevran.dll"));
    EXPECT_EQ(baseWindows, Measure().windows);
}
