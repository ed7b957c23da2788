// The scan-area editor on top of the preview pane: the red frame of the scan
// area with its nine hit zones, and the blue prescan range with its two cyan
// diamonds. Both drags run in the dialog's own message handling: the mouse is
// captured and the cursor confined at button down, and button up, a lost
// capture or a move without the button held ends the drag and frees the
// cursor.
#include "pane.h"

#include <string>
#include <utility>

#include "binding.h"
#include "dialogitems.h"
#include "dialogstate.h"
#include "preview/geometry.h"
#include "profile.h"
#include "simpleres.h"

namespace {

constexpr COLORREF kFrameColour = RGB(255, 0, 0);
constexpr COLORREF kRangeColour = RGB(0, 0, 255);
constexpr COLORREF kDiamondColour = RGB(0, 255, 255);

bool PreviewPresent()
{
    return BitmapPresent(&previewImage.bitmap);
}

// The pane is erased by the system only while there is no picture to paint.
void InvalidatePane(HWND dialog, const RECT& area)
{
    InvalidateRect(dialog, &area, PreviewPresent() ? FALSE : TRUE);
}

HCURSOR CursorHandle(EditorCursor cursor)
{
    switch (cursor) {
    case EditorCursor::Move: return cursorMove;
    case EditorCursor::SizeNS: return cursorSizeNS;
    case EditorCursor::SizeWE: return cursorSizeWE;
    case EditorCursor::SizeNWSE: return cursorSizeNWSE;
    case EditorCursor::SizeNESW: return cursorSizeNESW;
    case EditorCursor::Cross: break;
    }
    return cursorCross;
}

void ShowCursorHandle(HCURSOR cursor)
{
    if (cursor)
        SetCursor(cursor);
}

// Confines the cursor to `clip` (client coordinates), kept in screen
// coordinates in cursorClip.
void ConfineCursor(HWND dialog, RECT clip)
{
    MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&clip), 2);
    previewArea.cursorClip = clip;
    ClipCursor(&previewArea.cursorClip);
}

void EndConfinement()
{
    ClipCursor(nullptr);
}

void Capture(HWND dialog)
{
    if (GetCapture() != dialog)
        SetCapture(dialog);
}

// A frame drawn with the given pen and the null brush, clipped to the pane;
// in R2_NOTXORPEN when `inverting`, so that a second drawing removes it.
struct FramePainter {
    FramePainter(HWND window, COLORREF colour, bool inverting)
        : dialog(window), dc(GetDC(window)), pen(CreatePen(PS_SOLID, 1, colour)), state(SaveDC(dc))
    {
        if (inverting)
            SetROP2(dc, R2_NOTXORPEN);
        SelectObject(dc, pen);
        SelectObject(dc, GetStockObject(NULL_BRUSH));
        if (framePaintRegion)
            ExtSelectClipRgn(dc, framePaintRegion, RGN_COPY);
        const RECT& pane = previewArea.previewRect;
        IntersectClipRect(dc, pane.left, pane.top, pane.right, pane.bottom);
    }
    ~FramePainter()
    {
        RestoreDC(dc, state);
        DeleteObject(pen);
        ReleaseDC(dialog, dc);
    }
    FramePainter(const FramePainter&) = delete;
    FramePainter& operator=(const FramePainter&) = delete;

    HWND dialog;
    HDC dc;
    HPEN pen;
    int state;
};

// Button up, or the drag ended otherwise: the frame is normalised, the
// figures and the picture follow the new area.
void FinishSelectionDrag(HWND dialog)
{
    previewArea.areaChanged = 1;
    previewArea.selectionDragging = 0;
    previewArea.newSelectionPending = 0;
    EndConfinement();
    previewArea.selection = NormaliseRect(previewArea.selection);
    DrawInfoPanel(dialog, &dialogSettings, nullptr, 2);
    RefreshPreview(dialog, &dialogSettings);
    BuildHitZones();
    DrawPrescanRange(dialog, &previewArea.prescanRange, 0);
    DrawSelectionFrame(dialog, &previewArea.selection, 0);
    SetButton(dialog, IDC_AUTOSIZE, previewArea.autoSizeOn);
    // The focus mark, left out while the frame moved, comes back.
    if (GetFocus() == GetDlgItem(dialog, IDC_PREVIEW))
        InvalidatePane(dialog, SelectionInvalidRect(previewArea.selection, previewArea.previewRect));
}

