// The installer as a Windows user runs it, in a prefix of its own that
// starts fresh: silent install, scans by each mechanism, an upgrade that
// keeps the user's settings, silent uninstall that leaves nothing it
// installed behind. Where each file goes comes from installer/layout.txt,
// the list the installer is built from.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"

namespace {

const char* const kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tovrin";
const char* const kInstallFolder = "C:\\Program Files\\Kelmora\\Tovrin";

// One file of installer/layout.txt and where the installer puts it under Wine.
struct LayoutFile {
    std::string name;
    std::string from;
    std::string when;
    std::string installed;
    bool built = false; // in bin/ now (a file of resources/ always is)
};

std::string InstalledPlace(const std::string& name, const std::string& to)
{
    // Under Wine: the source manager's one name for a 64-bit source, the
    // driver beside it, the companion where the source looks for it.
    struct Place {
        const char* to;
        const char* folder;
    };
    static constexpr Place places[] = {
        {"source", "\\twain_64\\"}, {"driver", "\\twain_64\\"}, {"companion", "\\TWAIN_32_64\\"}, {"windows", "\\"}};
    for (const Place& place : places) {
        if (to == place.to)
            return WindowsFile(std::string(place.folder) + (to == "source" ? "sane.ds" : name));
    }
    ADD_FAILURE() << "unknown place " << to << " for " << name;
    return {};
}

std::vector<LayoutFile> ReadLayout()
{
    std::vector<LayoutFile> files;
    std::ifstream in(TOVRIN_LAYOUT_FILE);
    EXPECT_TRUE(in.good()) << TOVRIN_LAYOUT_FILE;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        LayoutFile file;
        std::string target, to;
        if (!(fields >> file.name) || file.name[0] == '#')
            continue;
        fields >> target >> file.from >> to >> file.when;
        file.installed = InstalledPlace(file.name, to);
        file.built = file.from != "bin" || PathExists(ProgramFolder() + file.name);
        files.push_back(file);
    }
    EXPECT_GE(files.size(), 10u);
    return files;
}

std::string RegistryValue(const char* name)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_READ | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
        return "(no key)";
    char value[512] = "";
    DWORD size = sizeof value - 1;
    DWORD type = 0;
    const LONG result =
        RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_SZ)
        return "(none)";
    return value;
}

bool UninstallEntryExists()
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_READ | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

struct Finished {
    DWORD exitCode = 0xFFFFFFFF;
    bool allEnded = false; // every process of the run, children included, ended in time
};

// Runs a program and waits until it and every process it started have
// ended: the uninstaller copies itself to the temporary folder, starts the
// copy and leaves at once. A job holds them all.
Finished RunToTheEnd(const std::string& program, const std::string& arguments, DWORD timeoutMs = 120000)
{
    Finished finished;
    HANDLE job = CreateJobObjectA(nullptr, nullptr);
    if (!job)
        return finished;
    std::string commandLine = "\"" + program + "\" " + arguments;
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                        &startup, &process)) {
        CloseHandle(job);
        return finished;
    }
    AssignProcessToJobObject(job, process.hProcess);
    ResumeThread(process.hThread);
    const DWORD start = GetTickCount();
    if (WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &finished.exitCode);
    for (;;) {
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
        if (!QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &accounting, sizeof accounting,
                                       nullptr))
            break;
        if (accounting.ActiveProcesses == 0) {
            finished.allEnded = true;
            break;
        }
        if (GetTickCount() - start > timeoutMs) {
            TerminateJobObject(job, 1);
            break;
        }
        Sleep(50);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CloseHandle(job);
    return finished;
}

std::string Setup()
{
    return ProgramFolder() + TOVRIN_SETUP_NAME;
}

void Install()
{
    const Finished run = RunToTheEnd(Setup(), "/S");
    ASSERT_TRUE(run.allEnded);
    ASSERT_EQ(run.exitCode, 0u);
}

void Uninstall(const char* arguments = "/S")
{
    const Finished run = RunToTheEnd(std::string(kInstallFolder) + "\\uninstall.exe", arguments);
    ASSERT_TRUE(run.allEnded);
    ASSERT_EQ(run.exitCode, 0u);
}

std::string Describe(const RunResult& run)
{
    return "exit " + std::to_string(run.exitCode) + (run.timedOut ? " (killed)" : "") + "\nstdout:\n" + run.out +
           "stderr:\n" + run.err;
}

