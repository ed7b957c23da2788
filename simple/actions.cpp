#include "actions.h"

#include <cstdio>
#include <string>

#include "binding.h"
#include "dialogstate.h"
#include "faces.h"
#include "pane.h"
#include "parameters.h"
#include "profile.h"
#include "resolution.h"
#include "scanrules.h"
#include "simpleres.h"

namespace {

bool KeyStateDown(int virtualKey)
{
    return (GetKeyState(virtualKey) & 0x8000) != 0;
}

// Paper polling runs while the sheet feeder is the source; the source can
// change while the dialog is open, so stopping does not ask which it is.
void StopTimers(HWND dialog)
{
    KillTimer(dialog, kTimerPaperFeed);
    KillTimer(dialog, kTimerPolling);
}

// The prescan range in settings units; the caller puts the bed back.
void ConvertPrescanRange()
{
    const PrescanWindow window = PrescanFromRange(previewArea.prescanRange, previewArea.previewRect,
                                                  previewArea.previewHeight, dialogSettings.prescanLength);
    dialogSettings.prescanY = window.prescanY;
    dialogSettings.prescanLength = window.prescanLength;
}

void WriteNumber(const std::string& file, const char* key, const char* format, long long value)
{
    char text[24];
    std::snprintf(text, sizeof text, format, value);
    WriteText(file, kSectionScanner, key, text);
}

void ShowError(HWND dialog, LONG code)
{
    if (bound.DS_Error)
        bound.DS_Error(dialog, "", code);
}

void RenderPreview(HWND dialog)
{
    if (bound.ShowPreview)
        bound.ShowPreview(dialog, &previewArea.previewRect, &previewImage, &dialogSettings, kShowPreviewRepaint);
}

} // namespace

KeyDownFn scanKeyDown = KeyStateDown;

void FollowPaperPolling(HWND dialog)
{
    if (dialogSettings.scanMethod < 2)
        SetTimer(dialog, kTimerPaperFeed, kPaperFeedPeriod, nullptr);
    else
        KillTimer(dialog, kTimerPaperFeed);
}

INT_PTR PrescanCommand(HWND dialog, UINT, WPARAM, LPARAM)
{
    if (scanInProgress || prescanInProgress)
        return 1;
    StopTimers(dialog);
    previewArea.autoSizeCacheValid = 0;
    prescanInProgress = 1;
    DrawInfoPanel(dialog, &dialogSettings, nullptr, -1);

    const WORD bedLength = dialogSettings.prescanLength;
    ConvertPrescanRange();
    const std::string settingsFile = SettingsFilePath();
    WriteNumber(settingsFile, "Prescan Y", "%llu", dialogSettings.prescanY);
    WriteNumber(settingsFile, "Prescan Length", "%llu", dialogSettings.prescanLength);

    int status = 0;
    if (cursorBusy)
        SetCursor(cursorBusy);
    if (displayPaletteSize == 256 || displayPaletteSize == 16) {
        if (bound.PreScanFile)
            status = bound.PreScanFile(dialog, &dialogSettings, &dialogAbility, previewArea.previewWidth,
                                       previewArea.previewHeight);
    } else if (bound.PreScanFileEx) {
        status = bound.PreScanFileEx(dialog, &dialogSettings, &dialogAbility,
                                     reinterpret_cast<LPARAM>(&previewArea.previewRect), dialogSettings.scanSpeed);
    }
    if (cursorArrow)
        SetCursor(cursorArrow);

    dialogSettings.prescanLength = bedLength;
    prescanInProgress = 0;
    dialogSettings.prescanY = 0;
    DrawInfoPanel(dialog, &dialogSettings, nullptr, 2);
    DeleteFileA(WindowsPath(kSecondPrescanFile).c_str());

    if (status != 0 && status != kPrescanPrintJobs) {
        ShowError(dialog, status);
        DeleteFileA(WindowsPath(kPrescanFile).c_str());
        RenderPreview(dialog);
    } else {
        previewArea.imageRect.top = previewArea.prescanRange.top;
        previewArea.imageRect.bottom = previewArea.prescanRange.bottom;
    }
    RenderPreview(dialog);
    ReducePreviewToDisplay();
    if (previewArea.autoRangeOn)
        previewArea.areaChanged = 1;
    // As if AUTOSIZE were pressed: a switch that is on frames the new prescan.
    ToggleCommand(dialog, WM_COMMAND, IDC_AUTOSIZE, 0);

    // The dialog may have gone while the scanner let messages through.
    if (!IsWindow(dialog))
        return 1;
    FollowPaperPolling(dialog);
    SetTimer(dialog, kTimerPolling, kPrescanPollingPeriod, nullptr);
    ApplyButtonFaces(dialog);
    return 1;
}

