// Everything the dialog needs from outside, bound once when the library is
// attached: the data source's scanner services, the UI support library
// pradel.dll and the picture-button library btn32d10.dll.
#pragma once

#include <windows.h>

#include "btn32d10.h"
#include "pradel.h"
#include "records.h"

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
    // btn32d10.dll, with the signatures its header declares
    decltype(&::vaBtnSetPicture) vaBtnSetPicture;
    decltype(&::vaBtnSetPictureDown) vaBtnSetPictureDown;
    decltype(&::vaBtnSetPictureDisabled) vaBtnSetPictureDisabled;
    decltype(&::vaBtnSetBorderShowDefault) vaBtnSetBorderShowDefault;
    decltype(&::vaBtnSetBackColor) vaBtnSetBackColor;
    decltype(&::vaBtnSetSegmentShape) vaBtnSetSegmentShape;
    decltype(&::vaBtnSetSegmentRoundWidth) vaBtnSetSegmentRoundWidth;
    decltype(&::vaBtnSetSegmentRoundHeight) vaBtnSetSegmentRoundHeight;
    decltype(&::vaBtnSetPictureStyle) vaBtnSetPictureStyle;
    decltype(&::vaBtnSetGroupID) vaBtnSetGroupID;
    decltype(&::vaBtnSetButtonDownEffect) vaBtnSetButtonDownEffect;
    decltype(&::vaBtnSetButtonType) vaBtnSetButtonType;
    decltype(&::vaBtnSetGroupSelect) vaBtnSetGroupSelect;
    decltype(&::vaBtnSetValue) vaBtnSetValue;
    decltype(&::vaBtnGetValue) vaBtnGetValue;
    decltype(&::vaBlnSetShape) vaBlnSetShape;
    decltype(&::vaBlnSetTailType) vaBlnSetTailType;
    decltype(&::vaBlnSetText) vaBlnSetText;
    decltype(&::vaBlnSetAutoSize) vaBlnSetAutoSize;
    decltype(&::vaBlnSetInterval) vaBlnSetInterval;
    decltype(&::vaBlnSetIntervalNext) vaBlnSetIntervalNext;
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
