// NotifyXferReady and NotifyCloseDSReq: what the source prepares before it
// tells the application, and the call through the source manager.
#include "testsupport.h"

#include <cstring>
#include <vector>

#include "driver.h"
#include "notify.h"
#include "profile.h"
#include "state.h"

namespace {

// One entry per call the fake manager forwards, in order. stateDuringCall holds sourceState as it
// was inside the call, so a test can see whether the source changed state before the application
// was told.
struct ManagerCall {
    pTW_IDENTITY origin;
    pTW_IDENTITY destination;
    TW_UINT32 group;
    TW_UINT16 dat;
    TW_UINT16 msg;
    TW_MEMREF data;
    int stateDuringCall;
};
// Every test in the file shares this vector, and SetUp clears it. RecordWorkingGroupCall never
// writes here, so an empty vector shows that the TWAIN_32.DLL module was bypassed.
std::vector<ManagerCall> managerCalls;

// Installed into the fake manager as its callback, so every entry the source makes through that
// module is stored here with its arguments and the source state at that moment.
void WINAPI RecordManagerCall(pTW_IDENTITY origin, pTW_IDENTITY destination, TW_UINT32 group, TW_UINT16 dat,
                              TW_UINT16 msg, TW_MEMREF data)
{
    managerCalls.push_back({origin, destination, group, dat, msg, data, sourceState});
}

std::vector<std::string> calibrations;
// Stands in for the driver's calibration entry. Each call is stored as "a,b,c" text so a case can
// check all three arguments in one comparison, and every call reports success.
int WINAPI FakeDoCalibrate(int a, int b, int c)
{
    calibrations.push_back(std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c));
    return 1;
}

// Reports a sheet in the feeder by writing 1 through the pointer, for models whose calibration
// needs paper.
int WINAPI SheetInFeeder(BYTE* paper)
{
    *paper = 1;
    return 1;
}

// Signature of the fake manager's exported FakeDsmSetCallback, which takes a function shaped
// exactly like RecordManagerCall.
typedef void(WINAPI* SetCallbackProc)(decltype(&RecordManagerCall));

class NotifyTest : public SourceTest {
protected:
    HMODULE manager = nullptr;
    void SetUp() override
    {
        SourceTest::SetUp();
        managerCalls.clear();
        calibrations.clear();
        // The fake manager is copied into the Windows directory under the manager's name and
        // loaded by full path, so the process already holds it before any notification. Later
        // tests unload or overwrite it to see which copy the source uses.
        files.CopyFromBin("fakedsm.dll", "\\TWAIN_32.DLL");
        manager = LoadLibraryA(WindowsPath("\\TWAIN_32.DLL").c_str());
        ASSERT_NE(nullptr, manager);
        auto setCallback = reinterpret_cast<SetCallbackProc>(GetProcAddress(manager, "FakeDsmSetCallback"));
        // A system manager lacks this export, so the lookup fails there; asserting stops the tests
        // from ever notifying a system manager.
        ASSERT_NE(nullptr, setCallback) << "our source manager, not the system's";
        setCallback(RecordManagerCall);
        FakeDriverBinding();
        driver.doCalibrate = FakeDoCalibrate;
        std::strcpy(scannerAbility.interfaceName, "SCSI");
        // Each test starts in the enabled state, from which a transfer-ready notice moves the
        // source on.
        sourceState = kStateEnabled;
        std::strcpy(appIdentity.ProductName, "TestApp");
        sourceIdentity.Id = 4;
        settingsPath[0] = '\0';
        lstrcpyA(settingsPath, SettingsFilePath().c_str());
    }
    void TearDown() override
    {
        if (manager)
            FreeLibrary(manager);
        SourceTest::TearDown();
    }
    // Sets the flatbed size for each case and fixes the feeder at 2000 by 3000. In
    // ScanAreaIsFittedIntoTheScanner, a result bounded by 2000 or 3000 therefore shows that feeder
    // limits were applied, and one bounded by 2550 or 3508 shows flatbed limits.
    void Flatbed(BYTE type, WORD width, WORD length)
    {
        basicAbility.scannerType = type;
        basicAbility.flatbedWidth = width;
        basicAbility.flatbedLength = length;
        basicAbility.feederWidth = 2000;
        basicAbility.feederLength = 3000;
    }
};

} // namespace

