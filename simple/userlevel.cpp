#include "userlevel.h"

// The gamma dialog and the switch to the expert interface are not built yet.
INT_PTR GammaCommand(HWND, UINT, WPARAM, LPARAM) { return 1; }
INT_PTR UserLevelCommand(HWND, UINT, WPARAM, LPARAM) { return 1; }
