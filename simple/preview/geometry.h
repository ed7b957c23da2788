// Geometry of the preview pane and the scan-area editor, as values in and
// values out: the pane's uniform scale and the paper buttons along its rulers,
// the prescan range and its diamonds, the scan area in pixels and in 1/300
// inch, the nine hit zones with their cursors, and every step of the two
// drags. The window code holds the rectangles and calls these; nothing here
// touches a window or a device context.
//
// Rectangles are dialog client pixels; a point is in a RECT when
// left <= x < right and top <= y < bottom. Units are 1/300 inch.
#pragma once

#include <windows.h>

#include <array>

#include "records.h"

// The paper buttons standing along the rulers, with the paper lengths that
// place them.
constexpr int kPaperButtonCount = 7;

struct PaperButtonPlace {
    int id;
    int x, y;     // top-left corner; the buttons keep their size
    bool visible; // letter and legal hide on beds shorter than the paper
};

struct PaneLayout {
    RECT previewRect;  // the pane, cut to the bed's proportions
    int previewWidth;
    int previewHeight;
    RECT etchedFrame;  // control 1031 around the pane and its rulers (left, top, right, bottom)
    float scale;       // pixels per unit, the smaller of the two directions
    std::array<PaperButtonPlace, kPaperButtonCount> buttons;
};

// The pane's layout from the full control area (control 1019 shrunk by 3), the
// dialog font's text height, the height of paper button 1704 and the bed size.
// The frame and the buttons are placed for the full area; then the pane is cut
// so that one scale serves both directions.
PaneLayout LayoutPreviewGeometry(const RECT& controlArea, int textHeight, int buttonHeight,
                                 WORD prescanWidth, WORD prescanLength);

// The prescan range across the pane and the 10 x 10 hit squares of its two
// diamonds.
struct PrescanRangeGeometry {
    RECT range;
    RECT topHandle;
    RECT bottomHandle;
};

// The 10 x 10 squares centred on the diamonds of `range`.
void RangeHandles(const RECT& range, RECT& topHandle, RECT& bottomHandle);

// The range at dialog start, from the stored "Prescan Y" and "Prescan Length"
// (units) and the bed length; left and right are the pane's.
PrescanRangeGeometry InitPrescanRangeGeometry(const RECT& pane, WORD prescanLength,
                                              int storedPrescanY, int storedPrescanLength);

// A diamond drag step: handle 0 moves the top, 1 the bottom.
RECT DragPrescanRange(RECT range, int handle, int y, const RECT& pane);

// Button up after a diamond drag: top above bottom, at least 900 units high
// (grown downward, or upward at the pane's bottom), inside the pane's bottom.
RECT FinishPrescanRange(RECT range, const RECT& pane, WORD prescanWidth);

// Which diamond a button press picks: 0 on the top square, else 1.
int RangeHandleAt(POINT point, const RECT& topHandle);

// The scan area of `settings` (x, y, cx, cy) as a frame in the pane.
RECT SelectionFromSettingsGeometry(const RECT& pane, WORD prescanLength, const ScanSettings& settings);

// What must be repainted to remove the frame `selection` (its outline included).
RECT SelectionInvalidRect(const RECT& selection, const RECT& pane);

// The frame (normalised first) back into x, y, cx, cy of `settings`, within the bed.
void SettingsFromSelection(const RECT& selection, const RECT& pane, ScanSettings& settings);

// right >= left and bottom >= top.
RECT NormaliseRect(RECT rect);

// The nine hit zones of a frame, in test order: four corners (top-left,
// top-right, bottom-left, bottom-right), four edges (top, bottom, left,
// right), then the inside.
constexpr int kZoneMove = 8;
constexpr int kZoneNone = 9;
using HitZones = std::array<RECT, 9>;

HitZones BuildHitZones(const RECT& selection);

// The first zone holding the point, kZoneNone if none.
int HitZoneAt(const HitZones& zones, POINT point);

// The cursor each zone shows: the dialog's cursor resources, or the system cross.
enum class EditorCursor : int {
    Cross = 0,
    Move = 171,
    SizeNS = 172,
    SizeWE = 173,
    SizeNWSE = 174,
    SizeNESW = 175,
};

EditorCursor ZoneCursor(int zone);

// Where the mouse goes (RouteMouse).
enum class MouseTarget { PrescanRange, Selection, None };

MouseTarget RouteMouseTarget(POINT point, const RECT& topHandle, const RECT& bottomHandle,
                             const RECT& pane, bool rangeDragging, bool selectionDragging);

// The mouse position of a mouse message: both words taken as unsigned.
POINT MousePoint(LPARAM lParam);

// Button down in the scan-area editor.
struct SelectionPress {
    int zone;           // the zone the drag works on
    RECT selection;     // the frame after the press (moved by a Shift-click outside it)
    RECT clip;          // cursor confinement, client coordinates
    bool pending;       // a plain click outside: the first move starts a new frame
    bool jumped;        // a Shift-click outside: the service buttons become enabled
};

SelectionPress PressSelection(const RECT& selection, const HitZones& zones, POINT point, bool shift,
                              const RECT& pane);

// One drag step of the frame in `zone`; `last` is the previous mouse position
// of a move drag and follows the mouse.
RECT DragSelection(RECT selection, int zone, POINT point, POINT& last, const RECT& pane);

// The frame moved by (dx, dy) pixels, kept whole inside the pane; with
// `resize` its right and bottom edges move instead, the frame at least one
// pixel wide and high and inside the pane.
RECT NudgeSelection(RECT selection, int dx, int dy, bool resize, const RECT& pane);