TEST_F(NotifyTest, TransferReadyGoesThroughTheManagerInState600)
{
    EXPECT_NE(0, NotifyXferReady());
    ASSERT_EQ(1u, managerCalls.size());
    const ManagerCall& call = managerCalls[0];
    // Origin and destination are compared as addresses, so the source must pass its global
    // identity records themselves.
    EXPECT_EQ(&sourceIdentity, call.origin);
    EXPECT_EQ(&appIdentity, call.destination);
    EXPECT_EQ(DWORD(DG_CONTROL), call.group);
    EXPECT_EQ(DAT_NULL, call.dat);
    EXPECT_EQ(MSG_XFERREADY, call.msg);
    EXPECT_EQ(nullptr, call.data);
    EXPECT_EQ(kStateXferReady, call.stateDuringCall) << "ready before the application hears of it";
}

TEST_F(NotifyTest, CloseRequestChangesNothing)
{
    EXPECT_NE(0, NotifyCloseDSReq());
    ASSERT_EQ(1u, managerCalls.size());
    EXPECT_EQ(MSG_CLOSEDSREQ, managerCalls[0].msg);
    // Unlike the transfer-ready notice, the close request leaves sourceState where it was.
    EXPECT_EQ(kStateEnabled, sourceState);
}

TEST_F(NotifyTest, NoManagerMeansNoNotification)
{
    // Unloading the fake manager and deleting its file leaves no manager in the process and none
    // to load from the Windows directory.
    FreeLibrary(manager);
    manager = nullptr;
    files.Remove("\\TWAIN_32.DLL");
    EXPECT_EQ(0, NotifyXferReady());
    // The state still advances to transfer-ready although no one could be told, and both notices
    // report 0.
    EXPECT_EQ(kStateXferReady, sourceState);
    EXPECT_EQ(0, NotifyCloseDSReq());
}

// The TWAIN Working Group's manager, TWAINDSM.dll, has no TWAIN_32.DLL beside
// it on 64-bit Windows: when the process has it loaded, it is the manager
// that loaded the source and the one that must hear the notifications.
std::vector<TW_UINT16> workingGroupCalls;
void WINAPI RecordWorkingGroupCall(pTW_IDENTITY origin, pTW_IDENTITY destination, TW_UINT32 group, TW_UINT16 dat,
                                   TW_UINT16 msg, TW_MEMREF)
{
    EXPECT_EQ(&sourceIdentity, origin);
    EXPECT_EQ(&appIdentity, destination);
    EXPECT_EQ(DWORD(DG_CONTROL), group);
    EXPECT_EQ(DAT_NULL, dat);
    workingGroupCalls.push_back(msg);
}

TEST_F(NotifyTest, NotificationsGoThroughTheWorkingGroupsManagerWhenItIsLoaded)
{
    workingGroupCalls.clear();
    // This TWAINDSM.dll from the program folder exports FakeDsmSetCallback, so it gets its own
    // recorder. The TWAIN_32.DLL loaded in SetUp stays loaded next to it.
    HMODULE workingGroup = LoadLibraryA((ProgramFolder() + "TWAINDSM.dll").c_str());
    ASSERT_NE(nullptr, workingGroup);
    auto setCallback = reinterpret_cast<SetCallbackProc>(GetProcAddress(workingGroup, "FakeDsmSetCallback"));
    ASSERT_NE(nullptr, setCallback);
    setCallback(RecordWorkingGroupCall);

    EXPECT_NE(0, NotifyXferReady());
    EXPECT_NE(0, NotifyCloseDSReq());
    EXPECT_EQ((std::vector<TW_UINT16>{MSG_XFERREADY, MSG_CLOSEDSREQ}), workingGroupCalls);
    // Both modules are loaded here, so an empty managerCalls shows that TWAINDSM.dll was chosen
    // over TWAIN_32.DLL.
    EXPECT_TRUE(managerCalls.empty()) << "TWAIN_32.DLL is not the manager here";
    EXPECT_EQ(workingGroup, GetModuleHandleA("TWAINDSM.dll")) << "a reference taken for the call is given back";

    // Without it, the process's TWAIN_32.DLL as before.
    FreeLibrary(workingGroup);
    // After the test releases its own reference the module must be gone. That fails if the source
    // kept a reference of its own.
    ASSERT_EQ(nullptr, GetModuleHandleA("TWAINDSM.dll"));
    EXPECT_NE(0, NotifyXferReady());
    // The working group's count stays at two, so this third notice went only to the TWAIN_32.DLL
    // still loaded from SetUp.
    EXPECT_EQ(2u, workingGroupCalls.size());
    ASSERT_EQ(1u, managerCalls.size());
    EXPECT_EQ(MSG_XFERREADY, managerCalls[0].msg);
}