void FinishRangeDrag(HWND dialog)
{
    previewArea.rangeDragging = 0;
    EndConfinement();
    RECT range = previewArea.prescanRange;
    if (range.top > range.bottom)
        std::swap(range.top, range.bottom);
    previewArea.prescanRange = range;
    DrawPrescanRange(dialog, &previewArea.prescanRange, 1);
    previewArea.prescanRange =
        FinishPrescanRange(previewArea.prescanRange, previewArea.previewRect, dialogSettings.prescanWidth);
    DrawPrescanRange(dialog, &previewArea.prescanRange, 0);
    DrawSelectionFrame(dialog, &previewArea.selection, 0);
    RangeHandles(previewArea.prescanRange, previewArea.rangeTopHandle, previewArea.rangeBottomHandle);
}

void TrackSelection(HWND dialog, UINT message, WPARAM wParam, ScanSettings* settings, POINT point)
{
    PreviewArea& area = previewArea;
    const RECT& pane = area.previewRect;
    switch (message) {
    case WM_MOUSEMOVE:
        if (area.selectionDragging && !(wParam & MK_LBUTTON)) {
            // The button went up where this window never heard of it.
            FinishSelectionDrag(dialog);
            return;
        }
        if (area.newSelectionPending) {
            DrawSelectionFrame(dialog, &area.selection, 0);
            area.selection = RECT{point.x, point.y, point.x, point.y};
            area.newSelectionPending = 0;
        }
        if (!area.selectionDragging) {
            ShowCursorHandle(CursorHandle(ZoneCursor(HitZoneAt(area.hitZones, point))));
            return;
        }
        area.autoSizeOn = 0;
        DrawSelectionFrame(dialog, &area.selection, 1);
        area.selection = DragSelection(area.selection, area.dragZone, point, area.dragLast, pane);
        DrawInfoPanel(dialog, settings, nullptr, 1);
        DrawSelectionFrame(dialog, &area.selection, 1);
        return;
    case WM_LBUTTONDOWN: {
        const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        const SelectionPress press = PressSelection(area.selection, area.hitZones, point, shift, pane);
        area.selectionDragging = 1;
        area.dragZone = static_cast<BYTE>(press.zone);
        area.dragLast = point;
        area.selection = press.selection;
        area.newSelectionPending = press.pending ? 1 : 0;
        // The pane is repainted now, the frame inverted as the drag draws it,
        // so that each step removes exactly what the one before drew.
        InvalidatePane(dialog, pane);
        UpdateWindow(dialog);
        if (press.jumped) {
            // The figures and the settings follow the frame that moved.
            DrawInfoPanel(dialog, settings, nullptr, 1);
            ShowCursorHandle(cursorSizeNWSE);
            for (int id : {IDC_SERVICE_INFO, IDC_SERVICE_PORT, IDC_SERVICE_REPORT})
                Enable(dialog, id, true);
        }
        ConfineCursor(dialog, press.clip);
        return;
    }
    case WM_LBUTTONUP:
        if (area.selectionDragging)
            FinishSelectionDrag(dialog);
        return;
    default:
        return;
    }
}

