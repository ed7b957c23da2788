// The gamma dialog and the user-level switch.
#pragma once

#include <windows.h>

INT_PTR GammaCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR UserLevelCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
