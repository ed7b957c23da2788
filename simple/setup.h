// Setting the dialog up: WM_INITDIALOG and the operations it runs (RESET
// runs the first and the last again).
#pragma once

#include <windows.h>

#include "records.h"

INT_PTR InitDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Brings a freshly loaded record into the state the dialog edits.
void PrepareDialogSettings(ScanSettings* s);
// Enables controls by the scanner's abilities and bounds the settings by
// the scanner's bed.
void ApplyScannerAbility(HWND dialog, ScanSettings* s, const ScannerAbility* a);
// Sets every control from the settings.
void ShowSettingsInControls(HWND dialog, ScanSettings* s, const ScannerAbility* a);
// ((optical x 32) / 100) x 100, at most 19200.
int MaxResolutionFor(int opticalResolution);