void TrackPrescanRange(HWND dialog, UINT message, WPARAM wParam, POINT point)
{
    PreviewArea& area = previewArea;
    switch (message) {
    case WM_MOUSEMOVE:
        if (area.rangeDragging && !(wParam & MK_LBUTTON)) {
            FinishRangeDrag(dialog);
            return;
        }
        if (!area.rangeDragging) {
            ShowCursorHandle(cursorSizeNS);
            return;
        }
        DrawPrescanRange(dialog, &area.prescanRange, 1);
        area.prescanRange = DragPrescanRange(area.prescanRange, area.rangeHandle, point.y, area.previewRect);
        DrawPrescanRange(dialog, &area.prescanRange, 1);
        return;
    case WM_LBUTTONDOWN: {
        area.rangeHandle = static_cast<BYTE>(RangeHandleAt(point, area.rangeTopHandle));
        area.rangeDragging = 1;
        InvalidatePane(dialog, area.previewRect);
        UpdateWindow(dialog);
        const RECT& pane = area.previewRect;
        ConfineCursor(dialog, RECT{pane.left - 1, pane.top - 1, pane.right + 1, pane.bottom + 1});
        return;
    }
    case WM_LBUTTONUP:
        if (area.rangeDragging)
            FinishRangeDrag(dialog);
        return;
    default:
        return;
    }
}

// The arrow keys in the pane: the frame moves by a pixel (ten with Ctrl),
// or with Shift its right and bottom edges do. The figures and the settings
// follow at once, the picture's levels at the next timer tick, as after a
// drag.
void NudgeFrame(HWND dialog, int dx, int dy, bool resize)
{
    PreviewArea& area = previewArea;
    if (area.selectionDragging || area.rangeDragging)
        return;
    const RECT moved = NudgeSelection(area.selection, dx, dy, resize, area.previewRect);
    if (EqualRect(&moved, &area.selection))
        return;
    InvalidatePane(dialog, SelectionInvalidRect(area.selection, area.previewRect));
    area.selection = moved;
    InvalidatePane(dialog, SelectionInvalidRect(area.selection, area.previewRect));
    area.autoSizeOn = 0;
    SetButton(dialog, IDC_AUTOSIZE, 0);
    area.areaChanged = 1;
    DrawInfoPanel(dialog, &dialogSettings, nullptr, 1);
    BuildHitZones();
    lastChangeTick = GetTickCount();
}

// The pane's own procedure, which the keyboard handling below passes on to.
WNDPROC paneProcedure;

LRESULT CALLBACK PaneKeyboardProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_KEYDOWN: {
        const int step = (GetKeyState(VK_CONTROL) & 0x8000) ? 10 : 1;
        const bool resize = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        int dx = 0, dy = 0;
        switch (wParam) {
        case VK_LEFT: dx = -step; break;
        case VK_RIGHT: dx = step; break;
        case VK_UP: dy = -step; break;
        case VK_DOWN: dy = step; break;
        default: break;
        }
        if (dx || dy) {
            NudgeFrame(GetParent(pane), dx, dy, resize);
            return 0;
        }
        break;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidatePane(GetParent(pane), SelectionInvalidRect(previewArea.selection, previewArea.previewRect));
        break;
    default:
        break;
    }
    return CallWindowProcA(paneProcedure, pane, message, wParam, lParam);
}

} // namespace

HRGN framePaintRegion;

void AttachPaneKeyboard(HWND dialog)
{
    Subclass(GetDlgItem(dialog, IDC_PREVIEW), PaneKeyboardProc, &paneProcedure);
}

void DrawFrameFocus(HWND dialog)
{
    HWND pane = GetDlgItem(dialog, IDC_PREVIEW);
    if (!pane || GetFocus() != pane || previewArea.selectionDragging)
        return;
    RECT mark = NormaliseRect(previewArea.selection);
    InflateRect(&mark, -2, -2);
    if (mark.right <= mark.left || mark.bottom <= mark.top)
        return;
    FramePainter painter(dialog, kFrameColour, false);
    SetTextColor(painter.dc, RGB(0, 0, 0));
    SetBkColor(painter.dc, RGB(255, 255, 255));
    DrawFocusRect(painter.dc, &mark);
}

