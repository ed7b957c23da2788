// The pane's place in the dialog and what surrounds it: the layout at dialog
// start (uniform scale, the etched frame, the paper buttons along the rulers)
// and the rulers drawn on every paint that reaches outside the pane.
#include "pane.h"

#include <cstdio>

#include "dialogstate.h"
#include "preview/geometry.h"
#include "preview/rulers.h"
#include "scanrules.h"
#include "simpleres.h"

namespace {

// The default font's height and average character width, in pixels.
struct TextMetrics {
    int height;
    int averageWidth;
};

// The metrics of the window device context's default font, which place the
// rulers and the buttons on them.
TextMetrics DefaultTextMetrics(HDC dc)
{
    // Zeroed first, so a failed GetTextMetricsA yields zero metrics instead of garbage.
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    return TextMetrics{metrics.tmHeight, metrics.tmAveCharWidth};
}

} // namespace

// Maps the control's screen rectangle into the dialog's client coordinates, both corners in one
// call, then shrinks it by 3 pixels on every side; for example 100..300 becomes 103..297. A
// missing control gives an all-zero rectangle.
RECT ControlClientRect(HWND dialog, int id)
{
    RECT rect{};
    HWND control = GetDlgItem(dialog, id);
    if (!control)
        return rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    InflateRect(&rect, -3, -3);
    return rect;
}

void LayoutPreview(HWND dialog)
{
    // The DC is needed only for the font metrics, so it is released before the layout is computed.
    HDC dc = GetDC(dialog);
    const TextMetrics text = DefaultTextMetrics(dc);
    ReleaseDC(dialog, dc);

    const RECT control = ControlClientRect(dialog, IDC_PREVIEW);
    previewArea.infoPanelRect = ControlClientRect(dialog, IDC_INFO_PANEL);

    RECT button{};
    // Only the height of the paper card button feeds the layout; the rectangle stays zero if that
    // control is missing.
    GetWindowRect(GetDlgItem(dialog, IDC_PAPER_CARD), &button);
    const PaneLayout layout = LayoutPreviewGeometry(control, text.height, button.bottom - button.top,
                                                    dialogSettings.prescanWidth, dialogSettings.prescanLength);

    // The etched frame is moved and shown only when the dialog has it.
    const RECT& frame = layout.etchedFrame;
    if (HWND etched = GetDlgItem(dialog, IDC_RULER_FRAME)) {
        MoveWindow(etched, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
        ShowWindow(etched, SW_SHOW);
    }
    for (const PaperButtonPlace& place : layout.buttons) {
        HWND paper = GetDlgItem(dialog, place.id);
        if (!paper)
            continue;
        // Hidden buttons are still moved; visible ones are not shown here, so a button hidden
        // earlier stays hidden.
        if (!place.visible)
            ShowWindow(paper, SW_HIDE);
        // SWP_NOSIZE keeps each button's size, so the zero width and height are ignored.
        SetWindowPos(paper, nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    previewArea.previewRect = layout.previewRect;
    previewArea.previewWidth = layout.previewWidth;
    previewArea.previewHeight = layout.previewHeight;
    // The prescan range starts as the whole preview rectangle.
    previewArea.prescanRange = layout.previewRect;
}

void DrawRulers(HWND dialog, const ScanSettings* settings, const RECT* paintRect)
{
    const RECT control = ControlClientRect(dialog, IDC_PREVIEW);
    const RECT frame = ControlClientRect(dialog, IDC_RULER_FRAME);
    // A null paint rectangle draws nothing; otherwise RulersNeedPaint decides whether this paint
    // touches the rulers.
    if (!paintRect || !RulersNeedPaint(control, frame, *paintRect))
        return;

    // GetDC on the dialog gives a client DC, so all coordinates below are dialog client
    // coordinates.
    HDC dc = GetDC(dialog);
    const TextMetrics text = DefaultTextMetrics(dc);
    const RulerLayout rulers =
        BuildRulerLayout(control, frame, previewArea.previewRect, text.height, text.averageWidth,
                         settings->prescanWidth, settings->prescanLength);

    // Saving the state lets RestoreDC drop the clip changes and put back the original pen, brush
    // and font, so the created objects are no longer selected when they are deleted.
    const int savedState = SaveDC(dc);
    // The paper buttons sit on the rulers: the rulers are drawn around them,
    // so that no paint of the dialog covers them, whichever window is active.
    for (int id = IDC_PAPER_CARD; id <= IDC_PAPER_LEGAL; ++id) {
        PaperSize size{};
        HWND paper = PaperForButton(id, size) ? GetDlgItem(dialog, id) : nullptr;
        if (!paper || !IsWindowVisible(paper))
            continue;
        RECT place{};
        GetWindowRect(paper, &place);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
        // Each visible paper button is cut out of the clip region, so nothing drawn below covers
        // it.
        ExcludeClipRect(dc, place.left, place.top, place.right, place.bottom);
    }
    // With the null pen the bars and surroundings are filled without an outline.
    SelectObject(dc, GetStockObject(NULL_PEN));
    SelectObject(dc, GetStockObject(GRAY_BRUSH));
    for (const RECT& bar : rulers.bars)
        Rectangle(dc, bar.left, bar.top, bar.right, bar.bottom);

    HBRUSH surround = CreateSolidBrush(RGB(230, 230, 230));
    SelectObject(dc, surround);
    for (const RECT& area : rulers.surroundings)
        Rectangle(dc, area.left, area.top, area.right, area.bottom);

    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HBRUSH redBrush = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(dc, red);
    SelectObject(dc, redBrush);
    // The corner mark is a filled red polygon whose points come from the ruler layout.
    Polygon(dc, rulers.cornerMark.data(), static_cast<int>(rulers.cornerMark.size()));

    SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    // The unit names are drawn without a background box over the shapes painted before them.
    SetBkMode(dc, TRANSPARENT);
    for (const RulerText& name : rulers.unitNames)
        TextOutA(dc, name.at.x, name.at.y, name.text.c_str(), static_cast<int>(name.text.size()));

    // The numbers are drawn in white, after the strips and dots.
    SetTextColor(dc, RGB(255, 255, 255));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    SelectObject(dc, GetStockObject(WHITE_PEN));
    for (const RECT& strip : rulers.whiteStrips)
        FillRect(dc, &strip, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    for (const RECT& dot : rulers.dots)
        Ellipse(dc, dot.left, dot.top, dot.right, dot.bottom);
    for (const RulerText& number : rulers.numbers)
        TextOutA(dc, number.at.x, number.at.y, number.text.c_str(), static_cast<int>(number.text.size()));

    // The DC state is restored before the created brushes and pen are deleted, because objects
    // still selected into a DC must not be deleted.
    RestoreDC(dc, savedState);
    DeleteObject(surround);
    DeleteObject(red);
    DeleteObject(redBrush);
    ReleaseDC(dialog, dc);
}
