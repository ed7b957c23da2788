// The scanning dialog's rules as values in and values out: the prescan
// range in settings units, the scan area's size check, the paper sizes, the
// image-type buttons, the tone values colour matching takes over, and the
// choice of the next scan source. The handlers hold the windows and call
// these.
#pragma once

#include <windows.h>

#include "records.h"

// The prescan range (pixels of the pane) as "Prescan Y" and "Prescan
// Length" (1/300 inch), with scale = previewHeight / bedLength pixels per
// unit, each truncated towards zero. A pane or bed without height gives the
// whole bed.
struct PrescanWindow {
    WORD prescanY;
    WORD prescanLength;
};
PrescanWindow PrescanFromRange(const RECT& range, const RECT& previewRect, int previewHeight, WORD bedLength);

// And back: the range's top and bottom in the pane for a window of the bed.
RECT RangeFromPrescan(const PrescanWindow& window, const RECT& previewRect, int previewHeight, WORD bedLength);

// SCAN's size check: at least 60/300 inch each way and at least 64 pixels
// at the resolution.
bool ScanAreaTooSmall(WORD cx, WORD cy, WORD resolution);

// Width and length of a paper button (1/300 inch); false for an id without
// a paper.
struct PaperSize {
    WORD width;
    WORD length;
};
bool PaperForButton(int id, PaperSize& paper);

// Where a paper goes: top-left of the bed, centred across the feeder; each
// side within the bed.
struct PaperPlace {
    WORD x, y, cx, cy;
};
PaperPlace PlacePaper(const PaperSize& paper, BYTE scanMethod, WORD feederWidth, WORD bedWidth, WORD bedLength);

// The image-type button the settings stand for. Rule A (showing settings):
// type 0 with halftone 1 is DIFFUSION. Rule B (finding the button that is
// down): type 0 is always LINEART.
int ImageTypeButtonRuleA(const ScanSettings& s);
int ImageTypeButtonRuleB(const ScanSettings& s);

// What a pressed image-type button writes; false for another id. COLOR
// reports whether the type changed (only then is the preview's area marked).
bool ApplyImageTypeButton(int id, ScanSettings& s, DWORD firstHalftoneCode, bool& areaChanged);

// The master tone values colour matching takes over and gives back.
struct SavedTones {
    WORD gamma;
    BYTE scanSpeed;
    BYTE brightness;
    BYTE contrast;
    BYTE highlight;
    BYTE shadow;
};
SavedTones SaveTones(const ScanSettings& s);
// Gamma 100, brightness 100, contrast 100, highlight 255, shadow 0 in all
// four channels.
void NeutralTones(ScanSettings& s);
// The saved master values into all four channels, and the speed mode.
void RestoreTones(ScanSettings& s, const SavedTones& saved);

// Sources: 0 sheet feeder, 1 flatbed, 2 transparency unit.
struct SourceChange {
    bool changed;       // false when no source is available
    BYTE sourceIndex;
    DWORD useTransparence;
    BYTE scanMethod;
    bool callSwitch;    // FlatbedOrTrans must be told
};
// The next available source after `sourceIndex`.
SourceChange NextScanSource(const BYTE available[3], BYTE sourceIndex, BYTE initialMethod,
                            DWORD useTransparence, BYTE scanMethod);