void InitPrescanRange(ScanSettings* settings)
{
    const std::string file = SettingsFilePath();
    const int storedY = ReadInt(file, kSectionScanner, "Prescan Y", 0);
    const int storedLength = ReadInt(file, kSectionScanner, "Prescan Length", settings->prescanLength);
    const PrescanRangeGeometry range =
        InitPrescanRangeGeometry(previewArea.previewRect, settings->prescanLength, storedY, storedLength);
    previewArea.prescanRange = range.range;
    previewArea.rangeTopHandle = range.topHandle;
    previewArea.rangeBottomHandle = range.bottomHandle;
}

void SelectionFromSettings(HWND dialog, const ScanSettings* settings)
{
    const RECT old = SelectionInvalidRect(previewArea.selection, previewArea.previewRect);
    if (old.right > old.left && old.bottom > old.top)
        InvalidatePane(dialog, old);
    previewArea.selection =
        SelectionFromSettingsGeometry(previewArea.previewRect, settings->prescanLength, *settings);
}

void SettingsFromSelection(ScanSettings* settings)
{
    SettingsFromSelection(previewArea.selection, previewArea.previewRect, *settings);
}

void BuildHitZones()
{
    previewArea.hitZones = BuildHitZones(previewArea.selection);
}

void DrawSelectionFrame(HWND dialog, const RECT* rect, int xorMode)
{
    FramePainter painter(dialog, kFrameColour, xorMode == 1 || previewArea.selectionDragging);
    Rectangle(painter.dc, rect->left, rect->top, rect->right, rect->bottom);
}

void DrawPrescanRange(HWND dialog, const RECT* rect, int xorMode)
{
    FramePainter painter(dialog, kRangeColour, xorMode == 1 || previewArea.rangeDragging);
    Rectangle(painter.dc, rect->left, rect->top, rect->right, rect->bottom);
    HBRUSH cyan = CreateSolidBrush(kDiamondColour);
    SelectObject(painter.dc, cyan);
    const int mx = rect->left + (rect->right - rect->left) / 2;
    for (LONG y : {rect->top, rect->bottom}) {
        const POINT diamond[4] = {{mx, y - 5}, {mx - 5, y}, {mx, y + 5}, {mx + 5, y}};
        Polygon(painter.dc, diamond, 4);
    }
    SelectObject(painter.dc, GetStockObject(NULL_BRUSH));
    DeleteObject(cyan);
}

INT_PTR RouteMouse(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    const POINT point = MousePoint(lParam);
    PreviewArea& area = previewArea;
    switch (RouteMouseTarget(point, area.rangeTopHandle, area.rangeBottomHandle, area.previewRect,
                             area.rangeDragging != 0, area.selectionDragging != 0)) {
    case MouseTarget::PrescanRange:
        Capture(dialog);
        TrackPrescanRange(dialog, message, wParam, point);
        break;
    case MouseTarget::Selection:
        // A press in the pane gives it the keys: the arrows then fine-tune
        // the frame just drawn.
        if (message == WM_LBUTTONDOWN) {
            HWND paneControl = GetDlgItem(dialog, IDC_PREVIEW);
            if (paneControl && GetFocus() != paneControl)
                SetFocus(paneControl);
        }
        Capture(dialog);
        TrackSelection(dialog, message, wParam, &dialogSettings, point);
        break;
    case MouseTarget::None:
        ShowCursorHandle(cursorArrow);
        if (GetCapture() == dialog)
            ReleaseCapture();
        break;
    }
    return TRUE;
}

INT_PTR MouseTrackingLost(HWND dialog, UINT message, WPARAM, LPARAM lParam)
{
    // Taking the capture again for the dialog itself is no loss.
    if (message == WM_CAPTURECHANGED && reinterpret_cast<HWND>(lParam) == dialog)
        return TRUE;
    if (previewArea.selectionDragging)
        FinishSelectionDrag(dialog);
    if (previewArea.rangeDragging)
        FinishRangeDrag(dialog);
    if (message == WM_CANCELMODE && GetCapture() == dialog)
        ReleaseCapture();
    return message == WM_CAPTURECHANGED ? TRUE : FALSE;
}
