// The installer as a Windows user runs it, in prefixes of their own that
// start fresh: on 64-bit Windows (a 64-bit prefix with Wine's 32-bit half)
// it installs the 32-bit and the 64-bit driver side by side, and a 32-bit
// and a 64-bit application each scan, with and without the dialog, sharing
// the user's settings; on 32-bit Windows (a 32-bit prefix) it installs the
// 32-bit driver alone. Then upgrades that keep the user's settings, the
// removal of one architecture, a repair, and the uninstall that leaves
// nothing it installed behind. Where each file goes comes from
// installer/layout.txt, the list the installer is built from.
//
// This program is 32-bit, as the installer is: ProgramFolder() holds the
// i686 build, TOVRIN_X64_BIN the x86_64 build whose files the installer
// holds too.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"

namespace {

const char* const kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tovrin";

bool SixtyFourBitWindows()
{
    BOOL wow64 = FALSE;
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

// The installer is a 32-bit program: its folder is among the 32-bit ones.
std::string InstallFolder()
{
    return SixtyFourBitWindows() ? "C:\\Program Files (x86)\\Kelmora\\Tovrin" : "C:\\Program Files\\Kelmora\\Tovrin";
}

// One architecture's build and where the installer puts it under Wine.
struct Build {
    const char* name;
    std::string bin;
    const char* twainFolder;     // below the Windows directory
    const char* companionFolder; // below the Windows directory
    std::string libraryFolder;   // full path, as this 32-bit program reaches it
};

const Build& Build32()
{
    static const Build build{"32-bit", ProgramFolder(), "\\twain_32\\", "\\twain_32\\", WindowsFile("\\")};
    return build;
}

// The 64-bit system folder is "sysnative" to a 32-bit program, which is
// shown the 32-bit one under the name system32.
const Build& Build64()
{
    static const Build build{"64-bit", TOVRIN_X64_BIN "\\", "\\twain_64\\", "\\TWAIN_32_64\\",
                             WindowsFile("\\sysnative\\")};
    return build;
}

std::vector<const Build*> InstalledBuilds()
{
    if (SixtyFourBitWindows())
        return {&Build32(), &Build64()};
    return {&Build32()};
}

// One file of installer/layout.txt.
struct LayoutFile {
    std::string name;
    std::string from;
    std::string to;
    std::string when;
    bool built = false; // in bin/ now (a file of resources/ always is)
};

std::vector<LayoutFile> ReadLayout()
{
    std::vector<LayoutFile> files;
    std::ifstream in(TOVRIN_LAYOUT_FILE);
    EXPECT_TRUE(in.good()) << TOVRIN_LAYOUT_FILE;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        LayoutFile file;
        std::string target;
        if (!(fields >> file.name) || file.name[0] == '#')
            continue;
        fields >> target >> file.from >> file.to >> file.when;
        file.built = file.from != "bin" || PathExists(ProgramFolder() + file.name);
        files.push_back(file);
    }
    EXPECT_GE(files.size(), 10u);
    return files;
}

// Where the installer puts a file of the layout for a build; a file of the
// place "windows" is one for both.
std::string InstalledPlace(const LayoutFile& file, const Build& build)
{
    if (file.to == "source")
        return WindowsFile(build.twainFolder + std::string("sane.ds"));
    if (file.to == "driver")
        return WindowsFile(build.twainFolder + file.name);
    if (file.to == "companion")
        return WindowsFile(build.companionFolder + file.name);
    if (file.to == "library")
        return build.libraryFolder + file.name;
    if (file.to == "windows")
        return WindowsFile("\\" + file.name);
    ADD_FAILURE() << "unknown place " << file.to << " for " << file.name;
    return {};
}

bool SharedByBoth(const LayoutFile& file)
{
    return file.to == "windows";
}

std::string RegistryValue(const char* name)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "(no key)";
    char value[512] = "";
    DWORD size = sizeof value - 1;
    DWORD type = 0;
    const LONG result = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_SZ)
        return "(none)";
    return value;
}

// An entry under Apps in either registry view.
bool UninstallEntryExists()
{
    for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
        HKEY key;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_READ | view, &key) == ERROR_SUCCESS) {
            RegCloseKey(key);
            return true;
        }
    }
    return false;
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

