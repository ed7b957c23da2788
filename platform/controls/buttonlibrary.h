// The window classes of btn32d10.dll, registered while the library is loaded.
#pragma once

#include <windows.h>

bool RegisterPictureButtonClass(HINSTANCE library);
void UnregisterPictureButtonClass(HINSTANCE library);
bool RegisterBalloonClass(HINSTANCE library);
void UnregisterBalloonClass(HINSTANCE library);
