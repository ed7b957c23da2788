// The GAMMA dialog: a slider sets the master gamma between 0.50 and 3.00;
// the preview follows through the main dialog's timer.
#pragma once

#include <windows.h>

// GAMMA (1326): runs the modal dialog; 1 for OK, 0 for Cancel.
INT_PTR GammaCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK GammaDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

extern WORD gammaOnOpen; // the master gamma when the dialog opened