void Install()
{
    const Finished run = RunToTheEnd(ProgramFolder() + "TovrinSetup.exe", "/S");
    ASSERT_TRUE(run.allEnded);
    ASSERT_EQ(run.exitCode, 0u);
}

void Uninstall(const char* arguments = "/S")
{
    const Finished run = RunToTheEnd(InstallFolder() + "\\uninstall.exe", arguments);
    ASSERT_TRUE(run.allEnded);
    ASSERT_EQ(run.exitCode, 0u);
}

std::string Describe(const RunResult& run)
{
    return "exit " + std::to_string(run.exitCode) + (run.timedOut ? " (killed)" : "") + "\nstdout:\n" + run.out +
           "stderr:\n" + run.err;
}

RunResult Twscan(const Build& build, const std::vector<std::string>& args, DWORD timeoutMs = 120000)
{
    return RunProgram(build.bin + "twscan.exe", args, timeoutMs);
}

bool ListsTovrin(const Build& build)
{
    return AnyLineContains(Twscan(build, {"--list"}).OutLines(), "Tovrin");
}

// One page by the mechanism, as twscan saves it.
void ExpectScan(const Build& build, const ScratchFolder& scratch, const char* xfer)
{
    SCOPED_TRACE(std::string(build.name) + " " + xfer);
    const RunResult run =
        Twscan(build, {"--dismiss", "--source", "Tovrin", "--xfer", xfer, "--pixel", "gray", "--dpi", "160",
                       "--frame", "0.5,0.5,2.5,1.75", "--out",
                       scratch.Path(std::string(build.name) + xfer + "%d.bmp")});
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

// The scanning dialog's controls.
constexpr int kIdScan = 1015;
constexpr int kIdExit = 1014;
constexpr int kIdResolution = 106;
constexpr UINT kNumEditGetValue = 1162;
constexpr UINT kNumEditShowValue = 1167;

// What a session with the dialog does: the resolution it found, and the
// image SCAN delivered (none when the session only looked).
struct DialogSession {
    RunResult run;
    bool dialogSeen = false;
    int resolutionShown = 0;
};

// The dialog as installed: twscan --ui shows it (the dialog found the data
// source's module through the model file, or a message box would say it
// did not). The resolution it shows is read; with newResolution the
// resolution is typed in and SCAN pressed, which stores the settings and
// delivers the page; without it EXIT asks the application to close.
DialogSession RunDialogSession(const Build& build, const ScratchFolder& scratch, int newResolution = 0)
{
    DialogSession session;
    std::thread application([&] {
        session.run = Twscan(build, {"--dismiss", "--source", "Tovrin", "--ui", "--xfer", "memory", "--timeout",
                                     "60", "--out", scratch.Path(std::string(build.name) + "dialog%d.bmp")});
    });
    HWND dialog = WaitForDialog(60000);
    if (dialog) {
        session.dialogSeen = true;
        session.resolutionShown = static_cast<int>(SendDlgItemMessageA(dialog, kIdResolution, kNumEditGetValue, 0, 0));
        if (newResolution) {
            // As typed: the edit holds the number and reports the change.
            SendDlgItemMessageA(dialog, kIdResolution, kNumEditShowValue, static_cast<WPARAM>(newResolution), 0);
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kIdResolution, EN_CHANGE),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, kIdResolution)));
            PostMessageA(dialog, WM_COMMAND, kIdScan, 0);
        } else {
            PostMessageA(dialog, WM_COMMAND, kIdExit, 0);
        }
    }
    application.join();
    return session;
}

