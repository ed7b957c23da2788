#include "resolution.h"

void SetNumEditRange(HWND edit, double minimum, double maximum)
{
    NumEditRange range{};
    range.kind = 0;
    range.one = 1;
    range.minimum = minimum;
    range.maximum = maximum;
    range.last = 1;
    SendMessageA(edit, kNumEditSetRange, 1, reinterpret_cast<LPARAM>(&range));
}

int ResolutionToSlider(int resolution, int maxResolution)
{
    if (resolution <= 600)
        return resolution;
    // A maximum at or below 600 leaves nothing to spread.
    if (maxResolution <= 600)
        return 1200;
    return static_cast<int>(static_cast<double>(resolution - 600) / (maxResolution - 600) * 600 + 600 + 0.5);
}

// Typed values, slider moves and the cursor's polling come with the
// resolution, brightness and contrast controls.
INT_PTR NumberEditCommand(HWND, UINT, WPARAM, LPARAM) { return 1; }
INT_PTR SliderHandler(HWND, UINT, WPARAM, LPARAM) { return 1; }
INT_PTR SetCursorHandler(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
