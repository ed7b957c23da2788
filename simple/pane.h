// The preview pane as the dialog sees it: painting, mouse routing, layout,
// the prescan range, the scan-area frame and the information panel.
#pragma once

#include <windows.h>

#include "records.h"

INT_PTR PaintPreview(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR RouteMouse(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// A control's rectangle in the dialog's client coordinates.
RECT ControlClientRect(HWND dialog, int id);

void LayoutPreview(HWND dialog);
void InitPrescanRange(ScanSettings* settings);
void SelectionFromSettings(HWND dialog, const ScanSettings* settings);
void DrawInfoPanel(HWND dialog, const ScanSettings* settings, const RECT* area, int mode);
void BuildHitZones();
void ReducePreviewToDisplay();