void ExpectDialogScan(const Build& build, const ScratchFolder& scratch, int resolution, int expectShown)
{
    SCOPED_TRACE(build.name);
    const DialogSession session = RunDialogSession(build, scratch, resolution);
    ASSERT_TRUE(session.dialogSeen) << "no dialog appeared\n" << Describe(session.run);
    EXPECT_EQ(session.resolutionShown, expectShown) << "the resolution the other application's dialog stored";
    EXPECT_FALSE(session.run.timedOut) << Describe(session.run);
    EXPECT_FALSE(AnyLineContains(session.run.ErrLines(), "message:")) << Describe(session.run);
    EXPECT_EQ(session.run.exitCode, 0u) << Describe(session.run);
    ASSERT_EQ(session.run.OutLines().size(), 1u) << Describe(session.run);
    ImageLine image;
    ASSERT_TRUE(ParseImageLine(session.run.OutLines()[0], image)) << session.run.OutLines()[0];
    BmpFile bmp;
    std::string error;
    EXPECT_TRUE(LoadBmp(image.file, bmp, error)) << error;
    EXPECT_EQ(bmp.info.biXPelsPerMeter, static_cast<LONG>(resolution / 0.0254 + 0.5)) << "scanned at the typed resolution";
}

size_t BareLineFeeds(const std::string& text)
{
    size_t bare = 0;
    for (size_t i = 0; i < text.size(); ++i)
        bare += text[i] == '\n' && (i == 0 || text[i - 1] != '\r');
    return bare;
}

std::string IniValue(const char* section, const char* key)
{
    char value[128] = "";
    GetPrivateProfileStringA(section, key, "(none)", value, sizeof value, WindowsFile("\\7d32.ini").c_str());
    return value;
}

void ExpectFilesOf(const std::vector<LayoutFile>& layout, const Build& build)
{
    for (const LayoutFile& file : layout) {
        SCOPED_TRACE(std::string(build.name) + " " + file.name);
        if (!file.built) {
            std::printf("not built yet, not checked: %s\n", file.name.c_str());
            continue;
        }
        const std::string installed = InstalledPlace(file, build);
        ASSERT_TRUE(PathExists(installed)) << installed;
        if (file.from == "bin") {
            const std::string origin = (SharedByBoth(file) ? Build32().bin : build.bin) + file.name;
            EXPECT_TRUE(ReadWholeFile(installed) == ReadWholeFile(origin)) << installed << " is not the built file";
        } else {
            EXPECT_EQ(BareLineFeeds(ReadWholeFile(installed)), 0u) << installed;
        }
    }
}

void ExpectNoFilesOf(const std::vector<LayoutFile>& layout, const Build& build)
{
    for (const LayoutFile& file : layout) {
        if (SharedByBoth(file) || file.to == "source")
            continue;
        EXPECT_FALSE(PathExists(InstalledPlace(file, build))) << build.name << " " << InstalledPlace(file, build);
    }
}

void ExpectInstalled(const std::vector<LayoutFile>& layout)
{
    for (const Build* build : InstalledBuilds())
        ExpectFilesOf(layout, *build);
    // The dialog loads the module that the manager loaded: the model file
    // names each architecture's folder and the one file name.
    EXPECT_EQ(IniValue("DS", "PATH"), "\\twain_32\\");
    EXPECT_EQ(IniValue("DS", "PATH64"), SixtyFourBitWindows() ? "\\twain_64\\" : "(none)");
    EXPECT_EQ(IniValue("DS", "DSNAME"), "sane.ds");
    EXPECT_EQ(BareLineFeeds(ReadWholeFile(WindowsFile("\\7d32.ini"))), 0u);

    EXPECT_EQ(RegistryValue("DisplayName"), "Tovrin scanner driver");
    EXPECT_EQ(RegistryValue("DisplayVersion"), TOVRIN_VERSION);
    EXPECT_EQ(RegistryValue("Publisher"), "Kelmora Inc.");
    EXPECT_EQ(RegistryValue("UninstallString"), "\"" + InstallFolder() + "\\uninstall.exe\"");
}

// What the prefix holds before the driver: Wine's own sources, which the
// driver's replace and the uninstaller puts back, and the system's 32-bit
// source manager, which nothing touches.
struct FreshPrefix {
    std::string wineSource32 = ReadWholeFile(WindowsFile("\\twain_32\\sane.ds"));
    std::string wineSource64 = ReadWholeFile(WindowsFile("\\twain_64\\sane.ds"));
    std::string manager = ReadWholeFile(WindowsFile("\\twain_32.dll"));
    std::string settings = WindowsFile("\\kmscan32.ini");
    std::string scanner = WindowsFile("\\vscanner.ini");

