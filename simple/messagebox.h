// The one way Simple shows a message box. Tests install a hook that records
// the box instead of blocking on it.
#pragma once

#include <windows.h>

typedef int (*SimpleMessageBoxHook)(HWND owner, const char* text, const char* caption, UINT flags);
extern SimpleMessageBoxHook simpleMessageBoxHook;

int ShowSimpleMessageBox(HWND owner, const char* text, const char* caption, UINT flags);
