// The scanning dialog's procedure: a table of message handlers, and for
// WM_COMMAND a table of command handlers keyed by control or menu id.
#pragma once

#include <windows.h>

// Every handler of both tables.
using DialogHandler = INT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The balloon tip's request for the text of the control under the mouse
// (kBalloonTextRequest) comes from the button library's header.
#include "btn32d10.h"

INT_PTR CALLBACK SimpleDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// WM_COMMAND: the handler of the low word of wParam, or 0 for an id
// without one.
INT_PTR CommandDispatch(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
