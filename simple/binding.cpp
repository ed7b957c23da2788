/*
 * Loads the data source, the UI support library and the button library, and fills the global
 * BoundEntries with their exported functions. BindLibraries reads the settings file, then the
 * interface file it names, for the library folder, the data source's name and the language, and
 * loads the three modules in that order; any failure that ends the bind frees what was loaded and
 * clears bound. LookUp walks a table of name and slot rows, so each table decides which members of
 * bound come from which module. CreateSimpleDialog opens the modeless dialog under the caller's
 * window, and ReleaseLibraries undoes the binding.
 */
#include "binding.h"

#include <cstring>
#include <string>

#include "architecture.h"
#include "dialog.h"
#include "messagebox.h"
#include "pics.h"
#include "profile.h"

HINSTANCE moduleInstance;
HWND parentWindow;
HWND dialogWindow;
HMODULE dataSourceModule;
HMODULE uiLibraryModule;
HMODULE buttonLibraryModule;
char languageName[20];
BoundEntries bound;

namespace {

// One entry point to look up: its export name and where it is kept.
struct EntryRow {
    const char* name;
    void* slot; // the address of a function pointer of bound
};

// Bound first and alone: GetAbilityForUIEx decides whether the binding goes on.
constexpr EntryRow kFirstDataSourceEntries[] = {
    {"NotifyXferReady", &bound.NotifyXferReady},
    {"NotifyCloseDSReq", &bound.NotifyCloseDSReq},
    {"GetAbilityForUIEx", &bound.GetAbilityForUIEx},
};

// Looked up without a test: a data source may lack any of them.
constexpr EntryRow kUntestedDataSourceEntries[] = {
    {"GetAllSettingFromPrivateIni", &bound.GetAllSettingFromPrivateIni},
    {"PreScanFile", &bound.PreScanFile},
    {"PreScanFileEx", &bound.PreScanFileEx},
    {"DS_Error", &bound.DS_Error},
    {"DoPaperFeed", &bound.DoPaperFeed},
    {"DoCalibration", &bound.DoCalibration},
    {"SetSpeedMode", &bound.SetSpeedMode},
    {"FlatbedOrTrans", &bound.FlatbedOrTrans},
    {"SetPrintPortMode", &bound.SetPrintPortMode},
};

constexpr EntryRow kUISupportEntries[] = {
    {"SetAllSettingToPrivateIni", &bound.SetAllSettingToPrivateIni},
    {"ScanSettingToPrivateIni", &bound.ScanSettingToPrivateIni},
    {"ShowPreview", &bound.ShowPreview},
    {"SaveReportFileEx", &bound.SaveReportFileEx},
};

constexpr EntryRow kButtonEntries[] = {
    {"vaBtnSetPicture", &bound.vaBtnSetPicture},
    {"vaBtnSetPictureDown", &bound.vaBtnSetPictureDown},
    {"vaBtnSetPictureDisabled", &bound.vaBtnSetPictureDisabled},
    {"vaBtnSetBorderShowDefault", &bound.vaBtnSetBorderShowDefault},
    {"vaBtnSetBackColor", &bound.vaBtnSetBackColor},
    {"vaBtnSetSegmentShape", &bound.vaBtnSetSegmentShape},
    {"vaBtnSetSegmentRoundWidth", &bound.vaBtnSetSegmentRoundWidth},
    {"vaBtnSetSegmentRoundHeight", &bound.vaBtnSetSegmentRoundHeight},
    {"vaBtnSetPictureStyle", &bound.vaBtnSetPictureStyle},
    {"vaBtnSetGroupID", &bound.vaBtnSetGroupID},
    {"vaBtnSetButtonDownEffect", &bound.vaBtnSetButtonDownEffect},
    {"vaBtnSetButtonType", &bound.vaBtnSetButtonType},
    {"vaBtnSetGroupSelect", &bound.vaBtnSetGroupSelect},
    {"vaBtnSetValue", &bound.vaBtnSetValue},
    {"vaBtnGetValue", &bound.vaBtnGetValue},
    {"vaBlnSetShape", &bound.vaBlnSetShape},
    {"vaBlnSetTailType", &bound.vaBlnSetTailType},
    {"vaBlnSetText", &bound.vaBlnSetText},
    {"vaBlnSetAutoSize", &bound.vaBlnSetAutoSize},
    {"vaBlnSetInterval", &bound.vaBlnSetInterval},
    {"vaBlnSetIntervalNext", &bound.vaBlnSetIntervalNext},
};

template <size_t N>
void LookUp(HMODULE module, const EntryRow (&rows)[N])
{
    for (const EntryRow& row : rows) {
        // A null module writes null into every slot, so a library that failed to load leaves none
        // of its entries set.
        const FARPROC entry = module ? GetProcAddress(module, row.name) : nullptr;
        // The slot is untyped, so the address's bytes are copied rather than assigned; every
        // BoundEntries member must be the size of a FARPROC.
        std::memcpy(row.slot, &entry, sizeof entry);
    }
}

void Release(HMODULE& module)
{
    if (module)
        FreeLibrary(module);
    // Nulled even when already null, so a second Release of the same handle does nothing.
    module = nullptr;
}

void Fail(const char* text)
{
    // No owner: the box can appear during load, before any dialog exists.
    ShowSimpleMessageBox(nullptr, text, kErrorCaption, MB_OK);
}

} // namespace

