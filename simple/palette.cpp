/*
 * Builds the display palette once per process. DetermineDisplayPalette treats displayPaletteSize 0
 * as undecided: on a display with a 16- or 256-entry palette it records that size and calls
 * SetUpDisplayPalette, otherwise it stores -1. SetUpDisplayPalette copies the system palette into
 * a logical palette, keeps the colours in displayPaletteColours, and selects and realizes the
 * palette in the dialog's DC.
 */
#include "palette.h"

#include "dialogstate.h"

void SetUpDisplayPalette(HWND dialog, int entries)
{
    // Counts outside 1..256 do nothing.
    if (entries <= 0 || entries > 256)
        return;
    HDC dc = GetDC(dialog);
    if (!dc)
        return;
    // LOGPALETTE already holds one entry, so only entries - 1 more are added; 256 gives the header
    // plus 255 entries.
    const SIZE_T bytes = sizeof(LOGPALETTE) + (entries - 1) * sizeof(PALETTEENTRY);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    auto* logical = memory ? static_cast<LOGPALETTE*>(GlobalLock(memory)) : nullptr;
    if (logical) {
        logical->palVersion = 0x300;
        logical->palNumEntries = static_cast<WORD>(entries);
        GetSystemPaletteEntries(dc, 0, entries, logical->palPalEntry);
        for (int i = 0; i < entries; ++i) {
            logical->palPalEntry[i].peFlags = 0;
            // Stored as blue, green, red, 0, the order of an RGBQUAD, which is how
            // ReducePreviewToDisplay reads them.
            displayPaletteColours[i][0] = logical->palPalEntry[i].peBlue;
            displayPaletteColours[i][1] = logical->palPalEntry[i].peGreen;
            displayPaletteColours[i][2] = logical->palPalEntry[i].peRed;
            displayPaletteColours[i][3] = 0;
        }
        displayPalette = CreatePalette(logical);
        if (displayPalette) {
            SelectPalette(dc, displayPalette, TRUE);
            RealizePalette(dc);
        }
        GlobalUnlock(memory);
    }
    if (memory)
        GlobalFree(memory);
    ReleaseDC(dialog, dc);
}

void DetermineDisplayPalette(HWND dialog)
{
    // Runs only once: a size of 16 or 256, or -1, means this was already decided.
    if (displayPaletteSize != 0)
        return;
    HDC dc = GetDC(dialog);
    const int size = dc ? GetDeviceCaps(dc, SIZEPALETTE) : 0;
    if (dc)
        ReleaseDC(dialog, dc);
    if (size == 256 || size == 16) {
        displayPaletteSize = size;
        SetUpDisplayPalette(dialog, size);
    } else {
        // -1 means the display has no usable palette, and it stops any later attempt.
        displayPaletteSize = -1;
    }
}