    void ExpectManagerAsItWas() const
    {
        EXPECT_TRUE(ReadWholeFile(WindowsFile("\\twain_32.dll")) == manager) << "the system's TWAIN_32.DLL";
    }
    void ExpectSystemAsItWas() const
    {
        EXPECT_TRUE(ReadWholeFile(WindowsFile("\\twain_32\\sane.ds")) == wineSource32) << "Wine's 32-bit sane.ds";
        EXPECT_TRUE(ReadWholeFile(WindowsFile("\\twain_64\\sane.ds")) == wineSource64) << "Wine's 64-bit sane.ds";
        ExpectManagerAsItWas();
    }
};

void ExpectFresh(const FreshPrefix& before)
{
    ASSERT_FALSE(UninstallEntryExists()) << "the prefix is not fresh";
    ASSERT_FALSE(PathExists(before.settings)) << "the prefix is not fresh";
    for (const Build* build : InstalledBuilds())
        ASSERT_FALSE(ListsTovrin(*build)) << build->name;
    ASSERT_FALSE(before.manager.empty()) << "the system's 32-bit source manager";
    EXPECT_EQ(ModuleMachine(WindowsFile("\\twain_32.dll")), IMAGE_FILE_MACHINE_I386);
}

void ExpectScansByEveryMechanism(const Build& build, const ScratchFolder& scratch)
{
    ASSERT_TRUE(ListsTovrin(build)) << build.name;
    for (const char* xfer : {"native", "memory", "file"})
        ExpectScan(build, scratch, xfer);
}

// The user's files and Wine's own come through an upgrade, a removal and a
// second install as the user and the system left them.
void ExpectUpgradeKeepsTheUsersSettings(const std::vector<LayoutFile>& layout, const FreshPrefix& before,
                                        const ScratchFolder& scratch)
{
    ASSERT_TRUE(PathExists(before.settings));
    SetIniValue(before.settings, "Kelmora Scanner", "Scan Speed", "2");
    SetIniValue(before.scanner, "Scanner", "Firmware", "9.99");
    const std::string settings = ReadWholeFile(before.settings);
    const std::string scanner = ReadWholeFile(before.scanner);
    Install();
    ExpectInstalled(layout);
    EXPECT_EQ(ReadWholeFile(before.settings), settings);
    EXPECT_EQ(ReadWholeFile(before.scanner), scanner);
    for (const Build* build : InstalledBuilds())
        ExpectScan(*build, scratch, "memory");
}

void ExpectAllGone(const std::vector<LayoutFile>& layout, const FreshPrefix& before)
{
    for (const Build* build : InstalledBuilds())
        EXPECT_FALSE(ListsTovrin(*build)) << build->name;
    EXPECT_FALSE(UninstallEntryExists());
    for (const Build* build : InstalledBuilds())
        ExpectNoFilesOf(layout, *build);
    for (const LayoutFile& file : layout) {
        if (SharedByBoth(file) && file.name != "vscanner.ini") {
            EXPECT_FALSE(PathExists(InstalledPlace(file, Build32()))) << file.name;
        }
    }
    before.ExpectSystemAsItWas();
    EXPECT_FALSE(PathExists(WindowsFile("\\TWAIN_32_64")));
    EXPECT_FALSE(PathExists(InstallFolder()));
}

// The rounds both kinds of Windows share after the scans: upgrade,
// uninstall, install over kept settings, removal of the settings.
void ExpectUpgradeAndUninstall(const std::vector<LayoutFile>& layout, const FreshPrefix& before,
                               const ScratchFolder& scratch)
{
    ExpectUpgradeKeepsTheUsersSettings(layout, before, scratch);
    const std::string settings = ReadWholeFile(before.settings);
    const std::string scanner = ReadWholeFile(before.scanner);

    Uninstall();
    ExpectAllGone(layout, before);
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
    ExpectAllGone(layout, before);

    // Asked to, the uninstaller takes the user's settings as well.
    Install();
    SetIniValue(before.scanner, "Scanner", "Firmware", "9.99");
    Uninstall("/S /REMOVESETTINGS");
    EXPECT_FALSE(PathExists(before.settings));
    EXPECT_FALSE(PathExists(before.scanner));
    ExpectAllGone(layout, before);
}

} // namespace