// The process's TWAIN_32.DLL is the application's, wherever it came from:
// on 64-bit Windows, and in a Wine prefix with both architectures, the
// Windows directory's TWAIN_32.DLL is the 32-bit manager, which a 64-bit
// source must not try to load.
TEST_F(NotifyTest, TheManagerTheApplicationLoadedIsTheOneNotified)
{
    FreeLibrary(manager);
    manager = nullptr;
    // With the SetUp manager unloaded, the only TWAIN_32.DLL in the process will be the one loaded
    // from a subfolder below.
    ASSERT_EQ(nullptr, GetModuleHandleA("TWAIN_32.DLL"));
    files.CopyFromBin("fakedsm.dll", "\\otherdsm\\TWAIN_32.DLL");
    // What lies in the Windows directory now is no manager this process can load.
    files.Write("\\TWAIN_32.DLL", "MZ no module");
    // Loaded by full path, this module is known to the process as TWAIN_32.DLL although it lies
    // outside the Windows directory.
    HMODULE elsewhere = LoadLibraryA(WindowsPath("\\otherdsm\\TWAIN_32.DLL").c_str());
    ASSERT_NE(nullptr, elsewhere);
    auto setCallback = reinterpret_cast<SetCallbackProc>(GetProcAddress(elsewhere, "FakeDsmSetCallback"));
    ASSERT_NE(nullptr, setCallback);
    setCallback(RecordManagerCall);

    // Delivery can only succeed through the module already in the process, because loading the
    // Windows directory's file would fail.
    EXPECT_NE(0, NotifyXferReady());
    EXPECT_NE(0, NotifyCloseDSReq());
    ASSERT_EQ(2u, managerCalls.size());
    EXPECT_EQ(MSG_XFERREADY, managerCalls[0].msg);
    EXPECT_EQ(MSG_CLOSEDSREQ, managerCalls[1].msg);
    EXPECT_EQ(elsewhere, GetModuleHandleA("TWAIN_32.DLL")) << "a reference taken for the call is given back";
    FreeLibrary(elsewhere);
    ASSERT_EQ(nullptr, GetModuleHandleA("TWAIN_32.DLL"));
    // Removes the subfolder so later tests see the Windows directory as SetUp left it.
    RemoveDirectoryA(WindowsPath("\\otherdsm").c_str());
}

// Only a process without a manager loads the Windows directory's
// TWAIN_32.DLL, for the call, and only one of its own architecture.
TEST_F(NotifyTest, WithoutAManagerInTheProcessTheWindowsDirectorysOfItsOwnArchitectureIsLoaded)
{
    FreeLibrary(manager);
    manager = nullptr;
    ASSERT_EQ(nullptr, GetModuleHandleA("TWAIN_32.DLL"));
    // With no manager in the process, the unchanged fake in the Windows directory is loaded,
    // called, and unloaded again.
    EXPECT_NE(0, NotifyXferReady()) << "delivered through the Windows directory's TWAIN_32.DLL";
    EXPECT_EQ(nullptr, GetModuleHandleA("TWAIN_32.DLL")) << "loaded for the call only";

    // The same manager built for the other architecture: never loaded.
    std::string bytes = files.Read("\\TWAIN_32.DLL");
    IMAGE_DOS_HEADER dos{};
    std::memcpy(&dos, bytes.data(), sizeof dos);
    WORD* machine = reinterpret_cast<WORD*>(&bytes[dos.e_lfanew + 4]);
    *machine = *machine == IMAGE_FILE_MACHINE_AMD64 ? IMAGE_FILE_MACHINE_I386 : IMAGE_FILE_MACHINE_AMD64;
    files.Write("\\TWAIN_32.DLL", bytes);
    // The source turns down the other architecture without loading it. Both notices fail, nothing
    // stays loaded, and the state still advances.
    EXPECT_EQ(0, NotifyXferReady());
    EXPECT_EQ(0, NotifyCloseDSReq());
    EXPECT_EQ(nullptr, GetModuleHandleA("TWAIN_32.DLL"));
    EXPECT_EQ(kStateXferReady, sourceState);
}

