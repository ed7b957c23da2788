// The notifications reach the application through the source manager it
// loaded, whatever lies in the Windows directory: Wine's TWAIN_32.DLL of the
// application's architecture, the TWAIN Working Group's TWAINDSM.dll, and
// with the Windows directory's TWAIN_32.DLL missing or of the other
// architecture (as it is for a 64-bit application on 64-bit Windows).
#include "e2e.h"

#include <thread>

namespace {

// A 32-bit application itself loads the Windows directory's TWAIN_32.DLL:
// only a 64-bit one can do without it.
constexpr bool kSixtyFourBit = sizeof(void*) == 8;
const char* const kThirtyTwoBit = "a 32-bit application loads the Windows directory's TWAIN_32.DLL itself";

const char* const kEvent = "DG_CONTROL DAT_EVENT MSG_PROCESSEVENT -> TWRC_DSEVENT MSG_XFERREADY";

class ManagerTest : public E2eTest {
protected:
    // One page without the dialog; the transfer was announced as an event.
    void ExpectAnnouncedScan(std::vector<std::string> extra)
    {
        const std::string log = scratch.Path("triplets.log");
        std::vector<std::string> args{"--source", "Tovrin", "--xfer", "memory", "--pixel", "gray", "--dpi", "100",
                                      "--frame", "1,1,3,2", "--timeout", "20", "--out", scratch.Path("s%d.bmp"),
                                      "--log", log};
        args.insert(args.end(), extra.begin(), extra.end());
        const RunResult run = Scan(args);
        ExpectOneSavedImage(run, 200, 100, 8);
        EXPECT_TRUE(AnyLineContains(ReadLines(log), kEvent)) << ReadWholeFile(log);
    }

    RestoredFile manager{WindowsFile("\\twain_32.dll")};
};

} // namespace

TEST_F(ManagerTest, WithoutTheWindowsDirectorysManager)
{
    if (!kSixtyFourBit)
        GTEST_SKIP() << kThirtyTwoBit;
    manager.Remove();
    ExpectAnnouncedScan({});
}

TEST_F(ManagerTest, WithAManagerOfTheOtherArchitectureInTheWindowsDirectory)
{
    if (!kSixtyFourBit)
        GTEST_SKIP() << kThirtyTwoBit;
    std::string bytes = ReadWholeFile(ProgramFolder() + "fakedsm.dll");
    ASSERT_GT(bytes.size(), 0x200u);
    const size_t header = *reinterpret_cast<const DWORD*>(&bytes[0x3C]);
    WORD& machine = *reinterpret_cast<WORD*>(&bytes[header + 4]);
    machine = machine == IMAGE_FILE_MACHINE_AMD64 ? IMAGE_FILE_MACHINE_I386 : IMAGE_FILE_MACHINE_AMD64;
    manager.Write(bytes);
    ExpectAnnouncedScan({});
}

TEST_F(ManagerTest, UnderTheWorkingGroupsManager)
{
    ExpectAnnouncedScan({"--dsm", ProgramFolder() + "dsm\\TWAINDSM.dll"});

    // With the dialog, EXIT's close request arrives the same way.
    const std::string log = scratch.Path("closing.log");
    RunResult run;
    std::thread session([&] {
        run = Scan({"--dsm", ProgramFolder() + "dsm\\TWAINDSM.dll", "--source", "Tovrin", "--ui", "--timeout", "30",
                    "--out", scratch.Path("u%d.bmp"), "--log", log});
    });
    HWND dialog = WaitForDialog(60000);
    if (dialog)
        PostMessageA(dialog, WM_COMMAND, 1014, 0); // EXIT
    session.join();
    ASSERT_NE(dialog, nullptr) << "no dialog appeared\n" << Describe(run);
    EXPECT_TRUE(AnyLineContains(ReadLines(log), "MSG_PROCESSEVENT -> TWRC_DSEVENT MSG_CLOSEDSREQ"))
        << ReadWholeFile(log) << Describe(run);
    EXPECT_FALSE(run.timedOut) << Describe(run);
}