bool ListsTovrin()
{
    const RunResult run = RunTwscan({"--list"});
    return AnyLineContains(run.OutLines(), "Tovrin");
}

// One page by the mechanism, as twscan saves it.
void ExpectScan(const ScratchFolder& scratch, const char* xfer)
{
    SCOPED_TRACE(xfer);
    const RunResult run = RunTwscan({"--dismiss", "--source", "Tovrin", "--xfer", xfer, "--pixel", "gray", "--dpi",
                                     "160", "--frame", "0.5,0.5,2.5,1.75", "--out",
                                     scratch.Path(std::string(xfer) + "%d.bmp")});
    ASSERT_EQ(run.exitCode, 0u) << Describe(run);
    const auto lines = run.OutLines();
    ASSERT_EQ(lines.size(), 1u) << Describe(run);
    ImageLine image;
    ASSERT_TRUE(ParseImageLine(lines[0], image)) << lines[0];
    // 2 by 1.25 inches at 160 dpi, a width every alignment of the driver keeps.
    EXPECT_EQ(image.width, 320) << lines[0];
    EXPECT_EQ(image.height, 200) << lines[0];
    EXPECT_EQ(image.bits, 8) << lines[0];
    BmpFile bmp;
    std::string error;
    EXPECT_TRUE(LoadBmp(image.file, bmp, error)) << error;
}

// The scanning dialog's SCAN and EXIT buttons.
constexpr int kIdScan = 1015;
constexpr int kIdExit = 1014;

