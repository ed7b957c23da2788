/*
 * Gives the unit tests their shared fixtures: a message box recorder plugged into the data
 * source's box hook, a tracker for files written into the Windows directory, and a reset of every
 * process-wide variable of the source. SourceTest ties them together: SetUp deletes the system
 * files and resets the state, and TearDown unbinds the driver before resetting again. Every delete
 * or write of an INI file is followed by FlushProfile, so the platform's profile cache never
 * serves content that is no longer on disk.
 */
#include "testsupport.h"

#include <fstream>
#include <sstream>

#include "driver.h"
#include "messagebox.h"
#include "profile.h"
#include "state.h"

namespace {

// Only the most recently constructed recorder receives boxes; RecordBox falls back to IDOK while
// none is alive.
MessageBoxRecorder* activeRecorder;

// Stores null text or caption as "(null)" so that a recorded box always holds printable strings,
// then answers with whatever the test put into answer.
int RecordBox(HWND owner, const char* text, const char* caption, UINT flags)
{
    if (!activeRecorder)
        return IDOK;
    activeRecorder->boxes.push_back(
        {owner, text ? text : "(null)", caption ? caption : "(null)", flags});
    return activeRecorder->answer;
}

// Each name starts with a backslash because WindowsPath appends it to the Windows directory.
const char* const kSystemFiles[] = {
    "\\7d32.ini",    "\\kmscan32.ini", "\\apsetup.ini", "\\kmintray.ini", "\\easy.ini",
    "\\vscanner.ini", "\\vscanner.log", "\\vostel32.log", "\\satur.km",    "\\kmlogo.km",
    "\\KMDIB.BMP",   "\\kmpre.bmp",    "\\fakedevice.log", "\\fakedevice.ini", "\\TWAIN_32.DLL",
};

} // namespace

MessageBoxRecorder::MessageBoxRecorder()
{
    activeRecorder = this;
    messageBoxHook = RecordBox;
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    // The check keeps a newer recorder active when an older one is destroyed after it.
    if (activeRecorder == this)
        activeRecorder = nullptr;
}

const RecordedBox& MessageBoxRecorder::Last() const
{
    // A static placeholder lets a test read Last().text even when no box was shown, and the
    // failure message then says "(no box)".
    static const RecordedBox none{nullptr, "(no box)", "", 0};
    return boxes.empty() ? none : boxes.back();
}

WindowsFiles::~WindowsFiles()
{
    // Every path the test wrote, removed or copied is deleted, including ones removed twice, so
    // the next test starts without them.
    for (const auto& path : paths_) {
        DeleteFileA(path.c_str());
        FlushProfile(path);
    }
}

std::string WindowsFiles::Write(const std::string& name, const std::string& content)
{
    const std::string path = WindowsPath(name);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // profile cache is dropped.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    FlushProfile(path);
    paths_.push_back(path);
    return path;
}

void WindowsFiles::Remove(const std::string& name)
{
    const std::string path = WindowsPath(name);
    DeleteFileA(path.c_str());
    FlushProfile(path);
    paths_.push_back(path);
}

std::string WindowsFiles::CopyFromBin(const std::string& file, const std::string& name)
{
    const std::string path = WindowsPath(name);
    // The search starts at index 3 to pass the drive part "C:\"; for "C:\windows\twain_32\x.ds" it
    // creates "C:\windows" and then "C:\windows\twain_32", and a folder that already exists just
    // makes the call fail harmlessly.
    for (size_t slash = path.find('\\', 3); slash != std::string::npos; slash = path.find('\\', slash + 1))
        CreateDirectoryA(path.substr(0, slash).c_str(), nullptr);
    CopyFileA((ProgramFolder() + file).c_str(), path.c_str(), FALSE);
    paths_.push_back(path);
    return path;
}

std::string WindowsFiles::CopySharedLibraryFromBin(const std::string& file)
{
    const std::string path = SharedLibraryFile(file);
    CopyFileA((ProgramFolder() + file).c_str(), path.c_str(), FALSE);
    paths_.push_back(path);
    return path;
}

std::string WindowsFiles::Read(const std::string& name) const
{
    // Flushing first makes the file on disk include whatever the code under test wrote through the
    // profile functions.
    FlushProfile(WindowsPath(name));
    std::ifstream in(WindowsPath(name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool WindowsFiles::Exists(const std::string& name) const
{
    return PathExists(WindowsPath(name));
}

void FakeDriverBinding()
{
    driver.deviceLibrary = LoadLibraryA((ProgramFolder() + "fakedevice.dll").c_str());
}

void RemoveSystemFiles()
{
    for (const char* name : kSystemFiles) {
        const std::string path = WindowsPath(name);
        DeleteFileA(path.c_str());
        FlushProfile(path);
    }
    // A null key removes the whole kSectionScanner section from the system profile, not just one
    // value.
    WriteProfileStringA(kSectionScanner, nullptr, nullptr);
}

void FlushProfile(const std::string& path)
{
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str());
}

void ResetSourceState()
{
    sourceState = kStateLoaded;
    conditionCode = TWCC_SUCCESS;
    appIdentity = TW_IDENTITY{};
    sourceIdentity = TW_IDENTITY{};
    appWindow = nullptr;
    uiInUse = 0;
    uiDialog = nullptr;
    settingsPath[0] = '\0';
    settings = ScanSettings{};
    jobSettings = ScanSettings{};
    preparedPages = 0;
    basicAbility = BasicAbility{};
    scannerAbility = ScannerAbility{};
    logoWindow = nullptr;
    uiLibrary = nullptr;
    lineArtInvert = 0;
    grayInvert = 0;
    pageCount = 0;
    transferCount = -1;
    feederEnabled = TRUE;
    feedPage = FALSE;
    paperPresent = 0;
    unitsCurrent = TWUN_INCHES;
    xferMechCurrent = TWSX_MEMORY;
    planarChunkyCurrent = TWPC_CHUNKY;
    jobInfo = JobInfo{};
    scanParameters = ScanParameters{};
    lstrcpyA(transferFileName, "KMDIB.BMP");
    dibHandle = nullptr;
    driver = DriverTable{};
    driverFolder[0] = '\0';
}

void SourceTest::SetUp()
{
    RemoveSystemFiles();
    ResetSourceState();
}

void SourceTest::TearDown()
{
    // Unbinding comes before the reset because the reset clears the driver table that unbinding
    // still needs.
    UnbindDriver();
    ResetSourceState();
}