// 64-bit Windows: both drivers, both kinds of application, one set of
// settings.
TEST(Installer, BothArchitecturesSideBySideOn64BitWindows)
{
    if (!SixtyFourBitWindows())
        GTEST_SKIP() << "a 32-bit prefix: 32-bit Windows";
    const std::vector<LayoutFile> layout = ReadLayout();
    const FreshPrefix before;
    ExpectFresh(before);

    Install();
    ExpectInstalled(layout);
    before.ExpectManagerAsItWas();
    ScratchFolder scratch;
    for (const Build* build : InstalledBuilds())
        ExpectScansByEveryMechanism(*build, scratch);

    // A setting stored by one application's dialog is what the other's
    // opens with, both ways; each SCAN delivers the page.
    const int opened = RunDialogSession(Build32(), scratch).resolutionShown;
    ASSERT_GE(opened, 50);
    ExpectDialogScan(Build32(), scratch, 200, opened);
    ExpectDialogScan(Build64(), scratch, 250, 200);
    EXPECT_EQ(RunDialogSession(Build32(), scratch).resolutionShown, 250);

    // One architecture removed, the other stays and scans; the entry stays
    // until the last goes, and an install puts the removed one back.
    Uninstall("/S /KEEP32");
    EXPECT_FALSE(ListsTovrin(Build64()));
    ExpectNoFilesOf(layout, Build64());
    EXPECT_TRUE(ReadWholeFile(WindowsFile("\\twain_64\\sane.ds")) == before.wineSource64);
    EXPECT_EQ(IniValue("DS", "PATH64"), "(none)");
    ExpectFilesOf(layout, Build32());
    ExpectScan(Build32(), scratch, "memory");
    EXPECT_TRUE(UninstallEntryExists());
    Install();
    ExpectInstalled(layout);
    Uninstall("/S /KEEP64");
    EXPECT_FALSE(ListsTovrin(Build32()));
    ExpectNoFilesOf(layout, Build32());
    EXPECT_TRUE(ReadWholeFile(WindowsFile("\\twain_32\\sane.ds")) == before.wineSource32);
    ExpectFilesOf(layout, Build64());
    ExpectScan(Build64(), scratch, "memory");
    Install();
    ExpectInstalled(layout);

    ExpectUpgradeAndUninstall(layout, before, scratch);
}

// 32-bit Windows: the 32-bit driver alone.
TEST(Installer, The32BitDriverAloneOn32BitWindows)
{
    if (SixtyFourBitWindows())
        GTEST_SKIP() << "a 64-bit prefix: 64-bit Windows";
    const std::vector<LayoutFile> layout = ReadLayout();
    const FreshPrefix before;
    ExpectFresh(before);

    Install();
    ExpectInstalled(layout);
    EXPECT_FALSE(PathExists(WindowsFile("\\twain_64\\Simple.dll")));
    EXPECT_FALSE(PathExists(WindowsFile("\\TWAIN_32_64")));
    EXPECT_FALSE(PathExists(WindowsFile("\\system32\\btn32d10.dll")));
    before.ExpectManagerAsItWas();
    ScratchFolder scratch;
    ExpectScansByEveryMechanism(Build32(), scratch);
    const int opened = RunDialogSession(Build32(), scratch).resolutionShown;
    ExpectDialogScan(Build32(), scratch, 200, opened);

    ExpectUpgradeAndUninstall(layout, before, scratch);
}

// Every binary the product installs, of both architectures, and the
// installer, names the product, its maker and the one version.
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
        {"TovrinSetup.exe", "Tovrin scanner driver setup"},
    };
    for (const Build* build : {&Build32(), &Build64()}) {
        for (const Binary& binary : binaries) {
            SCOPED_TRACE(std::string(build->name) + " " + binary.file);
            const std::string path = build->bin + binary.file;
            if (!PathExists(path)) {
                if (build == &Build32() || std::string(binary.file) != "TovrinSetup.exe")
                    std::printf("not built yet, not checked: %s %s\n", build->name, binary.file);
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
}