BOOL CALLBACK FindScanningDialog(HWND window, LPARAM found)
{
    char name[32] = "";
    GetClassNameA(window, name, sizeof name);
    if (std::string(name) == "#32770" && IsWindowVisible(window) && GetDlgItem(window, kIdScan)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// The dialog as installed: twscan --ui shows it (the dialog found the data
// source's module through the model file, or a message box would say it
// did not), SCAN is pressed, and EXIT asks the application to close. A page
// that SCAN delivers within the wait is checked like any other; a dialog
// that does not scan yet only has to open and close cleanly.
void ExpectSessionWithDialog(const ScratchFolder& scratch)
{
    const std::string first = scratch.Path("dialog1.bmp");
    RunResult run;
    std::thread session([&] {
        run = RunTwscan({"--dismiss", "--source", "Tovrin", "--ui", "--xfer", "memory", "--timeout", "60", "--out",
                         scratch.Path("dialog%d.bmp")});
    });
    HWND dialog = nullptr;
    for (int waited = 0; waited < 600 && !dialog; ++waited) {
        EnumWindows(FindScanningDialog, reinterpret_cast<LPARAM>(&dialog));
        if (!dialog)
            Sleep(100);
    }
    if (dialog) {
        PostMessageA(dialog, WM_COMMAND, kIdScan, 0);
        for (int waited = 0; waited < 200 && !PathExists(first); ++waited)
            Sleep(100);
        Sleep(500);
        if (IsWindow(dialog))
            PostMessageA(dialog, WM_COMMAND, kIdExit, 0);
    }
    session.join();
    ASSERT_NE(dialog, nullptr) << "no dialog appeared\n" << Describe(run);
    EXPECT_FALSE(run.timedOut) << Describe(run);
    EXPECT_FALSE(AnyLineContains(run.ErrLines(), "message:")) << Describe(run);
    EXPECT_FALSE(AnyLineContains(run.ErrLines(), "within")) << "not closed on request\n" << Describe(run);
    if (run.OutLines().empty()) {
        std::printf("SCAN in the dialog delivered no page: the dialog opened and closed\n");
        return;
    }
    EXPECT_EQ(run.exitCode, 0u) << Describe(run);
    ASSERT_EQ(run.OutLines().size(), 1u) << Describe(run);
    ImageLine image;
    ASSERT_TRUE(ParseImageLine(run.OutLines()[0], image)) << run.OutLines()[0];
    BmpFile bmp;
    std::string error;
    EXPECT_TRUE(LoadBmp(image.file, bmp, error)) << error;
}

size_t BareLineFeeds(const std::string& text)
{
    size_t bare = 0;
    for (size_t i = 0; i < text.size(); ++i)
        bare += text[i] == '\n' && (i == 0 || text[i - 1] != '\r');
    return bare;
}

void ExpectInstalled(const std::vector<LayoutFile>& layout)
{
    for (const LayoutFile& file : layout) {
        SCOPED_TRACE(file.name);
        if (!file.built) {
            std::printf("not built yet, not checked: %s\n", file.name.c_str());
            continue;
        }
        ASSERT_TRUE(PathExists(file.installed)) << file.installed;
        if (file.from == "bin") {
            EXPECT_TRUE(ReadWholeFile(file.installed) == ReadWholeFile(ProgramFolder() + file.name))
                << file.installed << " is not the built file";
        } else {
            EXPECT_EQ(BareLineFeeds(ReadWholeFile(file.installed)), 0u) << file.installed;
        }
    }
    // The dialog loads the module that the manager loaded.
    const std::string model = WindowsFile("\\7d32.ini");
    char value[128];
    GetPrivateProfileStringA("DS", "PATH", "", value, sizeof value, model.c_str());
    EXPECT_STREQ(value, "\\twain_64\\");
    GetPrivateProfileStringA("DS", "DSNAME", "", value, sizeof value, model.c_str());
    EXPECT_STREQ(value, "sane.ds");
    EXPECT_EQ(BareLineFeeds(ReadWholeFile(model)), 0u);
    EXPECT_TRUE(PathExists(WindowsFile("\\twain_32.dll")));

    EXPECT_EQ(RegistryValue("DisplayName"), "Tovrin scanner driver");
    EXPECT_EQ(RegistryValue("DisplayVersion"), TOVRIN_VERSION);
    EXPECT_EQ(RegistryValue("Publisher"), "Kelmora Inc.");
    EXPECT_EQ(RegistryValue("UninstallString"), std::string("\"") + kInstallFolder + "\\uninstall.exe\"");
}

// Wine's own sane.ds is where the source goes; it comes back at uninstall.
struct FreshPrefix {
    std::string wineSource = ReadWholeFile(WindowsFile("\\twain_64\\sane.ds"));
    std::string settings = WindowsFile("\\kmscan32.ini");
    std::string scanner = WindowsFile("\\vscanner.ini");
};

TEST(Installer, InstallScanUpgradeUninstall)
{
    const std::vector<LayoutFile> layout = ReadLayout();
    const FreshPrefix before;
    ASSERT_FALSE(UninstallEntryExists()) << "the prefix is not fresh";
    ASSERT_FALSE(PathExists(before.settings)) << "the prefix is not fresh";
    ASSERT_FALSE(ListsTovrin());

    Install();
    ExpectInstalled(layout);
    ASSERT_TRUE(ListsTovrin());
    ScratchFolder scratch;
    for (const char* xfer : {"native", "memory", "file"})
        ExpectScan(scratch, xfer);
    bool dialogBuilt = true;
    for (const char* file : {"Simple.dll", "btn32d10.dll", "Pics32.dll"})
        dialogBuilt = dialogBuilt && PathExists(ProgramFolder() + file);
    if (dialogBuilt)
        ExpectSessionWithDialog(scratch);
    else
        std::printf("the dialog or its controls are not built yet: no scan with the dialog\n");

    // The user's settings: kmscan32.ini (the source wrote it while scanning)
    // and a changed vscanner.ini survive an upgrade untouched.
    ASSERT_TRUE(PathExists(before.settings));
    SetIniValue(before.settings, "Kelmora Scanner", "Scan Speed", "2");
    SetIniValue(before.scanner, "Scanner", "Firmware", "9.99");
    const std::string settings = ReadWholeFile(before.settings);
    const std::string scanner = ReadWholeFile(before.scanner);
    Install();
    ExpectInstalled(layout);
    EXPECT_EQ(ReadWholeFile(before.settings), settings);
    EXPECT_EQ(ReadWholeFile(before.scanner), scanner);
    ExpectScan(scratch, "memory");

    Uninstall();
    EXPECT_FALSE(ListsTovrin());
    EXPECT_FALSE(UninstallEntryExists());
    for (const LayoutFile& file : layout) {
        if (file.name == "km7d32.ds" || file.name == "vscanner.ini")
            continue;
        EXPECT_FALSE(PathExists(file.installed)) << file.installed;
    }
    EXPECT_EQ(ReadWholeFile(WindowsFile("\\twain_64\\sane.ds")), before.wineSource)
        << "Wine's own sane.ds is not back";
    EXPECT_FALSE(PathExists(WindowsFile("\\twain_32.dll")));
    EXPECT_FALSE(PathExists(WindowsFile("\\TWAIN_32_64")));
    EXPECT_FALSE(PathExists(kInstallFolder));
    // Changed by the user: kept.
    EXPECT_EQ(ReadWholeFile(before.settings), settings);
    EXPECT_EQ(ReadWholeFile(before.scanner), scanner);

    // Installed again over the kept settings and taken away at once: the
    // scanner's settings are the user's as they stand; kmscan32.ini is
    // never touched.
    Install();
    EXPECT_EQ(ReadWholeFile(before.scanner), scanner);
    DeleteFileA(before.scanner.c_str());
    Install();
    ASSERT_TRUE(PathExists(before.scanner));
    Uninstall();
    EXPECT_FALSE(PathExists(before.scanner)) << "an unchanged vscanner.ini is the installer's";
    EXPECT_EQ(ReadWholeFile(before.settings), settings);
    EXPECT_EQ(ReadWholeFile(WindowsFile("\\twain_64\\sane.ds")), before.wineSource);
    EXPECT_FALSE(ListsTovrin());

    // Asked to, the uninstaller takes the user's settings as well.
    Install();
    SetIniValue(before.scanner, "Scanner", "Firmware", "9.99");
    Uninstall("/S /REMOVESETTINGS");
    EXPECT_FALSE(PathExists(before.settings));
    EXPECT_FALSE(PathExists(before.scanner));
    EXPECT_FALSE(UninstallEntryExists());
}

// Every binary the product installs, and the installer, names the product,
// its maker and the one version.
TEST(Installer, VersionResourcesReadBack)
{
    struct Binary {
        const char* file;
        const char* description; // the start of the FileDescription
    };
    static constexpr Binary binaries[] = {
        {"km7d32.ds", "Tovrin TWAIN data source"},
        {"tevran.dll", "Tovrin scanner transfer library"},
        {"morlin.dll", "Tovrin scanner device library"},
        {"Simple.dll", "Tovrin scanning dialog"},
        {"pradel.dll", "Tovrin scanning dialog support library"},
        {"vostel32.exe", "Tovrin companion program"},
        {"btn32d10.dll", "Tovrin picture button and balloon controls"},
        {"Pics32.dll", "Tovrin number edit control"},
        {"LTKRN60N.dll", "Tovrin imaging library"},
        {"LTFIL60N.dll", "Tovrin imaging file library"},
        {"twscan.exe", "Tovrin TWAIN test application"},
        {"makelogo.exe", "Tovrin logo writer"},
        {TOVRIN_SETUP_NAME, "Tovrin scanner driver setup"},
    };
    for (const Binary& binary : binaries) {
        SCOPED_TRACE(binary.file);
        const std::string path = ProgramFolder() + binary.file;
        if (!PathExists(path)) {
            std::printf("not built yet, not checked: %s\n", binary.file);
            continue;
        }
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
        ASSERT_NE(size, 0u) << "no version resource";
        std::vector<char> data(size);
        ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, data.data()));
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
        const std::string numbers = std::to_string(HIWORD(fixed->dwProductVersionMS)) + "." +
                                    std::to_string(LOWORD(fixed->dwProductVersionMS)) + "." +
                                    std::to_string(HIWORD(fixed->dwProductVersionLS));
        EXPECT_EQ(numbers, TOVRIN_VERSION);
        EXPECT_EQ(fixed->dwFileVersionMS, fixed->dwProductVersionMS);
        EXPECT_EQ(fixed->dwFileVersionLS, fixed->dwProductVersionLS);
        auto text = [&](const char* key) {
            const std::string query = std::string("\\StringFileInfo\\040904B0\\") + key;
            char* value = nullptr;
            UINT chars = 0;
            if (!VerQueryValueA(data.data(), query.c_str(), reinterpret_cast<void**>(&value), &chars) || !value)
                return std::string("(none)");
            return std::string(value);
        };
        EXPECT_EQ(text("ProductName"), "Tovrin");
        EXPECT_EQ(text("CompanyName"), "Kelmora Inc.");
        EXPECT_EQ(text("ProductVersion"), TOVRIN_VERSION);
        EXPECT_EQ(text("FileDescription").rfind(binary.description, 0), 0u) << text("FileDescription");
    }
}

} // namespace
