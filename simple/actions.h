// The button bar and the timers: PRESCAN, SCAN, EXIT (and Cancel), the
// dialog's tear-down and the timer handler.
#pragma once

#include <windows.h>

INT_PTR PrescanCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR ScanCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Enter on a control that takes no Enter itself: the focused button is pressed.
INT_PTR EnterCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// EXIT and IDCANCEL: tears the dialog down and asks the application to
// close the source.
INT_PTR ExitCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR TimerHandler(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Paper polling (timer 1040) runs exactly while the sheet feeder is the
// chosen source: started or stopped to match it.
void FollowPaperPolling(HWND dialog);
// Releases the dialog; nothing while a prescan runs.
void TearDownDialog(HWND dialog);

// The key states SCAN reads (Shift: store one page of a multi-page job;
// Ctrl: scan with the settings already stored). Tests replace it.
using KeyDownFn = bool (*)(int virtualKey);
extern KeyDownFn scanKeyDown;

// The prescan files in the Windows directory.
constexpr const char* kPrescanFile = "\\kmpre.bmp";
constexpr const char* kSecondPrescanFile = "\\kmprec.bmp";
// The data source refused the prescan for running print jobs and told the
// user itself.
constexpr int kPrescanPrintJobs = 700;
// The scan area is smaller than a scan allows.
constexpr LONG kErrorAreaTooSmall = 710;
constexpr UINT kPrescanPollingPeriod = 200;
constexpr UINT kScanLockPeriod = 3000;
