// The scan-parameter buttons of the left half: image type, paper size,
// toggles, UNIT, SPEED and QUALITY, RESET, CALIBRATION, the scan source and
// the service buttons.
#pragma once

#include <windows.h>

INT_PTR ImageTypeCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR PaperSizeCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR UnitCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR ToggleCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR ResetCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CalibrationCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR SpeedQualityCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR ScanSourceCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR ServiceCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// First call: sets the scan-source state up; later calls move to the next
// available source. Both show the source's picture.
void EvaluateScanSource(HWND dialog);
