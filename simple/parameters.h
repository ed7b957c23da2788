// The scan-parameter buttons of the left half: image type, paper size,
// toggles, UNIT, SPEED and QUALITY, RESET, CALIBRATION, the scan source and
// the service buttons.
#pragma once

#include <windows.h>

#include "scanrules.h"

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

// Enables and disables controls by image type, resolution and colour
// matching, which holds the tone values at neutral while it is on.
void UpdateControlEnabling(HWND dialog, ScanSettings* s, const ScannerAbility* a);

// The enabling that the settings call for, as the dialog opens: nothing
// is saved or neutralised.
void ShowControlEnabling(HWND dialog, const ScanSettings* s, const ScannerAbility* a);

// Colour matching is on: colour image type and colorMagician set.
bool ColourMatchingActive();

// The busy cursor for the life of the guard, then the arrow.
struct BusyCursor {
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// Module-wide state of the scan parameters (zero at load; the library is
// loaded afresh for each enable).
extern BYTE sourceInitialMethod; // scanMethod at the first evaluation; 0 = not yet
extern BYTE sourceIndex;         // 0 sheet feeder, 1 flatbed, 2 transparency unit
extern BYTE sourceAvailable[3];
extern SavedTones savedTones;    // the master values colour matching took over
extern bool colourMatchingHeld;  // the neutral values of colour matching are in force
extern BYTE printPortMode;       // 0..4, counter of service button 1331
