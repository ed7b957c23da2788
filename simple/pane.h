// The preview pane as the dialog sees it: painting, mouse routing, layout,
// the prescan range, the scan-area frame and the information panel.
#pragma once

#include <windows.h>

#include "pradel.h"
#include "records.h"

INT_PTR PaintPreview(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR RouteMouse(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// WM_CAPTURECHANGED and WM_CANCELMODE: a drag under way ends as at button up
// and the cursor is freed.
INT_PTR MouseTrackingLost(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// A control's rectangle in the dialog's client coordinates.
RECT ControlClientRect(HWND dialog, int id);

void LayoutPreview(HWND dialog);
void InitPrescanRange(ScanSettings* settings);
// The frame (selection) into x, y, cx, cy of the settings.
void SettingsFromSelection(ScanSettings* settings);
// The rulers around the pane, when the paint reaches outside it.
void DrawRulers(HWND dialog, const ScanSettings* settings, const RECT* paintRect);
void SelectionFromSettings(HWND dialog, const ScanSettings* settings);
void DrawInfoPanel(HWND dialog, const ScanSettings* settings, const RECT* area, int mode);
void BuildHitZones();
void ReducePreviewToDisplay();
void RefreshPreview(HWND dialog, ScanSettings* settings);
void ComputeAutoRange(ScanSettings* settings, const PreviewImage& image);
void ComputeAutoSize(ScanSettings* settings, const PreviewImage& image);
// While the pane is painted, the region the paint renews: the frames it
// draws stay inside it, so that an inverted frame is never inverted twice
// where the picture was not painted again. Null otherwise.
extern HRGN framePaintRegion;
void DrawSelectionFrame(HWND dialog, const RECT* rect, int xorMode);
// The dotted mark inside the frame while the pane has the keyboard focus.
void DrawFrameFocus(HWND dialog);
// The pane takes the arrow keys, which move the frame (Shift: resize it).
void AttachPaneKeyboard(HWND dialog);
void DrawPrescanRange(HWND dialog, const RECT* rect, int xorMode);
