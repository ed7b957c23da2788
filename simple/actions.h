// The button bar and the timers: PRESCAN, SCAN, EXIT (and Cancel), the
// dialog's tear-down and the timer handler.
#pragma once

#include <windows.h>

INT_PTR PrescanCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR ScanCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// EXIT and IDCANCEL: tears the dialog down and asks the application to
// close the source.
INT_PTR ExitCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR TimerHandler(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Releases the dialog; nothing while a prescan runs.
void TearDownDialog(HWND dialog);
