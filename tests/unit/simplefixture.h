// What the tests of the Simple dialog share: its message boxes recorded,
// the INI files and libraries of one binding laid out in the Windows
// directory (and removed again), and the dialog's module as the test
// program itself, which carries the dialog's resources.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <windows.h>

#include "harness.h"

struct SimpleBox {
    HWND owner;
    std::string text;
    std::string caption;
    UINT flags;
};

class SimpleTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The folder below the Windows directory the binding's [DS] "path" names.
    static constexpr const char* kFolder = "\\simpletest\\";
    // Writes one key of an INI file in the Windows directory through the
    // profile functions (name begins with a backslash); removed afterwards.
    void SetKey(const std::string& name, const char* section, const char* key, const char* value);
    // Copies a file built next to the test program into the Windows
    // directory under name; removed afterwards.
    std::string Install(const std::string& builtFile, const std::string& name);
    // The usual layout: kmscan32.ini naming \simpletest.ini, which names the
    // folder, the data source file and English; pradel and the button
    // library stand-ins in place.
    void LayOut(const std::string& dataSourceFile, const std::string& dataSourceName = "source.ds");
    bool Loaded(const std::string& name) const; // a module of that Windows-directory file
    // The button library where the binding loads it from (the Windows
    // directory; the system folder for the 64-bit build), installed from a
    // file built next to the test program; removed afterwards.
    std::string InstallButtonLibrary(const std::string& builtFile);
    static std::string ButtonLibrary();
    bool ButtonLibraryLoaded() const;

    std::vector<std::string> BoxTexts() const;

public:
    static std::vector<SimpleBox> boxes; // filled by the message-box seam

private:
    std::string InstallAt(const std::string& builtFile, const std::string& path);
    std::vector<std::string> files_;
};

// The tests that open the dialog: skipped unless the picture-button and
// number-edit libraries are built (a derived SetUp returns when
// IsSkipped()), and started without vscanner.ini and easy.ini.
class SimpleDialogFixture : public SimpleTest {
protected:
    void SetUp() override;

    RestoredFile scannerIni{WindowsFile("\\vscanner.ini")};
    RestoredFile easyIni{WindowsFile("\\easy.ini")};
};
