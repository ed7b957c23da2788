// The display palette: a logical copy of the system palette, made once per
// process on a palette display.
#pragma once

#include <windows.h>

// Reads entries (256 or 16) system palette entries of the dialog's device
// context into displayPalette and displayPaletteColours.
void SetUpDisplayPalette(HWND dialog, int entries);
// At the first dialog of the process: decides displayPaletteSize and makes
// the palette when the display has one of 256 or 16 entries.
void DetermineDisplayPalette(HWND dialog);
