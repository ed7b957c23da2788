#include "pane.h"

#include "dialogstate.h"
#include "simpleres.h"

// Until the preview is painted, the pane shows the dialog's background.
INT_PTR PaintPreview(HWND dialog, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT paint;
    BeginPaint(dialog, &paint);
    EndPaint(dialog, &paint);
    return TRUE;
}

// The scan-area editor is not built yet.
INT_PTR RouteMouse(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

RECT ControlClientRect(HWND dialog, int id)
{
    RECT rect{};
    HWND control = GetDlgItem(dialog, id);
    if (!control)
        return rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The pane is the preview frame and the panel its frame, until the rulers
// and the layout that fits the bed into the pane are built.
void LayoutPreview(HWND dialog)
{
    previewArea.previewRect = ControlClientRect(dialog, IDC_PREVIEW);
    previewArea.infoPanelRect = ControlClientRect(dialog, IDC_INFO_PANEL);
    previewArea.previewWidth = previewArea.previewRect.right - previewArea.previewRect.left;
    previewArea.previewHeight = previewArea.previewRect.bottom - previewArea.previewRect.top;
    previewArea.prescanRange = previewArea.previewRect;
}

// The prescan range stays the whole pane for now.
void InitPrescanRange(ScanSettings*) {}
void SelectionFromSettings(HWND, const ScanSettings*) {}
void DrawInfoPanel(HWND, const ScanSettings*, const RECT*, int) {}
void BuildHitZones() {}
void ReducePreviewToDisplay() {}
void RefreshPreview(HWND, ScanSettings*) {}
void ComputeAutoRange(ScanSettings*, const PreviewImage&) {}
void ComputeAutoSize(ScanSettings*, const PreviewImage&) {}
void DrawSelectionFrame(HWND, const RECT*, int) {}
void DrawPrescanRange(HWND, const RECT*, int) {}
