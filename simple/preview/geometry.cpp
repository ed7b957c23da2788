// The pane's layout and the scan-area editor's arithmetic; see geometry.h.
#include "preview/geometry.h"

#include <algorithm>
#include <utility>

namespace {

// Paper lengths (1/300 inch) placing the buttons; the left ruler carries the
// inch-ruler papers, the right one the others.
struct PaperLength {
    int id;
    int length;
    bool leftRuler;
};

// Each entry is placed at buttons[i] in this order; a button's height on the ruler comes from its
// length times the pane's scale.
constexpr PaperLength kPaperLengths[kPaperButtonCount] = {
    {1704, 1200, false}, // card
    {1705, 750, true},   // card across
    {1706, 3035, true},  // B5
    {1707, 2480, true},  // A5
    {1708, 3508, true},  // A4
    {1710, 3300, false}, // letter
    {1711, 4200, false}, // legal
};

// Letter and legal are the only buttons hidden when the bed's prescan length is shorter than their
// paper (3300 or 4200 units).
constexpr int kLetterButton = 1710;
constexpr int kLegalButton = 1711;

// Three inches: the lowest prescan range.
constexpr float kMinimumRangeUnits = 900.0f;

// Half-open test: a point on the right or bottom edge is outside, so two rects that share an edge
// never both claim a point.
bool Contains(const RECT& rect, POINT point)
{
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

void Shift(RECT& rect, LONG dx, LONG dy)
{
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
}

int Clamp(int value, int low, int high)
{
    return std::max(low, std::min(high, value));
}

} // namespace

// The etched frame reaches 2 * textHeight + 6 beyond the control area on the left, top and right,
// but only 6 below. With textHeight 10, that is 26 on three sides and 6 at the bottom. The pane is
// then shrunk on one axis to the bed's proportions.
PaneLayout LayoutPreviewGeometry(const RECT& controlArea, int textHeight, int buttonHeight,
                                 WORD prescanWidth, WORD prescanLength)
{
    PaneLayout layout = {};
    RECT pane = controlArea;
    const int width = pane.right - pane.left;
    const int height = pane.bottom - pane.top;

    layout.etchedFrame.left = pane.left - 2 * textHeight - 6;
    layout.etchedFrame.top = pane.top - 2 * textHeight - 6;
    layout.etchedFrame.right = layout.etchedFrame.left + width + 4 * textHeight + 12;
    layout.etchedFrame.bottom = layout.etchedFrame.top + height + 2 * textHeight + 12;

    // A bed of no size has no scale: the pane stays as the control gives it.
    const bool sized = prescanWidth != 0 && prescanLength != 0;
    const float sx = sized ? float(width) / float(prescanWidth) : 0.0f;
    const float sy = sized ? float(height) / float(prescanLength) : 0.0f;
    // The smaller scale fits the whole bed into the control. With a 400 x 600 control and a 2550 x
    // 3508 bed, sx = 0.157 and sy = 0.171, so s = sx and the height becomes 3508 * 0.157 = 550.
    const float s = std::min(sx, sy);
    layout.scale = s;

    for (int i = 0; i < kPaperButtonCount; ++i) {
        const PaperLength& paper = kPaperLengths[i];
        PaperButtonPlace& place = layout.buttons[i];
        place.id = paper.id;
        place.x = paper.leftRuler ? pane.left - 2 * textHeight - 1 : pane.right + textHeight + 1;
        // The button's bottom lies on the paper's length down the scaled bed. When the bed has no
        // size, s is 0 and every button sits buttonHeight above the pane.
        place.y = int(float(paper.length) * s - float(buttonHeight) + float(pane.top));
        place.visible = !((paper.id == kLetterButton && 3300 > prescanLength) ||
                          (paper.id == kLegalButton && 4200 > prescanLength));
    }

    // Only the axis with the larger scale is shortened; the other keeps the control's extent.
    if (sized) {
        if (sy < sx)
            pane.right = pane.left + int(float(prescanWidth) * sy);
        else
            pane.bottom = pane.top + int(float(prescanLength) * sx);
    }
    layout.previewRect = pane;
    layout.previewWidth = pane.right - pane.left;
    layout.previewHeight = pane.bottom - pane.top;
    return layout;
}

void RangeHandles(const RECT& range, RECT& topHandle, RECT& bottomHandle)
{
    // Handles are 10 x 10 squares centred on the middle of the range's top and bottom edges.
    const int mx = range.left + (range.right - range.left) / 2;
    topHandle = RECT{mx - 5, range.top - 5, mx + 5, range.top + 5};
    bottomHandle = RECT{mx - 5, range.bottom - 5, mx + 5, range.bottom + 5};
}

PrescanRangeGeometry InitPrescanRangeGeometry(const RECT& pane, WORD prescanLength,
                                              int storedPrescanY, int storedPrescanLength)
{
    PrescanRangeGeometry g = {};
    const int previewHeight = pane.bottom - pane.top;
    // Rounded in whole numbers: a value exactly between two pixels goes to
    // the same one in both builds (x87 and SSE arithmetic differ there).
    auto toPixels = [&](int units) {
        if (prescanLength == 0)
            return 0;
        const long long n = 2LL * units * previewHeight + prescanLength;
        const long long d = 2LL * prescanLength;
        return int(n >= 0 ? n / d : -((-n + d - 1) / d));
    };
    g.range.left = pane.left;
    g.range.right = pane.right;
    g.range.top = pane.top + toPixels(storedPrescanY);
    // The bottom is capped before the clamps, so a stored length running past the bed ends at the
    // pane's bottom.
    g.range.bottom = std::min(g.range.top + toPixels(storedPrescanLength), LONG(pane.bottom));
    // The stored values come from an INI file: a range outside the pane or
    // upside down is brought into it rather than drawn off the pane.
    g.range.top = Clamp(g.range.top, pane.top, pane.bottom);
    g.range.bottom = Clamp(g.range.bottom, g.range.top, pane.bottom);
    RangeHandles(g.range, g.topHandle, g.bottomHandle);
    return g;
}

// Handle 0 moves the top, which is held only at or below the pane's top and may pass the bottom;
// FinishPrescanRange swaps them afterwards. The bottom is kept inside the pane.
RECT DragPrescanRange(RECT range, int handle, int y, const RECT& pane)
{
    if (handle == 0)
        range.top = std::max(pane.top, LONG(y));
    else
        range.bottom = std::max(pane.top, std::min(pane.bottom, LONG(y)));
    return range;
}

RECT FinishPrescanRange(RECT range, const RECT& pane, WORD prescanWidth)
{
    if (range.top > range.bottom)
        std::swap(range.top, range.bottom);
    const int previewWidth = pane.right - pane.left;
    const int m = prescanWidth != 0
                      ? int(float(previewWidth) / float(prescanWidth) * kMinimumRangeUnits)
                      : 0;
    if (range.bottom - range.top < m)
        range.bottom = range.top + m;
    range.bottom = std::min(range.bottom, pane.bottom);
    if (range.bottom - range.top < m)
        range.top = range.bottom - m;
    return range;
}

// Any point not in the top handle counts as the bottom handle, including points outside both.
int RangeHandleAt(POINT point, const RECT& topHandle)
{
    return Contains(topHandle, point) ? 0 : 1;
}

// Both axes use the height scale. Left and top round to the nearest pixel. Width and height are
// truncated and then one is added, so right and bottom are capped at the pane.
RECT SelectionFromSettingsGeometry(const RECT& pane, WORD prescanLength, const ScanSettings& settings)
{
    const int previewHeight = pane.bottom - pane.top;
    const float s = prescanLength != 0 ? float(previewHeight) / float(prescanLength) : 0.0f;
    RECT r;
    r.left = pane.left + int(float(settings.x) * s + 0.5f);
    r.right = std::min(LONG(r.left + int(float(settings.cx) * s) + 1), pane.right);
    r.top = pane.top + int(float(settings.y) * s + 0.5f);
    r.bottom = std::min(LONG(r.top + int(float(settings.cy) * s) + 1), pane.bottom);
    return r;
}

// Widened by one pixel right and below, then cut to the pane, so the frame's last row and column
// are repainted too.
RECT SelectionInvalidRect(const RECT& selection, const RECT& pane)
{
    return RECT{std::max(selection.left, pane.left), std::max(selection.top, pane.top),
                std::min(selection.right + 1, pane.right), std::min(selection.bottom + 1, pane.bottom)};
}

RECT NormaliseRect(RECT rect)
{
    if (rect.right < rect.left)
        std::swap(rect.left, rect.right);
    if (rect.bottom < rect.top)
        std::swap(rect.top, rect.bottom);
    return rect;
}

// Inverse of SelectionFromSettingsGeometry, using prescanWidth / previewWidth for both axes. With
// a 400-pixel pane and a 2550-unit bed, k = 6.375, and a left edge 10 pixels in gives x =
// int(63.75 + 0.5) = 64. cx and cy are clamped so the area never passes the bed's width or length.
void SettingsFromSelection(const RECT& selection, const RECT& pane, ScanSettings& settings)
{
    const RECT r = NormaliseRect(selection);
    const int previewWidth = pane.right - pane.left;
    const int pw = settings.prescanWidth;
    const int pl = settings.prescanLength;
    const double k = previewWidth > 0 ? double(pw) / double(previewWidth) : 0.0;
    // Frames dragged beyond the pane's top or left would give negative units:
    // they start at the bed's edge.
    const int x = Clamp(int((r.left - pane.left) * k + 0.5), 0, pw);
    const int cx = Clamp(int((r.right - r.left) * k + 0.5), 0, pw - x);
    const int y = Clamp(int((r.top - pane.top) * k + 0.5), 0, pl);
    const int cy = Clamp(int((r.bottom - r.top) * k + 0.5), 0, pl - y);
    settings.x = WORD(x);
    settings.cx = WORD(cx);
    settings.y = WORD(y);
    settings.cy = WORD(cy);
}

// Order matters: HitZoneAt returns the first match, so the 6 x 6 corner squares win over the edge
// strips, and both win over the inside. The index is the zone number used by ZoneCursor and
// DragSelection.
HitZones BuildHitZones(const RECT& s)
{
    const LONG L = s.left, T = s.top, R = s.right, B = s.bottom;
    return HitZones{{
        {L - 3, T - 3, L + 3, T + 3}, // top-left
        {R - 3, T - 3, R + 3, T + 3}, // top-right
        {L - 3, B - 3, L + 3, B + 3}, // bottom-left
        {R - 3, B - 3, R + 3, B + 3}, // bottom-right
        {L, T - 3, R, T + 3},         // top edge
        {L, B - 3, R, B + 3},         // bottom edge
        {L - 3, T, L + 3, B},         // left edge
        {R - 3, T, R + 3, B},         // right edge
        {L, T, R, B},                 // inside
    }};
}

int HitZoneAt(const HitZones& zones, POINT point)
{
    for (int i = 0; i < int(zones.size()); ++i)
        if (Contains(zones[i], point))
            return i;
    return kZoneNone;
}

// Indexed by zone number; kZoneNone and any other value outside 0 to 8 give the cross cursor.
EditorCursor ZoneCursor(int zone)
{
    constexpr EditorCursor kCursors[] = {
        EditorCursor::SizeNWSE, EditorCursor::SizeNESW, EditorCursor::SizeNESW, EditorCursor::SizeNWSE,
        EditorCursor::SizeNS,   EditorCursor::SizeNS,   EditorCursor::SizeWE,   EditorCursor::SizeWE,
        EditorCursor::Move,
    };
    return zone >= 0 && zone < int(std::size(kCursors)) ? kCursors[zone] : EditorCursor::Cross;
}

// A selection drag in progress takes every point. A range drag keeps the range even after the
// cursor leaves the handles. Points outside the pane go nowhere unless a drag holds them.
MouseTarget RouteMouseTarget(POINT point, const RECT& topHandle, const RECT& bottomHandle,
                             const RECT& pane, bool rangeDragging, bool selectionDragging)
{
    if ((Contains(topHandle, point) || Contains(bottomHandle, point) || rangeDragging) && !selectionDragging)
        return MouseTarget::PrescanRange;
    if (Contains(pane, point) || selectionDragging)
        return MouseTarget::Selection;
    return MouseTarget::None;
}

// Both words are read as unsigned, so each coordinate lies from 0 to 65535.
POINT MousePoint(LPARAM lParam)
{
    return POINT{LONG(WORD(lParam & 0xFFFF)), LONG(WORD((lParam >> 16) & 0xFFFF))};
}

// A move press sets the cursor clip so the frame's edges can reach 3 pixels beyond the pane. With
// the pane's left at 0, L = 50 and x = 60, clip.left is 7, letting the left edge reach -3. Other
// presses clip to the pane plus one pixel. Outside the frame, shift moves it to the point, keeping
// its size but cut at the pane's right and bottom; a plain click marks a new frame as pending.
SelectionPress PressSelection(const RECT& selection, const HitZones& zones, POINT point, bool shift,
                              const RECT& pane)
{
    SelectionPress press = {};
    press.zone = HitZoneAt(zones, point);
    press.selection = selection;
    const LONG L = selection.left, T = selection.top, R = selection.right, B = selection.bottom;
    const LONG x = point.x, y = point.y;
    if (press.zone == kZoneMove) {
        // The frame can be moved up to the pane's edges and 3 pixels beyond.
        press.clip = RECT{pane.left + x - L - 3, pane.top + y - T - 3, pane.right + x - R + 3,
                          pane.bottom + y - B + 3};
        return press;
    }
    press.clip = RECT{pane.left - 1, pane.top - 1, pane.right + 1, pane.bottom + 1};
    if (press.zone == kZoneNone) {
        if (shift) {
            press.selection = RECT{x, y, std::min(x + R - L, pane.right), std::min(y + B - T, pane.bottom)};
            press.jumped = true;
        } else {
            press.pending = true;
        }
    }
    return press;
}

// Edges moved toward the top or left are held only at the pane's top or left. Edges moved toward
// the bottom or right are clamped inside the pane. A move shifts by the distance from the previous
// point, then pushes the frame back inside. last is updated so that each call moves by the step
// since the one before.
RECT DragSelection(RECT s, int zone, POINT point, POINT& last, const RECT& pane)
{
    const LONG x = point.x, y = point.y;
    const LONG pl = pane.left, pt = pane.top, pr = pane.right, pb = pane.bottom;
    const LONG right = std::max(pl, std::min(pr, x));
    const LONG bottom = std::max(pt, std::min(pb, y));
    switch (zone) {
    case 1: s.right = right; s.top = std::max(pt, y); break;
    case 2: s.left = std::max(pl, x); s.bottom = bottom; break;
    case 3: s.right = right; s.bottom = bottom; break;
    case 4: s.top = std::max(pt, y); break;
    case 5: s.bottom = bottom; break;
    case 6: s.left = std::max(pl, x); break;
    case 7: s.right = right; break;
    case kZoneMove:
        Shift(s, x - last.x, y - last.y);
        if (s.left < pl)
            Shift(s, pl - s.left, 0);
        if (s.right > pr)
            Shift(s, -(s.right - pr), 0);
        if (s.top < pt)
            Shift(s, 0, pt - s.top);
        if (s.bottom > pb)
            Shift(s, 0, -(s.bottom - pb));
        last = point;
        break;
    default: // 0, and a new frame from a click outside
        s.left = std::max(pl, x);
        s.top = std::max(pt, y);
        break;
    }
    return s;
}

// Resizing keeps at least one pixel and stops at the pane's right and bottom. Moving clamps the
// step so the frame stays inside the pane. With the pane 0..400, a frame at 380..395 and dx 10,
// the step becomes 5.
RECT NudgeSelection(RECT s, int dx, int dy, bool resize, const RECT& pane)
{
    s = NormaliseRect(s);
    if (resize) {
        s.right = std::max(s.left + 1, std::min<LONG>(pane.right, s.right + dx));
        s.bottom = std::max(s.top + 1, std::min<LONG>(pane.bottom, s.bottom + dy));
        return s;
    }
    const LONG x = std::max(pane.left - s.left, std::min<LONG>(pane.right - s.right, dx));
    const LONG y = std::max(pane.top - s.top, std::min<LONG>(pane.bottom - s.bottom, dy));
    // A frame larger than the pane (it cannot be here) would be pushed back
    // and forth: it stays where it is.
    if (s.right - s.left > pane.right - pane.left || s.bottom - s.top > pane.bottom - pane.top)
        return s;
    Shift(s, x, y);
    return s;
}
