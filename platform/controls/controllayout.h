// Geometry of the picture button and the balloon: values in, values out.
#pragma once

#include <windows.h>

#include <array>

// Width and height of the ellipse that rounds a button's corners (0, 0 for
// square corners). Rounded: the percentages of the button's width and height
// (0 to 100); rounded-small: a quarter of the shorter side, at most 8.
SIZE CornerEllipse(int shape, float widthPercent, float heightPercent, SIZE button);

// Where a picture of the given size is drawn inside area: centred at its
// own size (clipped by the caller), or fitted, proportions kept, centred.
RECT PicturePlacement(SIZE picture, const RECT& area, int style);

// A balloon beside a control, all in the parent's client coordinates.
struct BalloonLayout {
    RECT window;                    // the balloon window
    RECT body;                      // the rounded body, relative to window
    std::array<POINT, 3> tail;      // the tail triangle, relative to window (all zero without tail)
    bool below;                     // the balloon hangs below the control
};

constexpr int kBalloonTailHeight = 10;

// Places a body of bodySize below the control (above when it does not fit
// below), the tail pointing at the control, kept inside area as far as it
// fits.
BalloonLayout PlaceBalloon(const RECT& control, SIZE bodySize, const RECT& area, bool withTail);
