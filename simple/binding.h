// Everything the dialog needs from outside, bound once when the library is
// attached: the data source's scanner services, the UI support library
// pradel.dll and the picture-button library btn32d10.dll.
#pragma once

#include <windows.h>

#include "pradel.h"
#include "records.h"

// The picture descriptor the picture-button functions take by address.
#pragma pack(push, 1)
struct PictureDescriptor {
    WORD kind;      // always kBitmapResourcePicture
    DWORD reserved; // 0
    DWORD resourceId;
};
#pragma pack(pop)
static_assert(sizeof(PictureDescriptor) == 10, "PictureDescriptor layout");
static_assert(offsetof(PictureDescriptor, kind) == 0, "PictureDescriptor layout");
static_assert(offsetof(PictureDescriptor, reserved) == 2, "PictureDescriptor layout");
static_assert(offsetof(PictureDescriptor, resourceId) == 6, "PictureDescriptor layout");
constexpr WORD kBitmapResourcePicture = 5; // a bitmap resource of the dialog's module

// The bound entry points, each under its export's name; null when the
// library lacks it.
struct BoundEntries {
    // The data source.
    int(WINAPI* NotifyXferReady)();
    int(WINAPI* NotifyCloseDSReq)();
    int(WINAPI* GetAbilityForUIEx)(ScannerAbility* ability);
    int(WINAPI* GetAllSettingFromPrivateIni)(const char* path, ScanSettings* settings,
                                             ScannerAbility* ability);
    int(WINAPI* PreScanFile)(HWND dialog, ScanSettings* settings, ScannerAbility* ability,
                             LPARAM previewWidth, LPARAM previewHeight);
    int(WINAPI* PreScanFileEx)(HWND dialog, ScanSettings* settings, ScannerAbility* ability,
                               LPARAM previewRect, LPARAM scanSpeed);
    void(WINAPI* DS_Error)(HWND owner, const char* text, LONG code);
    int(WINAPI* DoPaperFeed)();
    int(WINAPI* DoCalibration)(int a, int b, int c);
    int(WINAPI* SetSpeedMode)(int mode);
    int(WINAPI* FlatbedOrTrans)(ScanSettings* settings);
    int(WINAPI* SetPrintPortMode)(int mode);
    // pradel.dll
    SetAllSettingToPrivateIniFn SetAllSettingToPrivateIni;
    ScanSettingToPrivateIniFn ScanSettingToPrivateIni;
    ShowPreviewFn ShowPreview;
    SaveReportFileExFn SaveReportFileEx;
    // btn32d10.dll
    int(WINAPI* vaBtnSetPicture)(HWND control, const PictureDescriptor* picture);
    int(WINAPI* vaBtnSetPictureDown)(HWND control, const PictureDescriptor* picture);
    int(WINAPI* vaBtnSetPictureDisabled)(HWND control, const PictureDescriptor* picture);
    int(WINAPI* vaBtnSetBorderShowDefault)(HWND control, int show);
    int(WINAPI* vaBtnSetBackColor)(HWND control, COLORREF colour);
    int(WINAPI* vaBtnSetSegmentShape)(HWND control, int shape);
    int(WINAPI* vaBtnSetSegmentRoundWidth)(HWND control, float width);
    int(WINAPI* vaBtnSetSegmentRoundHeight)(HWND control, float height);
    int(WINAPI* vaBtnSetPictureStyle)(HWND control, int style);
    int(WINAPI* vaBtnSetGroupID)(HWND control, int group);
    int(WINAPI* vaBtnSetButtonDownEffect)(HWND control, int effect);
    int(WINAPI* vaBtnSetButtonType)(HWND control, int type);
    int(WINAPI* vaBtnSetGroupSelect)(HWND control, int select);
    int(WINAPI* vaBtnSetValue)(HWND control, int down);
    int(WINAPI* vaBtnGetValue)(HWND control);
    int(WINAPI* vaBlnSetShape)(HWND balloon, int shape);
    int(WINAPI* vaBlnSetTailType)(HWND balloon, int tail);
    int(WINAPI* vaBlnSetText)(HWND balloon, const char* text);
    int(WINAPI* vaBlnSetAutoSize)(HWND balloon, int autoSize);
    int(WINAPI* vaBlnSetInterval)(HWND balloon, int milliseconds);
    int(WINAPI* vaBlnSetIntervalNext)(HWND balloon, int milliseconds);
};

extern HINSTANCE moduleInstance;  // Simple's own module: every resource load
extern HWND parentWindow;         // as passed to CreateSimpleDialog
extern HWND dialogWindow;         // the open dialog, or null
extern HMODULE dataSourceModule;
extern HMODULE uiLibraryModule;     // pradel.dll
extern HMODULE buttonLibraryModule; // btn32d10.dll
extern char languageName[20];       // the easy.ini section of every text
extern BoundEntries bound;

// The texts of the binding's failure boxes (caption kErrorCaption).
constexpr const char* kErrorCaption = "Error";
constexpr const char* kDataSourceLoadFailed = "LoadLibrary kelmora.ds false.";
constexpr const char* kNoAbilityEntry = "Can't find GetScannerAbility";
constexpr const char* kNoUISupportLibrary = "Can't find the PRADEL.DLL";
constexpr const char* kNoButtonLibrary = "Can't find the btndll10.DLL";

// Process attach after moduleInstance: binds everything in its fixed order.
// False refuses the load; every module it released is cleared then.
bool BindLibraries();
// Process detach: releases what is still bound, each once.
void ReleaseLibraries();
// Nothing bound, as at load (tests).
void ClearBinding();

extern "C" HWND __cdecl CreateSimpleDialog(HWND parent);
