// The number edit's window class, registered while Pics32.dll is loaded.
#pragma once

#include <windows.h>

bool RegisterNumberEditClass(HINSTANCE library);
void UnregisterNumberEditClass(HINSTANCE library);