INT_PTR ScanCommand(HWND dialog, UINT, WPARAM, LPARAM)
{
    if (scanInProgress)
        return 1;
    const WORD keptPrescanY = dialogSettings.prescanY;
    const WORD keptPrescanLength = dialogSettings.prescanLength;
    ConvertPrescanRange();
    if (dialogSettings.imageType > 3)
        dialogSettings.imageType = 3;

    if (ScanAreaTooSmall(dialogSettings.cx, dialogSettings.cy, dialogSettings.resolution)) {
        ShowError(dialog, kErrorAreaTooSmall);
    } else {
        const std::string settingsFile = SettingsFilePath();
        WriteNumber(settingsFile, "AutoSize", "%lld", previewArea.autoSizeOn);
        WriteNumber(settingsFile, "AutoRange", "%lld", previewArea.autoRangeOn);
        // The settings writer stores "AutoSize" again from the record, which
        // the dialog's preparation cleared: the record carries the switch,
        // or the next dialog would start with it off.
        dialogSettings.autoSize = static_cast<DWORD>(previewArea.autoSizeOn);
        if (dialogSettings.scanMethod < 2)
            dialogSettings.scanMethod = dialogSettings.scanPage > 1 ? 0 : 1;

        if (scanKeyDown(VK_CONTROL)) {
            if (bound.NotifyXferReady)
                bound.NotifyXferReady();
        } else {
            if (bound.SetAllSettingToPrivateIni)
                bound.SetAllSettingToPrivateIni(settingsFile.c_str(), &dialogSettings);
            if (bound.ScanSettingToPrivateIni)
                bound.ScanSettingToPrivateIni(settingsFile.c_str(), &dialogSettings,
                                              static_cast<int>(dialogSettings.scanPage));
            if (scanKeyDown(VK_SHIFT)) {
                ++dialogSettings.scanPage;
            } else if (bound.NotifyXferReady) {
                bound.NotifyXferReady();
                dialogSettings.scanPage = 1;
                if (IsWindow(dialog)) {
                    SetTimer(dialog, kTimerScanLock, kScanLockPeriod, nullptr);
                    scanInProgress = 1;
                }
            }
        }
    }
    dialogSettings.prescanY = keptPrescanY;
    dialogSettings.prescanLength = keptPrescanLength;
    if (IsWindow(dialog))
        ApplyButtonFaces(dialog);
    return 1;
}

INT_PTR EnterCommand(HWND dialog, UINT, WPARAM, LPARAM)
{
    // The dialog manager asks for IDOK when Enter meets a control that is no
    // default push button: the focused button is pressed, as Windows dialogs
    // do. The picture buttons take Enter themselves.
    HWND focus = GetFocus();
    if (!focus || GetParent(focus) != dialog || !IsWindowEnabled(focus))
        return 1;
    char className[8] = "";
    GetClassNameA(focus, className, sizeof className);
    if (lstrcmpiA(className, "Button") == 0)
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(focus), BN_CLICKED), reinterpret_cast<LPARAM>(focus));
    return 1;
}

INT_PTR ExitCommand(HWND dialog, UINT, WPARAM, LPARAM)
{
    TearDownDialog(dialog);
    if (bound.NotifyCloseDSReq)
        bound.NotifyCloseDSReq();
    return 1;
}

INT_PTR TimerHandler(HWND dialog, UINT, WPARAM wParam, LPARAM)
{
    switch (wParam) {
    case kTimerPaperFeed:
        if (bound.DoPaperFeed)
            bound.DoPaperFeed();
        break;
    case kTimerPolling: {
        NumberEditCommand(dialog, WM_COMMAND, IDC_EDIT_RESOLUTION, 0);
        if (!ColourMatchingActive()) {
            NumberEditCommand(dialog, WM_COMMAND, IDC_EDIT_BRIGHTNESS, 0);
            NumberEditCommand(dialog, WM_COMMAND, IDC_EDIT_CONTRAST, 0);
        }
        const DWORD now = GetTickCount();
        if (lastChangeTick == 0) {
            lastChangeTick = 1;
            BusyCursor busy;
            if (bound.SetSpeedMode)
                bound.SetSpeedMode(dialogSettings.scanSpeed);
        }
        if (now - lastChangeTick > 1000) {
            RefreshPreview(dialog, &dialogSettings);
            lastChangeTick = now;
        }
        break;
    }
    case kTimerScanLock:
        scanInProgress = 0;
        KillTimer(dialog, kTimerScanLock);
        break;
    default:
        break;
    }
    return 1;
}

void TearDownDialog(HWND dialog)
{
    if (prescanInProgress)
        return;
    StopTimers(dialog);
    // The lock of a scan ends with the dialog: its timer goes with the
    // window, and a later dialog of this library must be able to scan.
    KillTimer(dialog, kTimerScanLock);
    scanInProgress = 0;
    DestroyWindow(dialog);
    if (dialogWindow == dialog)
        dialogWindow = nullptr;
    // WM_DESTROY released what the dialog owned; this finds nothing left
    // unless the window was gone already.
    ReleaseDialogResources();
}
