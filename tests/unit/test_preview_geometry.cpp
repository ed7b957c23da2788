// The preview pane's geometry and the scan-area editor's arithmetic: the
// uniform scale and the paper buttons, the prescan range and its 900-unit
// minimum, the frame from the settings and back, the hit zones and the drags.
#include <gtest/gtest.h>

#include "preview/geometry.h"

namespace {

// A Letter-wide, A4-long bed in a 400 x 500 control area: the bed is
// narrower than the area, so the pane is cut to 363 pixels across.
constexpr RECT kControl = {400, 50, 800, 550};
// kControl with its right edge cut: the bed ratio gives trunc(2550 * 500 / 3508) = 363 pixels
// across, so right = 400 + 363.
constexpr RECT kPane = {400, 50, 763, 550};
// Bed sizes in settings units; SettingsFromSelection maps pixels back at 2550 / 363 units per
// pixel.
constexpr WORD kBedWidth = 2550;
constexpr WORD kBedLength = 3508;

// Compares the four members one by one; RECT has no ==.
bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

::testing::AssertionResult RectIs(const RECT& actual, const RECT& expected)
{
    if (Same(actual, expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.left << ", " << actual.top << ", " << actual.right << ", "
                                         << actual.bottom << ") instead of (" << expected.left << ", "
                                         << expected.top << ", " << expected.right << ", " << expected.bottom << ")";
}

// The prescan range is the whole bed, so the frame maps against the full pane; every other field
// is zero.
ScanSettings Area(int x, int y, int cx, int cy)
{
    ScanSettings s = {};
    s.prescanWidth = kBedWidth;
    s.prescanLength = kBedLength;
    s.x = WORD(x);
    s.y = WORD(y);
    s.cx = WORD(cx);
    s.cy = WORD(cy);
    return s;
}

// Linear search by id; returns nullptr when the id is absent, and LetterAndLegalHideOnShortBeds
// dereferences the result unchecked, so ids 1708, 1710 and 1711 must always be laid out.
const PaperButtonPlace* Button(const PaneLayout& layout, int id)
{
    for (const PaperButtonPlace& b : layout.buttons)
        if (b.id == id)
            return &b;
    return nullptr;
}

TEST(PreviewLayout, WideAreaCutsThePaneRightAndPlacesTheButtonsForTheFullArea)
{
    // The etched frame below is 38 pixels out on the left, top and right (2 * 16 + 6) and 6 below,
    // which is what puts 16 here as the text height.
    const PaneLayout layout = LayoutPreviewGeometry(kControl, 16, 20, kBedWidth, kBedLength);
    EXPECT_TRUE(RectIs(layout.previewRect, kPane));
    // 363 comes from trunc(2550 * 500 / 3508); the 500-pixel height is kept because the width is
    // what limits.
    EXPECT_EQ(layout.previewWidth, 363);
    EXPECT_EQ(layout.previewHeight, 500);
    // Room for a ruler of 2 text heights + 6 left, top and right, 6 below.
    EXPECT_TRUE(RectIs(layout.etchedFrame, RECT{362, 12, 838, 556}));

    struct Case {
        int id;
        int x, y; // bottom edge at the paper's length: length * scale - 20 + 50
        bool visible;
    };
    // Worked for 1710: trunc(3300 * 500 / 3508) = 470, then 470 - 20 + 50 = 500; for 1711, 4200
    // gives 598 - 20 + 50 = 628, past the 3508 bed, so it is hidden.
    const Case cases[] = {
        {1704, 817, 201, true}, {1705, 367, 136, true}, {1706, 367, 462, true}, {1707, 367, 383, true},
        {1708, 367, 530, true}, {1710, 817, 500, true}, {1711, 817, 628, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const PaperButtonPlace* b = Button(layout, c.id);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->x, c.x);
        EXPECT_EQ(b->y, c.y);
        EXPECT_EQ(b->visible, c.visible);
    }
}

TEST(PreviewLayout, TallAreaCutsThePaneBottom)
{
    // A 400 x 600 area is taller than the bed's ratio, so the width stays 400 and the height is
    // cut instead.
    const PaneLayout layout = LayoutPreviewGeometry(RECT{400, 50, 800, 650}, 16, 20, kBedWidth, kBedLength);
    EXPECT_TRUE(RectIs(layout.previewRect, RECT{400, 50, 800, 600})); // 3508 * 400 / 2550 = 550.27
    EXPECT_EQ(layout.previewWidth, 400);
    EXPECT_EQ(layout.previewHeight, 550);
}

// Letter shows from a length of exactly 3300 and Legal from exactly 4200; both limits are
// inclusive, and 1708 shows at every length tried.
TEST(PreviewLayout, LetterAndLegalHideOnShortBeds)
{
    struct Case {
        WORD length;
        bool letter, legal;
    };
    const Case cases[] = {{3035, false, false}, {3299, false, false}, {3300, true, false},
                          {4199, true, false},  {4200, true, true},   {5000, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const PaneLayout layout = LayoutPreviewGeometry(kControl, 16, 20, kBedWidth, c.length);
        EXPECT_EQ(Button(layout, 1710)->visible, c.letter);
        EXPECT_EQ(Button(layout, 1711)->visible, c.legal);
        EXPECT_TRUE(Button(layout, 1708)->visible);
    }
}

TEST(PreviewLayout, BedWithoutSizeKeepsTheWholeArea)
{
    // A zero bed size leaves the pane at the whole control area rather than scaling by zero.
    const PaneLayout layout = LayoutPreviewGeometry(kControl, 16, 20, 0, 0);
    EXPECT_TRUE(RectIs(layout.previewRect, kControl));
}

// The stored y and length are bed units, mapped to pixels at 500 / 3508 and cut to the pane; 300
// gives 42.76, rounded to 43, so the top is 93. Each handle is a 10-pixel square centred at x =
// 581 on its edge.
TEST(PrescanRange, StartsFromTheStoredRange)
{
    struct Case {
        const char* name;
        int storedY, storedLength;
        RECT range, top, bottom;
    };
    const Case cases[] = {
        {"defaults: the whole bed", 0, kBedLength, {400, 50, 763, 550}, {576, 45, 586, 55}, {576, 545, 586, 555}},
        {"1 inch down, 3 inches long", 300, 900, {400, 93, 763, 221}, {576, 88, 586, 98}, {576, 216, 586, 226}},
        {"longer than the bed: cut at the pane", 300, 5000, {400, 93, 763, 550}, {576, 88, 586, 98},
         {576, 545, 586, 555}},
        {"stored below the bed: an empty range at the bottom", 9000, 900, {400, 550, 763, 550},
         {576, 545, 586, 555}, {576, 545, 586, 555}},
        {"stored above the bed and upside down", -300, -900, {400, 50, 763, 50}, {576, 45, 586, 55},
         {576, 45, 586, 55}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PrescanRangeGeometry g = InitPrescanRangeGeometry(kPane, kBedLength, c.storedY, c.storedLength);
        EXPECT_TRUE(RectIs(g.range, c.range));
        EXPECT_TRUE(RectIs(g.topHandle, c.top));
        EXPECT_TRUE(RectIs(g.bottomHandle, c.bottom));
    }
}

// A range shorter than 128 pixels grows down from its top, unless that would pass the pane's
// bottom; in that case it grows up from the bottom, 550 - 128 = 422. A reversed range is swapped
// first.
TEST(PrescanRange, ButtonUpKeepsAtLeast900Units)
{
    // 900 units are trunc(363 / 2550 * 900) = 128 pixels.
    struct Case {
        const char* name;
        RECT dragged, finished;
    };
    const Case cases[] = {
        {"1 pixel high grows downward", {400, 200, 763, 201}, {400, 200, 763, 328}},
        {"1 pixel high at the bottom grows upward", {400, 540, 763, 541}, {400, 422, 763, 550}},
        {"at the very bottom", {400, 550, 763, 550}, {400, 422, 763, 550}},
        {"upside down is turned over", {400, 300, 763, 100}, {400, 100, 763, 300}},
        {"upside down and short", {400, 201, 763, 200}, {400, 200, 763, 328}},
        {"high enough stays", {400, 100, 763, 228}, {400, 100, 763, 228}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scale comes from the pane width and the bed width, not from the lengths.
        EXPECT_TRUE(RectIs(FinishPrescanRange(c.dragged, kPane, kBedWidth), c.finished));
    }
}

// Handle 0 moves the top and handle 1 the bottom, each clamped to the pane's top and bottom (10
// becomes 50, 900 becomes 550); the top may pass the bottom, and the range is only put right by
// FinishPrescanRange.
TEST(PrescanRange, DiamondDragsStayInThePane)
{
    const RECT range = {400, 100, 763, 300};
    EXPECT_TRUE(RectIs(DragPrescanRange(range, 0, 10, kPane), RECT{400, 50, 763, 300}));
    EXPECT_TRUE(RectIs(DragPrescanRange(range, 0, 400, kPane), RECT{400, 400, 763, 300})); // past the bottom one
    EXPECT_TRUE(RectIs(DragPrescanRange(range, 1, 900, kPane), RECT{400, 100, 763, 550}));
    EXPECT_TRUE(RectIs(DragPrescanRange(range, 1, 20, kPane), RECT{400, 100, 763, 50}));
    RECT top, bottom;
    // RangeHandleAt is given only the top square; it returns 0 for a point inside it and 1 for any
    // other point, and the square's right side counts as outside.
    RangeHandles(range, top, bottom);
    EXPECT_EQ(RangeHandleAt(POINT{581, 100}, top), 0);
    EXPECT_EQ(RangeHandleAt(POINT{581, 300}, top), 1);
    EXPECT_EQ(RangeHandleAt(POINT{586, 100}, top), 1); // right side of the square is outside
}

// Right = left + round(cx * scale) + 1: for 1200 units that is 443 + 171 + 1 = 615, and the same
// extra pixel makes cx = 0 a 1-pixel frame. The whole bed would reach 764 and is cut to 763.
TEST(ScanArea, FrameFromSettings)
{
    struct Case {
        const char* name;
        ScanSettings settings;
        RECT frame;
    };
    const Case cases[] = {
        {"cx = 0 gives a frame 1 pixel wide", Area(0, 0, 0, 0), {400, 50, 401, 51}},
        {"1 x 2 inches at 1 x 3 inches", Area(300, 600, 1200, 900), {443, 136, 615, 265}},
        {"the whole bed is cut at the pane", Area(0, 0, kBedWidth, kBedLength), {400, 50, 763, 550}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(RectIs(SelectionFromSettingsGeometry(kPane, kBedLength, c.settings), c.frame));
    }
    // Grows the frame by one pixel right and down for repainting, but never past the pane.
    EXPECT_TRUE(RectIs(SelectionInvalidRect(RECT{443, 136, 615, 265}, kPane), RECT{443, 136, 616, 266}));
    EXPECT_TRUE(RectIs(SelectionInvalidRect(RECT{400, 50, 763, 550}, kPane), kPane));
}

// Pixels relative to the pane times 2550 / 363, rounded: 43 gives 302 and 86 gives 604. Reversed
// corners give the same figures. Sizes are cut so the area ends at the bed: y 3161 leaves cy 3508
// - 3161 = 347 instead of 351, and the full pane's 3512 becomes 3508.
TEST(ScanArea, SettingsFromFrame)
{
    struct Case {
        const char* name;
        RECT frame;
        int x, y, cx, cy;
    };
    const Case cases[] = {
        {"a frame", {443, 136, 615, 265}, 302, 604, 1208, 906},
        {"the same frame inside out", {615, 265, 443, 136}, 302, 604, 1208, 906},
        {"cut at the bed's right and bottom", {700, 500, 763, 550}, 2107, 3161, 443, 347},
        {"the whole pane", {400, 50, 763, 550}, 0, 0, 2550, 3508},
        {"a point", {500, 300, 500, 300}, 702, 1756, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Non-zero start values show that all four fields are overwritten, including the zeros for
        // a point.
        ScanSettings s = Area(1, 2, 3, 4);
        SettingsFromSelection(c.frame, kPane, s);
        EXPECT_EQ(s.x, c.x);
        EXPECT_EQ(s.y, c.y);
        EXPECT_EQ(s.cx, c.cx);
        EXPECT_EQ(s.cy, c.cy);
    }
}

TEST(HitZones, FirstZoneHoldingThePointAndItsCursor)
{
    // The table shows each corner zone reaching 3 pixels each way (97 to 102 around 100) and each
    // edge band running from 3 inside to 2 outside. Zones are checked in order: corners 0 to 3,
    // edges 4 to 7, inside 8, none 9. The first zone holding the point wins, which is why a point
    // at 200, 100 is the top-right corner rather than the right edge.
    const HitZones zones = BuildHitZones(RECT{100, 100, 200, 200});
    struct Case {
        const char* name;
        POINT point;
        int zone;
        EditorCursor cursor;
    };
    const Case cases[] = {
        {"top-left corner", {97, 97}, 0, EditorCursor::SizeNWSE},
        {"top-left corner, inner end", {102, 102}, 0, EditorCursor::SizeNWSE},
        {"top edge next to the corner", {103, 100}, 4, EditorCursor::SizeNS},
        {"x = R at the top: top-right corner", {200, 100}, 1, EditorCursor::SizeNESW},
        {"x = R between T and B: right edge", {200, 150}, 7, EditorCursor::SizeWE},
        {"x = R just below the corner: right edge", {200, 103}, 7, EditorCursor::SizeWE},
        {"x = R at the bottom: bottom-right corner", {200, 200}, 3, EditorCursor::SizeNWSE},
        {"just left of R: still the right edge", {197, 150}, 7, EditorCursor::SizeWE},
        {"inside", {196, 150}, 8, EditorCursor::Move},
        {"middle", {150, 150}, 8, EditorCursor::Move},
        {"left edge", {100, 150}, 6, EditorCursor::SizeWE},
        {"bottom edge", {150, 200}, 5, EditorCursor::SizeNS},
        {"bottom-left corner", {98, 201}, 2, EditorCursor::SizeNESW},
        {"below the bottom edge", {150, 203}, 9, EditorCursor::Cross},
        {"right of the right edge", {203, 150}, 9, EditorCursor::Cross},
        {"outside the corner", {96, 96}, 9, EditorCursor::Cross},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int zone = HitZoneAt(zones, c.point);
        EXPECT_EQ(zone, c.zone);
        EXPECT_EQ(ZoneCursor(zone), c.cursor);
    }
}

// A point on a diamond goes to the range unless a frame drag is under way; a point outside the
// pane only continues a drag already started; the pane's right edge, 763, counts as outside.
TEST(MouseRouting, RangeDiamondsSelectionOrNothing)
{
    const RECT top = {576, 88, 586, 98}, bottom = {576, 216, 586, 226};
    struct Case {
        const char* name;
        POINT point;
        bool rangeDragging, selectionDragging;
        MouseTarget target;
    };
    const Case cases[] = {
        {"on the top diamond", {580, 90}, false, false, MouseTarget::PrescanRange},
        {"on the bottom diamond", {580, 220}, false, false, MouseTarget::PrescanRange},
        {"on a diamond during a frame drag", {580, 90}, false, true, MouseTarget::Selection},
        {"in the pane", {500, 300}, false, false, MouseTarget::Selection},
        {"outside during a range drag", {100, 100}, true, false, MouseTarget::PrescanRange},
        {"outside during a frame drag", {100, 100}, false, true, MouseTarget::Selection},
        {"outside", {100, 100}, false, false, MouseTarget::None},
        {"on the pane's right edge line", {763, 300}, false, false, MouseTarget::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RouteMouseTarget(c.point, top, bottom, kPane, c.rangeDragging, c.selectionDragging), c.target);
    }
    // x is the low word and y the high word: 0x64 is 100 and 0xC8 is 200.
    const POINT p = MousePoint(LPARAM(0x00C80064));
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 200);
    // Both words are read unsigned, so all bits set gives 65535 each rather than -1.
    const POINT corner = MousePoint(LPARAM(-1)); // both words unsigned
    EXPECT_EQ(corner.x, 65535);
    EXPECT_EQ(corner.y, 65535);
}

// The starting frame is the one SelectionFromSettingsGeometry gives for the 1200 x 900 area. Press
// stores the press result and the press point, so a later Drag continues from both.
class SelectionDrag : public ::testing::Test {
protected:
    RECT frame = {443, 136, 615, 265}; // 172 x 129
    HitZones zones = BuildHitZones(frame);
    POINT last = {};

    SelectionPress Press(POINT at, bool shift = false)
    {
        const SelectionPress press = PressSelection(frame, zones, at, shift, kPane);
        frame = press.selection;
        last = at;
        return press;
    }
    // Drag does not update last itself, so DragSelection must advance it: in
    // MoveStopsAtTheRightEdgeKeepingItsWidth the third step moves by -60 from 760, the point of
    // the stopped drag, not from 700.
    void Drag(int zone, POINT to) { frame = DragSelection(frame, zone, to, last, kPane); }
};

// The clip is the pane grown by one pixel on each side. The corner drag moves only the right and
// bottom edges, so the frame turns inside out; SettingsFromSelection still gives 20 * 2550 / 363 =
// 140 and a cy of round(36 * 7.025) = 253.
TEST_F(SelectionDrag, InsideOutCornerDragIsNormalisedAtButtonUp)
{
    const SelectionPress press = Press(POINT{615, 265});
    ASSERT_EQ(press.zone, 3);
    EXPECT_TRUE(RectIs(press.clip, RECT{399, 49, 764, 551}));
    Drag(press.zone, POINT{420, 100});
    EXPECT_TRUE(RectIs(frame, RECT{443, 136, 420, 100})); // inside out while dragging
    ScanSettings s = Area(0, 0, 0, 0);
    SettingsFromSelection(frame, kPane, s); // the figures are the normalised frame's
    EXPECT_EQ(s.x, 140);
    EXPECT_EQ(s.y, 351);
    EXPECT_EQ(s.cx, 162);
    EXPECT_EQ(s.cy, 253);
    EXPECT_TRUE(RectIs(NormaliseRect(frame), RECT{420, 100, 443, 136}));
}

// The clip keeps the grab point's distances to the frame edges: the left is 400 + (500 - 443) - 3
// = 454 and the right is 763 - (615 - 500) + 3 = 651.
TEST_F(SelectionDrag, MoveStopsAtTheRightEdgeKeepingItsWidth)
{
    const SelectionPress press = Press(POINT{500, 200});
    ASSERT_EQ(press.zone, kZoneMove);
    // Up to the pane's edges and 3 pixels beyond.
    EXPECT_TRUE(RectIs(press.clip, RECT{454, 111, 651, 488}));
    Drag(press.zone, POINT{700, 200});
    EXPECT_TRUE(RectIs(frame, RECT{591, 136, 763, 265}));
    Drag(press.zone, POINT{760, 200});
    EXPECT_TRUE(RectIs(frame, RECT{591, 136, 763, 265}));
    Drag(press.zone, POINT{700, 210}); // back left follows the mouse from where it is
    EXPECT_TRUE(RectIs(frame, RECT{531, 146, 703, 275}));
}

TEST_F(SelectionDrag, MoveClampsLeftThenRightThenTopThenBottom)
{
    // A move by -200, -200 would place the left edge at 243 and the top at -64; each is pushed
    // back to the pane and the 172 x 129 size is kept, giving 572 and 179.
    const SelectionPress press = Press(POINT{500, 200});
    Drag(press.zone, POINT{300, 0});
    EXPECT_TRUE(RectIs(frame, RECT{400, 50, 572, 179}));
}

// Each case starts from the fixture frame because the result is not stored. Edges and corners go
// straight to the clamped mouse position, so last is not needed, and a corner dragged past the
// opposite edge leaves the frame inside out.
TEST_F(SelectionDrag, EdgesAndCornersStayInThePane)
{
    struct Case {
        const char* name;
        int zone;
        POINT to;
        RECT frame;
    };
    const Case cases[] = {
        {"top-left above and left of the pane", 0, {300, 10}, {400, 50, 615, 265}},
        {"top-right past the right", 1, {900, 10}, {443, 50, 763, 265}},
        {"bottom-left past the bottom", 2, {450, 900}, {450, 136, 615, 550}},
        {"bottom-right above the pane", 3, {700, 10}, {443, 136, 700, 50}},
        {"top edge", 4, {0, 10}, {443, 50, 615, 265}},
        {"bottom edge", 5, {0, 600}, {443, 136, 615, 550}},
        {"left edge", 6, {10, 0}, {400, 136, 615, 265}},
        {"right edge past the pane", 7, {900, 0}, {443, 136, 763, 265}},
        {"right edge left of the left edge", 7, {420, 0}, {443, 136, 420, 265}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        POINT unused = {};
        EXPECT_TRUE(RectIs(DragSelection(frame, c.zone, c.to, unused, kPane), c.frame));
    }
}

// Without Shift a press outside the frame only marks a new frame as pending. The test then sets
// the zero-size start itself, and later moves drag the right and bottom edge, with x clamped to
// the pane's 400.
TEST_F(SelectionDrag, ClickOutsideStartsANewFrameAtTheFirstMove)
{
    const SelectionPress press = Press(POINT{420, 400});
    ASSERT_EQ(press.zone, kZoneNone);
    EXPECT_TRUE(press.pending);
    EXPECT_FALSE(press.jumped);
    EXPECT_TRUE(RectIs(press.selection, RECT{443, 136, 615, 265})); // unchanged until a move
    // The first move starts the frame where the mouse is now.
    frame = RECT{450, 420, 450, 420};
    Drag(press.zone, POINT{450, 420});
    Drag(press.zone, POINT{520, 500});
    EXPECT_TRUE(RectIs(NormaliseRect(frame), RECT{450, 420, 520, 500}));
    Drag(press.zone, POINT{380, 300}); // up and left of the start, past the pane
    EXPECT_TRUE(RectIs(NormaliseRect(frame), RECT{400, 300, 450, 420}));
}

// Called directly rather than through Press, so every case starts from the same frame, and Same
// checks that the input is unchanged. The 172 x 129 size is placed at the click and cut at the
// pane: 700 + 172 is cut to 763 and 500 + 129 to 550.
TEST_F(SelectionDrag, ShiftClickOutsideJumpsKeepingTheSizeCutAtThePane)
{
    struct Case {
        const char* name;
        POINT at;
        RECT frame;
    };
    const Case cases[] = {
        {"room enough", {450, 300}, {450, 300, 622, 429}},
        {"near the bottom-right", {700, 500}, {700, 500, 763, 550}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RECT before = frame;
        const SelectionPress press = PressSelection(frame, zones, c.at, true, kPane);
        EXPECT_EQ(press.zone, kZoneNone);
        EXPECT_TRUE(press.jumped);
        EXPECT_FALSE(press.pending);
        EXPECT_TRUE(RectIs(press.selection, c.frame));
        EXPECT_TRUE(RectIs(press.clip, RECT{399, 49, 764, 551}));
        EXPECT_TRUE(Same(frame, before));
    }
    // Shift inside the frame is an ordinary move.
    const SelectionPress inside = PressSelection(frame, zones, POINT{500, 200}, true, kPane);
    EXPECT_EQ(inside.zone, kZoneMove);
    EXPECT_FALSE(inside.jumped);
}

// A press inside only picks the move zone; the frame is unchanged until a drag happens.
TEST_F(SelectionDrag, PressInsideWithoutAMoveLeavesTheFrame)
{
    const SelectionPress press = Press(POINT{500, 200});
    EXPECT_TRUE(RectIs(press.selection, RECT{443, 136, 615, 265}));
    EXPECT_FALSE(press.pending);
    EXPECT_FALSE(press.jumped);
}

} // namespace

// The arrow keys in the pane: a move keeps the frame whole inside the pane,
// a resize (Shift) moves the right and bottom edges and keeps a pixel.
TEST(KeyboardFrame, ArrowsMoveAndResizeWithinThePane)
{
    // The right edge here is 764, one more than kPane, so frames may reach x = 764.
    const RECT pane{400, 50, 764, 550};
    const RECT frame{443, 136, 615, 265};
    const struct Case {
        const char* name;
        RECT from;
        int dx, dy;
        bool resize;
        RECT to;
    } cases[] = {
        {"right by one", frame, 1, 0, false, {444, 136, 616, 265}},
        {"up by ten", frame, 0, -10, false, {443, 126, 615, 255}},
        {"left past the pane stops at its edge", frame, -100, 0, false, {400, 136, 572, 265}},
        {"down past the pane stops at its edge", frame, 0, 400, false, {443, 421, 615, 550}},
        {"already at the edge: nothing", {400, 50, 500, 100}, -1, -1, false, {400, 50, 500, 100}},
        {"wider by one", frame, 1, 0, true, {443, 136, 616, 265}},
        {"shorter by ten", frame, 0, -10, true, {443, 136, 615, 255}},
        {"wider than the pane is cut at it", frame, 500, 0, true, {443, 136, 764, 265}},
        {"narrower than a pixel keeps one", frame, -500, -500, true, {443, 136, 444, 137}},
        {"an inside-out frame is normalised first", {615, 265, 443, 136}, 1, 0, false, {444, 136, 616, 265}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A move keeps the size and stops at the pane edge (-100 gives left 400 and right 572). A
        // resize moves only the right and bottom edges and keeps at least one pixel (-500 gives
        // 444, 137).
        const RECT to = NudgeSelection(c.from, c.dx, c.dy, c.resize, pane);
        EXPECT_EQ(to.left, c.to.left);
        EXPECT_EQ(to.top, c.to.top);
        EXPECT_EQ(to.right, c.to.right);
        EXPECT_EQ(to.bottom, c.to.bottom);
    }
}