TEST_F(NotifyTest, ScanAreaIsFittedIntoTheScanner)
{
    struct Case {
        BYTE type;
        BYTE method;
        WORD x, cx, y, cy;
        WORD expectedCx, expectedCy;
    };
    // Fitting cuts the size to the limit minus the origin. In the first case 2550 minus 300 gives
    // 2250 wide, and in the second 3508 minus 100 gives 3408 long. Type 64 with x 100 gets 1900,
    // fitted to the feeder's 2000 even with method 2.
    const Case cases[] = {
        {128, 2, 300, 2400, 0, 3000, 2250, 3000},
        {128, 2, 0, 2550, 100, 3508, 2550, 3408},
        {160, 1, 0, 2550, 0, 3508, 2000, 3000}, // feeder limits
        {160, 0, 0, 2550, 0, 3508, 2000, 3000},
        {160, 2, 0, 2550, 0, 3508, 2550, 3508}, // flatbed limits
        {64, 2, 100, 5000, 0, 100, 1900, 100},
        {99, 2, 0, 9000, 0, 9000, 9000, 9000}, // unknown type: no fitting
        // An origin at or beyond the limit leaves no area rather than wrapping round.
        {128, 2, 2550, 100, 3600, 10, 0, 0},
        {128, 2, 3000, 100, 0, 100, 0, 100},
    };
    for (const Case& c : cases) {
        Flatbed(c.type, 2550, 3508);
        settings.scanMethod = c.method;
        settings.x = c.x;
        settings.cx = c.cx;
        settings.y = c.y;
        settings.cy = c.cy;
        // The return value is ignored; only the fitting done on the way is checked.
        NotifyXferReady();
        EXPECT_EQ(c.expectedCx, settings.cx) << "type " << int(c.type) << " x " << c.x;
        EXPECT_EQ(c.expectedCy, settings.cy) << "type " << int(c.type) << " y " << c.y;
        EXPECT_EQ(c.x, settings.x) << "the origin never moves";
    }
}

TEST_F(NotifyTest, PageCountComesFromTheSettingsFileEveryTime)
{
    // With the dialog in use, the count is read from Scan Page in the settings file, here 3, and
    // settings.scanPage is set back to 1 afterwards.
    files.Write("\\kmscan32.ini", "[Kelmora Scanner]\r\nScan Page=3\r\n");
    uiInUse = 1;
    NotifyXferReady();
    EXPECT_EQ(3, pageCount);
    EXPECT_EQ(1u, settings.scanPage);

    // Without the dialog nothing is re-read; the pages counted by the last
    // job must not become the next job's page count.
    uiInUse = 0;
    preparedPages = 1;
    settings.scanPage = 2;
    // Without the dialog the count is 1 whether scanPage held 2 or 3, with preparedPages at 1, and
    // scanPage is again reset to 1.
    NotifyXferReady();
    EXPECT_EQ(1, pageCount);
    settings.scanPage = 3;
    NotifyXferReady();
    EXPECT_EQ(1, pageCount);
    EXPECT_EQ(1u, settings.scanPage);
}

TEST_F(NotifyTest, OnePassColourFromTheBasicRecord)
{
    basicAbility.colorFlags = 0x20;
    NotifyXferReady();
    EXPECT_EQ(1u, settings.onePassColor);
    // Only bit 0x20 decides. 0xDF sets every other bit and still gives 0.
    basicAbility.colorFlags = 0xDF;
    NotifyXferReady();
    EXPECT_EQ(0u, settings.onePassColor);
}

