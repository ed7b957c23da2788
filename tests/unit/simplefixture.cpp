/*
 * Lays out and tears down what Simple-dialog tests run against. SimpleTest sends message boxes to
 * a static record, writes INI keys and copies built files into the Windows directory, and keeps
 * every path in files_. TearDown deletes those paths after destroying any open dialog and
 * releasing the libraries. SimpleDialogFixture also skips when the two control libraries were not
 * built, and removes two more INI files first.
 */
#include "simplefixture.h"

#include "architecture.h"
#include "binding.h"
#include "dialogstate.h"
#include "messagebox.h"

std::vector<SimpleBox> SimpleTest::boxes;

namespace {

int RecordBox(HWND owner, const char* text, const char* caption, UINT flags)
{
    // Null strings are stored as "(null)" so the std::string members are never built from a null
    // pointer.
    SimpleTest::boxes.push_back({owner, text ? text : "(null)", caption ? caption : "(null)", flags});
    return IDOK;
}

} // namespace

void SimpleDialogFixture::SetUp()
{
    SimpleTest::SetUp();
    if (!PathExists(ProgramFolder() + "btn32d10.dll") || !PathExists(ProgramFolder() + "Pics32.dll"))
        GTEST_SKIP() << "the picture-button and number-edit libraries are not built";
    scannerIni.Remove();
    easyIni.Remove();
}

void SimpleTest::SetUp()
{
    boxes.clear();
    simpleMessageBoxHook = RecordBox;
    moduleInstance = GetModuleHandleA(nullptr);
    CreateDirectoryA(WindowsFile("\\simpletest").c_str(), nullptr);
    // The binding writes into kmscan32.ini: each test starts without one.
    const std::string settings = WindowsFile("\\kmscan32.ini");
    // The all-null call flushes the profile cache for this file, so a cached copy is not written
    // back after the delete.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, settings.c_str());
    DeleteFileA(settings.c_str());
    files_.push_back(settings);
}

void SimpleTest::TearDown()
{
    if (dialogWindow && IsWindow(dialogWindow))
        DestroyWindow(dialogWindow);
    dialogWindow = nullptr;
    // Libraries are released before the files are deleted, because Windows refuses to delete a DLL
    // that is still loaded.
    ReleaseLibraries();
    for (const std::string& file : files_) {
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
        DeleteFileA(file.c_str());
    }
    RemoveDirectoryA(WindowsFile("\\simpletest").c_str());
    simpleMessageBoxHook = nullptr;
}

void SimpleTest::SetKey(const std::string& name, const char* section, const char* key, const char* value)
{
    const std::string path = WindowsFile(name);
    WritePrivateProfileStringA(section, key, value, path.c_str());
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str());
    // A path written several times is listed several times, and the extra deletes simply fail.
    files_.push_back(path);
}

std::string SimpleTest::Install(const std::string& builtFile, const std::string& name)
{
    return InstallAt(builtFile, WindowsFile(name));
}

std::string SimpleTest::InstallButtonLibrary(const std::string& builtFile)
{
    return InstallAt(builtFile, ButtonLibrary());
}

std::string SimpleTest::ButtonLibrary()
{
    return SharedLibraryFile("btn32d10.dll");
}

bool SimpleTest::ButtonLibraryLoaded() const
{
    return GetModuleHandleA(ButtonLibrary().c_str()) != nullptr;
}

std::string SimpleTest::InstallAt(const std::string& builtFile, const std::string& path)
{
    // EXPECT rather than ASSERT lets the path be recorded and returned even when the copy fails.
    // FALSE lets the copy overwrite an existing file.
    EXPECT_TRUE(CopyFileA((ProgramFolder() + builtFile).c_str(), path.c_str(), FALSE))
        << builtFile << " -> " << path;
    files_.push_back(path);
    return path;
}

void SimpleTest::LayOut(const std::string& dataSourceFile, const std::string& dataSourceName)
{
    SetKey("\\kmscan32.ini", "Kelmora Scanner", "Interface IniFile", "\\simpletest.ini");
    SetKey("\\simpletest.ini", "DS", kDriverFolderKey, kFolder);
    SetKey("\\simpletest.ini", "DS", "DSNAME", dataSourceName.c_str());
    SetKey("\\simpletest.ini", "LANGUAGE", "LANGUAGE", "English");
    if (!dataSourceFile.empty())
        Install(dataSourceFile, kFolder + dataSourceName);
    Install("pradel.dll", std::string(kFolder) + "pradel.dll");
    InstallButtonLibrary("btn32d10.dll");
}

bool SimpleTest::Loaded(const std::string& name) const
{
    return GetModuleHandleA(WindowsFile(name).c_str()) != nullptr;
}

std::vector<std::string> SimpleTest::BoxTexts() const
{
    std::vector<std::string> texts;
    for (const SimpleBox& box : boxes)
        texts.push_back(box.text);
    return texts;
}
