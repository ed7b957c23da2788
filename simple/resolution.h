// Resolution, brightness and contrast: sliders and number edits.
#pragma once

#include <cstddef>
#include <windows.h>

// PICSNumEdit32 messages.
constexpr UINT kNumEditSetRange = 1160; // wParam 1, lParam = NumEditRange*
constexpr UINT kNumEditGetValue = 1162; // result = the value
constexpr UINT kNumEditShowValue = 1167; // wParam = the value

#pragma pack(push, 1)
struct NumEditRange {
    WORD zero;
    WORD spareA;
    DWORD one;
    DWORD spareB;
    DWORD unset;
    double minimum;
    double maximum;
    DWORD last;
};
#pragma pack(pop)
static_assert(sizeof(NumEditRange) == 36, "NumEditRange layout");
static_assert(offsetof(NumEditRange, zero) == 0, "NumEditRange layout");
static_assert(offsetof(NumEditRange, one) == 4, "NumEditRange layout");
static_assert(offsetof(NumEditRange, spareB) == 8, "NumEditRange layout");
static_assert(offsetof(NumEditRange, unset) == 12, "NumEditRange layout");
static_assert(offsetof(NumEditRange, minimum) == 16, "NumEditRange layout");
static_assert(offsetof(NumEditRange, maximum) == 24, "NumEditRange layout");
static_assert(offsetof(NumEditRange, last) == 32, "NumEditRange layout");

// Sets a number edit's range (minimum and maximum as doubles).
void SetNumEditRange(HWND edit, double minimum, double maximum);

// The resolution slider: dpi up to 600, then 600 to maxResolution spread
// over the positions 600 to 1200.
int ResolutionToSlider(int resolution, int maxResolution);

INT_PTR NumberEditCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR SliderHandler(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR SetCursorHandler(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