bool BindLibraries()
{
    const std::string windows = WindowsDirectory(kDirectoryBufferSize);
    const std::string settingsFile = SettingsFilePath();
    // Loading this plug-in makes the easy interface the current one.
    WriteText(settingsFile, kSectionScanner, "UI version", "0");

    const std::string interfaceFile =
        windows + ReadText(settingsFile, kSectionScanner, "Interface IniFile", "", 128);
    // Section and key are both kSectionLanguage; the limit passed is languageName's size, which
    // the copy below relies on to stay within the array.
    const std::string language =
        ReadText(interfaceFile, kSectionLanguage, kSectionLanguage, "", sizeof languageName);
    std::memcpy(languageName, language.c_str(), language.size() + 1);

    // The folder value begins and ends with a backslash. An empty value (or
    // one without the closing backslash) still names a folder: the names
    // that follow are files inside it, not a longer file name.
    std::string libraryFolder = windows + ReadText(interfaceFile, kSectionDS, kDriverFolderKey, "", 128);
    if (libraryFolder.empty() || libraryFolder.back() != '\\')
        libraryFolder += '\\';
    const std::string dataSourceName = ReadText(interfaceFile, kSectionDS, "DSNAME", "km470.ds", 15);
    // The same file the source manager loaded: this yields its module.
    dataSourceModule = LoadLibraryA((libraryFolder + dataSourceName).c_str());
    // A failed load only shows a box: the lookups below then find nothing, and the
    // GetAbilityForUIEx test ends the bind with a second box.
    if (!dataSourceModule)
        Fail(kDataSourceLoadFailed);

    LookUp(dataSourceModule, kFirstDataSourceEntries);
    if (!bound.GetAbilityForUIEx) {
        Fail(kNoAbilityEntry);
        Release(dataSourceModule);
        ClearBinding();
        return false;
    }
    // Entries missing here stay null and must be tested before each call.
    LookUp(dataSourceModule, kUntestedDataSourceEntries);

    // The support library's name is read from the language's section, so each language can name
    // its own; pradel.dll when the key is missing.
    const std::string supportName = ReadText(interfaceFile, languageName, "PRADEL", "pradel.dll", 15);
    uiLibraryModule = LoadLibraryA((libraryFolder + supportName).c_str());
    if (!uiLibraryModule) {
        Fail(kNoUISupportLibrary);
        Release(dataSourceModule);
        ClearBinding();
        return false;
    }
    LookUp(uiLibraryModule, kUISupportEntries);

    // The button library lives in the Windows directory itself (the 64-bit
    // build: in the system folder).
    const std::string buttonLibrary = SharedLibraryDirectory(144) + "\\btn32d10.dll";
    buttonLibraryModule = LoadLibraryA(buttonLibrary.c_str());
    // Each later failure frees the modules loaded before it, newest first.
    if (!buttonLibraryModule) {
        Fail(kNoButtonLibrary);
        Release(uiLibraryModule);
        Release(dataSourceModule);
        ClearBinding();
        return false;
    }
    LookUp(buttonLibraryModule, kButtonEntries);

    CallPicsVersion();
    return true;
}

// Works after a partial bind too, since Release skips null handles.
void ReleaseLibraries()
{
    Release(dataSourceModule);
    Release(uiLibraryModule);
    Release(buttonLibraryModule);
    ClearBinding();
}

void ClearBinding()
{
    // Value-initialising nulls every entry point at once.
    bound = BoundEntries{};
}

extern "C" HWND __cdecl CreateSimpleDialog(HWND parent)
{
    // Stored before creation, so it already holds the caller's window while the dialog is being
    // created.
    parentWindow = parent;
    HWND dialog = CreateDialogParamA(moduleInstance, "SIMPLE", parent, SimpleDialogProc, 0);
    if (dialog) {
        ShowWindow(dialog, SW_SHOW);
        UpdateWindow(dialog);
    }
    // Null when creation failed; the dialog's tear-down clears it again when this dialog goes.
    dialogWindow = dialog;
    return dialog;
}
