// The information panel's texts and their places: the scan area's position
// and size in the chosen unit and the size of the image a scan would give.
// The texts carry trailing blanks that wipe out a longer earlier text when
// drawn with an opaque background.
#pragma once

#include <windows.h>

#include <string>

#include "records.h"

// The nine labels loaded from easy.ini, by key.
enum InfoLabel : int {
    kLabelScanArea,
    kLabelImageSize,
    kLabelLeft,
    kLabelTop,
    kLabelWidth,
    kLabelHeight,
    kLabelInch,
    kLabelCm,
    kLabelPixel,
    kInfoLabelCount,
};

// The easy.ini keys of the labels, in InfoLabel order.
extern const char* const kInfoLabelKeys[kInfoLabelCount];

struct InfoPanelTexts {
    std::string header; // SCANAREA and the unit
    std::string left, top, width, height;
    std::string imageSize;
};

// The five scan-area texts and the image size for `settings` (x, y, cx, cy,
// unit, resolution, imageType). `labels` holds kInfoLabelCount texts.
InfoPanelTexts FormatInfoPanel(const ScanSettings& settings, const char* const labels[]);

// The image size alone: "%4.2lfK" or "%4.2lfM" and 36 blanks.
std::string FormatImageSize(const ScanSettings& settings);

// Bytes a scan of the scan area would give at the settings' resolution and type.
double ImageBytes(const ScanSettings& settings);

// Where the panel's texts go (each is drawn once more, 1 pixel right and
// below, in the shadow colour).
struct InfoPanelPlaces {
    int lineHeight;
    int columnOffset;
    POINT header, left, top, width, height;
    POINT imageSizeLabel;
    POINT imageSize; // also the stop prompt's place
    RECT fill;       // what mode 0 paints with the panel colour
};

InfoPanelPlaces InfoPanelLayout(const RECT& panel);

// Whether a paint of `paintRect` must draw the panel (mode 0).
bool InfoPanelNeedsPaint(const RECT& panel, const RECT& paintRect);