TEST_F(NotifyTest, PagerolBringsItsOwnSettingsWithoutTheDialog)
{
    // With the product name Pagerol and no dialog, kmintray.ini under [Twain] supplies the
    // settings.
    std::strcpy(appIdentity.ProductName, "Pagerol");
    files.Write("\\kmintray.ini", "[Twain]\r\nImage Type=0\r\nHalftone=1\r\nContrast=255\r\nBrightness=0\r\nInvert=1\r\n");
    settings.imageType = 0;
    settings.colorFilter = 2;
    NotifyXferReady();
    // Image Type 0 with Halftone 1 comes out as image type 1 with halftone set, and colorFilter is
    // cleared to 0.
    EXPECT_EQ(1, settings.imageType);
    EXPECT_EQ(1, settings.halftone);
    // Contrast and brightness are rescaled: 255 becomes 200, 127 becomes 100, and 0 stays 0.
    EXPECT_EQ(200, settings.masterContrast);
    EXPECT_EQ(0, settings.masterBrightness);
    EXPECT_EQ(0, settings.colorFilter);
    EXPECT_EQ(1u, settings.invertImage);

    files.Write("\\kmintray.ini", "[Twain]\r\nContrast=127\r\nBrightness=383\r\n");
    NotifyXferReady();
    EXPECT_EQ(100, settings.masterContrast);
    EXPECT_EQ(100, settings.masterBrightness) << "the low byte of 383 is 127";

    files.Write("\\kmintray.ini", "[Twain]\r\nContrast=0\r\n");
    files.Write("\\kmscan32.ini", "[1]\r\nMaster Contrast=150\r\n");
    uiInUse = 1;
    NotifyXferReady();
    EXPECT_EQ(150, settings.masterContrast) << "with the dialog the tray file is not read";
}

TEST_F(NotifyTest, CalibrationBeforeTheScan)
{
    struct Case {
        const char* model;
        DWORD optionFlags;
        bool calibrates;
    };
    const Case cases[] = {
        {"KM210CS", 0, false}, {"KM210CS", 0x200, true}, {"KM210C", 0, true},
        {"KM210XCS", 0, true}, {"KM530C", 0, false},     {"KM530C", 0x200, true},
    };
    driver.getADFPaper = SheetInFeeder; // KM210X models calibrate on a sheet
    for (const Case& c : cases) {
        calibrations.clear();
        std::memset(basicAbility.modelName, 0, sizeof basicAbility.modelName);
        // The name is copied without its terminator into a zeroed field, so no earlier case's
        // longer name leaves a tail behind.
        std::memcpy(basicAbility.modelName, c.model, std::strlen(c.model));
        scannerAbility.optionFlags = c.optionFlags;
        NotifyXferReady();
        // By the table, KM210CS and KM530C calibrate only with option flag 0x200. KM210C and
        // KM210XCS calibrate without it.
        EXPECT_EQ(c.calibrates ? 1u : 0u, calibrations.size()) << c.model << " " << c.optionFlags;
        if (!calibrations.empty()) {
            // Every calibration is requested with the arguments 1, 1 and 8.
            EXPECT_EQ("1,1,8", calibrations[0]);
        }
    }
}

TEST_F(NotifyTest, PrintJobsStopTheScan)
{
    std::strcpy(scannerAbility.interfaceName, "None");
    CreateDirectoryA(WindowsPath("\\system32\\spool").c_str(), nullptr);
    CreateDirectoryA(WindowsPath("\\system32\\spool\\printers").c_str(), nullptr);
    const std::string job = WindowsPath("\\system32\\spool\\printers\\9.SPL");
    // A .SPL file in the spool printers folder, held open with no sharing, stands for a print job
    // still in progress.
    HANDLE held = CreateFileA(job.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    boxes.answer = IDOK;
    // NotifyXferReady returns the message box's answer. The source neither changes state nor calls
    // the manager.
    EXPECT_EQ(IDOK, NotifyXferReady());
    CloseHandle(held);
    DeleteFileA(job.c_str());
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("There are print jobs in processing, please wait till all print jobs done.", boxes.Last().text);
    EXPECT_EQ(kStateEnabled, sourceState);
    EXPECT_TRUE(managerCalls.empty());
}
