// What RefreshPreview decides: whether Auto Range measures again, and whether
// the picture must be rendered again (one of nine watched settings changed
// since the last render).
#pragma once

#include <windows.h>

#include "records.h"

// The watched settings at the last render, each with its field's width. All
// zero when the library is loaded.
struct PreviewSnapshot {
    BYTE imageType;
    BYTE masterBrightness;
    BYTE masterContrast;
    BYTE masterHighlight;
    BYTE masterShadow;
    WORD masterGammaValue;
    BYTE halftone;
    DWORD invertImage;
    DWORD colorMagician;
};

// Copies every changed field into `snapshot`; true when any differed.
bool UpdatePreviewSnapshot(PreviewSnapshot& snapshot, const ScanSettings& settings);

// Auto Range runs on a refresh only for gray and colour, with the switch on,
// after a change of area, prescan or tones, and without colour matching.
bool RefreshRunsAutoRange(const ScanSettings& settings, bool autoRangeOn, bool areaChanged);
