// The preview pane's picture: painting it with the frames, the panel and the
// rulers, rendering it again when a watched setting changed, and fitting it
// to a palette display.
#include "pane.h"

#include "binding.h"
#include "dialogstate.h"
#include "imaging.h"
#include "preview/refresh.h"
#include "resolution.h"

namespace {

// The watched settings at the last render; lives as long as the library.
PreviewSnapshot previewSnapshot;

bool PaletteDisplay()
{
    return displayPalette && (displayPaletteSize == 256 || displayPaletteSize == 16);
}

void ShowBusy(HCURSOR cursor)
{
    if (cursor)
        SetCursor(cursor);
}

} // namespace

INT_PTR PaintPreview(HWND dialog, UINT, WPARAM, LPARAM)
{
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    if (update && GetUpdateRgn(dialog, update, FALSE) == ERROR) {
        DeleteObject(update);
        update = nullptr;
    }
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(dialog, &paint);
    const RECT area = paint.rcPaint;
    const PreviewArea& pane = previewArea;

    if (BitmapPresent(&previewImage.bitmap)) {
        HPALETTE kept = nullptr;
        if (PaletteDisplay()) {
            SelectPalette(dc, displayPalette, TRUE);
        } else if (previewImage.palette) {
            kept = SelectPalette(dc, previewImage.palette, TRUE);
            RealizePalette(dc);
        }
        L_PaintDC(dc, &previewImage.bitmap, nullptr, nullptr, &pane.imageRect, &area, SRCCOPY);
        // Above and below the prescan range the pane is white.
        const RECT above{pane.previewRect.left, pane.previewRect.top, pane.imageRect.right, pane.imageRect.top};
        const RECT below{pane.imageRect.left, pane.imageRect.bottom, pane.previewRect.right,
                         pane.previewRect.bottom};
        FillRect(dc, &above, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        FillRect(dc, &below, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        if (kept) {
            SelectPalette(dc, kept, FALSE);
            RealizePalette(dc);
        }
    }

    framePaintRegion = update;
    DrawPrescanRange(dialog, &pane.prescanRange, 0);
    DrawSelectionFrame(dialog, &pane.selection, 0);
    DrawFrameFocus(dialog);
    framePaintRegion = nullptr;
    if (update)
        DeleteObject(update);
    DrawInfoPanel(dialog, &dialogSettings, &area, 0);
    DrawRulers(dialog, &dialogSettings, &area);
    DrawSliderFocus(dialog, dc);
    EndPaint(dialog, &paint);
    return TRUE;
}

void RefreshPreview(HWND dialog, ScanSettings* settings)
{
    if (RefreshRunsAutoRange(*settings, previewArea.autoRangeOn != 0, previewArea.areaChanged != 0)) {
        ShowBusy(cursorBusy);
        ComputeAutoRange(settings, previewImage);
        ShowBusy(cursorArrow);
    }
    previewArea.areaChanged = 0;

    // Auto Range wrote the levels first, so a changed result renders now.
    if (!UpdatePreviewSnapshot(previewSnapshot, *settings))
        return;
    ShowBusy(cursorBusy);
    if (bound.ShowPreview)
        bound.ShowPreview(dialog, &previewArea.previewRect, &previewImage, settings, kShowPreviewRepaint);
    ReducePreviewToDisplay();
    ShowBusy(cursorArrow);
}

void ReducePreviewToDisplay()
{
    if (!PaletteDisplay() || !BitmapPresent(&previewImage.bitmap))
        return;
    RGBQUAD colours[256];
    for (int i = 0; i < displayPaletteSize; ++i)
        colours[i] = RGBQUAD{displayPaletteColours[i][0], displayPaletteColours[i][1], displayPaletteColours[i][2], 0};
    L_ColorResBitmap(&previewImage.bitmap, &previewImage.bitmap, displayPaletteSize == 256 ? 8 : 4,
                     kColorResUseColours, colours, static_cast<unsigned>(displayPaletteSize), nullptr, nullptr);
}
