/*
 * Geometry for the picture button and the balloon: the corner ellipse of a button's outline, where
 * a picture sits in a face, and where a balloon and its tail go beside a control. Each function
 * works only from its arguments and keeps no state.
 */
#include "controllayout.h"

#include <algorithm>
#include <cmath>

#include "btn32d10.h"

// Rounded takes a percent of each side, capped at 100 and rounded: 25 percent of an 80-pixel width
// gives 20. Small rounding takes a quarter of the shorter side, at most 8: a 20 by 40 button gives
// 5. Any other shape gives no rounding.
SIZE CornerEllipse(int shape, float widthPercent, float heightPercent, SIZE button)
{
    if (shape == kShapeRounded) {
        auto part = [](float percent, LONG side) {
            if (!(percent > 0.0f))  // also refuses a NaN
                return LONG(0);
            return LONG(std::lround(std::min(percent, 100.0f) * side / 100.0f));
        };
        return SIZE{part(widthPercent, button.cx), part(heightPercent, button.cy)};
    }
    if (shape == kShapeRoundedSmall) {
        const LONG side = std::clamp<LONG>(std::min(button.cx, button.cy) / 4, 0, 8);
        return SIZE{side, side};
    }
    return SIZE{0, 0};
}

RECT PicturePlacement(SIZE picture, const RECT& area, int style)
{
    const LONG areaWidth = area.right - area.left;
    const LONG areaHeight = area.bottom - area.top;
    LONG width = picture.cx;
    LONG height = picture.cy;
    // A picture 100 by 50 fitted into 40 by 40 gives 2000 <= 4000, so it is 40 by 20, 10 pixels
    // down. A centred picture larger than the area gets a left or top before the area's own.
    if (style == kPictureFitted && picture.cx > 0 && picture.cy > 0 && areaWidth > 0 &&
        areaHeight > 0) {
        // The larger scale that still fits both ways.
        if (LONGLONG(areaWidth) * picture.cy <= LONGLONG(areaHeight) * picture.cx) {
            width = areaWidth;
            height = LONG(std::max<LONGLONG>(1, LONGLONG(picture.cy) * areaWidth / picture.cx));
        } else {
            height = areaHeight;
            width = LONG(std::max<LONGLONG>(1, LONGLONG(picture.cx) * areaHeight / picture.cy));
        }
    }
    const LONG left = area.left + (areaWidth - width) / 2;
    const LONG top = area.top + (areaHeight - height) / 2;
    return RECT{left, top, left + width, top + height};
}

// The window comes out in the area's coordinates, and body and tail in the window's. When the
// balloon fits neither below nor above, it still goes below.
BalloonLayout PlaceBalloon(const RECT& control, SIZE bodySize, const RECT& area, bool withTail)
{
    const LONG tail = withTail ? kBalloonTailHeight : 0;
    const LONG width = bodySize.cx;
    const LONG height = bodySize.cy + tail;

    // Below the control unless it only fits above.
    const bool fitsBelow = control.bottom + height <= area.bottom;
    const bool fitsAbove = control.top - height >= area.top;
    const bool below = fitsBelow || !fitsAbove;

    // The tail starts a little right of the control's left part, towards
    // its centre; the body starts left of the tail and stays inside area.
    const LONG tipX = control.left + std::min<LONG>((control.right - control.left) / 2, 16);
    // A control 100 wide at left 10 gives tipX 26; a 200-wide body then starts at 10.
    LONG left = tipX - std::min<LONG>(16, width / 4);
    left = std::min(left, area.right - width);
    // Applied after the right-edge limit, so a body wider than the area keeps its left edge in the
    // area.
    left = std::max(left, area.left);
    const LONG top = below ? control.bottom : control.top - height;

    BalloonLayout layout{};
    layout.below = below;
    layout.window = RECT{left, top, left + width, top + height};
    layout.body = below ? RECT{0, tail, width, height} : RECT{0, 0, width, bodySize.cy};
    if (withTail) {
        // Tip at the control's edge, base inside the body, 8 pixels wide.
        LONG tip = std::clamp<LONG>(tipX - left, 2, std::max<LONG>(2, width - 2));
        LONG base = std::clamp<LONG>(tip, 6, std::max<LONG>(6, width - 14));
        // The base lies one pixel inside the body, so the tail's polygon overlaps the body it is
        // joined to.
        if (below)
            layout.tail = {POINT{tip, 0}, POINT{base, tail + 1}, POINT{base + 8, tail + 1}};
        else
            layout.tail = {POINT{tip, height}, POINT{base + 8, bodySize.cy - 1},
                           POINT{base, bodySize.cy - 1}};
    }
    return layout;
}
