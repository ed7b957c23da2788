// Resolution, brightness and contrast: sliders and number edits.
#pragma once

#include <windows.h>

// The number edit's messages and range record.
#include "pics32.h"

// Sets a number edit's range (minimum and maximum as doubles).
void SetNumEditRange(HWND edit, double minimum, double maximum);

// The resolution slider: dpi up to 600, then 600 to maxResolution spread
// over the positions 600 to 1200.
int ResolutionToSlider(int resolution, int maxResolution);

INT_PTR NumberEditCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR SliderHandler(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR SetCursorHandler(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
