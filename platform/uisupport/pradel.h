// The UI support library pradel.dll: the settings writer (the inverse of the
// data source's settings reader), the preview renderer and the service
// report. Simple binds these by name at attach.
#pragma once

#include <windows.h>

#include "imaging.h"
#include "records.h"

#pragma pack(push, 1)

// The rendered preview the dialog owns. ShowPreview releases what the record
// held before and fills it again; the preview is present while
// bitmap.allocated is set.
struct PreviewImage {
    HPALETTE palette;     // palette for painting on a palette display, or 0
    BitmapHandle bitmap;  // the rendered prescan (held in the record)
};

#pragma pack(pop)

static_assert(offsetof(PreviewImage, palette) == 0, "PreviewImage layout");
static_assert(offsetof(PreviewImage, bitmap) == sizeof(HPALETTE), "PreviewImage layout");

// ShowPreview modes.
constexpr int kShowPreviewAtStart = 0;   // dialog start: do not invalidate
constexpr int kShowPreviewRepaint = 2;   // afterwards: invalidate previewRect

// Size of the text buffer that SaveReportFileEx fills with the report's path.
constexpr int kReportPathSize = 128;

using SetAllSettingToPrivateIniFn = int(WINAPI*)(const char* path, ScanSettings* settings);
using ScanSettingToPrivateIniFn = int(WINAPI*)(const char* path, ScanSettings* settings, int page);
using ShowPreviewFn = int(WINAPI*)(HWND dialog, RECT* previewRect, PreviewImage* image,
                                   ScanSettings* settings, int mode);
using SaveReportFileExFn = int(WINAPI*)(HINSTANCE instance, HWND dialog, ScanSettings* settings,
                                        ScannerAbility* ability, char* buffer);

// The exports themselves, for the library and for programs that link it.
extern "C" {
int WINAPI SetAllSettingToPrivateIni(const char* path, ScanSettings* settings);
int WINAPI ScanSettingToPrivateIni(const char* path, ScanSettings* settings, int page);
int WINAPI ShowPreview(HWND dialog, RECT* previewRect, PreviewImage* image, ScanSettings* settings,
                       int mode);
int WINAPI SaveReportFileEx(HINSTANCE instance, HWND dialog, ScanSettings* settings,
                            ScannerAbility* ability, char* buffer);
}
