// The information panel's texts; see infopanel.h.
#include "preview/infopanel.h"

#include <cstdarg>
#include <cstdio>

// Keys in InfoLabel order: Label indexes the loaded texts by the same enum value, so this order
// and the enum's must stay alike.
const char* const kInfoLabelKeys[kInfoLabelCount] = {
    "SCANAREA", "IMAGESIZE", "LEFT", "TOP", "WIDTH", "HEIGHT", "INCH", "CM", "PIXEL",
};

namespace {

// Settings measure in 1/300 inch, so 600 units are 2.0 inches or 5.08 cm.
constexpr float kInchPerUnit = 1.0f / 300;

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// vsnprintf cuts the text at 255 characters and always ends it, so a long label shortens the line
// instead of overrunning the buffer.
std::string Format(const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

const char* Label(const char* const labels[], InfoLabel which)
{
    // A missing table or a missing entry gives an empty label, so no null ever reaches a %s.
    return labels && labels[which] ? labels[which] : "";
}

// One line of the panel: a label and a figure in the settings' unit.
std::string Figure(const ScanSettings& settings, const char* label, int v)
{
    // Unit 0 shows inches, unit 1 centimetres, and any other unit pixels at the scan resolution.
    // For example, v = 600 at 300 dpi prints 600. At 1200 dpi it prints 600*1200/(300*1024) = 2.3,
    // in steps of 1024 pixels that match the " K" the header adds above 600 dpi.
    switch (settings.unit) {
    case 0: return Format("%s:%-3.1f       ", label, double(float(v) * kInchPerUnit));
    case 1: return Format("%s:%-3.1f       ", label, double(float(v) * kInchPerUnit) * 2.54);
    default:
        if (settings.resolution > 600)
            return Format("%s:%-3.1f      ", label, double(v) * settings.resolution / (300 * 1024));
        return Format("%s:%-5ld     ", label, long(long(v) * settings.resolution / 300));
    }
}

bool Meets(const RECT& a, const RECT& b)
{
    // Both rectangles must be non-empty and overlap, with right and bottom excluded. Rectangles
    // that only touch do not meet.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom &&
           a.left < a.right && a.top < a.bottom && b.left < b.right && b.top < b.bottom;
}

} // namespace

double ImageBytes(const ScanSettings& settings)
{
    // Pixel counts are rounded to the nearest whole pixel. Types 0 and 1 take one bit a pixel, 3
    // and 4 three bytes, any other type one byte. For example, 850 x 1100 units at 300 dpi of type
    // 3 give 850*1100*3 = 2,805,000 bytes.
    const double wp = int(double(settings.resolution) * settings.cx / 300 + 0.5);
    const double hp = int(double(settings.resolution) * settings.cy / 300 + 0.5);
    switch (settings.imageType) {
    case 0:
    case 1: return wp * hp * 0.125;
    case 3:
    case 4: return wp * hp * 3;
    default: return wp * hp;
    }
}

std::string FormatImageSize(const ScanSettings& settings)
{
    const double bytes = ImageBytes(settings);
    const double kb = bytes / 1024;
    // Below 1024 K the size is shown in K, otherwise in M: 2,805,000 bytes are 2739.26K, so it
    // prints 2.68M.
    if (kb < 1024)
        return Format("%4.2lfK                                    ", kb);
    return Format("%4.2lfM                                    ", bytes / 1048576);
}

InfoPanelTexts FormatInfoPanel(const ScanSettings& settings, const char* const labels[])
{
    InfoPanelTexts t;
    const char* scanArea = Label(labels, kLabelScanArea);
    switch (settings.unit) {
    case 0: t.header = Format("%s%s          ", scanArea, Label(labels, kLabelInch)); break;
    case 1: t.header = Format("%s%s          ", scanArea, Label(labels, kLabelCm)); break;
    default:
        if (settings.resolution > 600)
            t.header = Format("%s%s K        ", scanArea, Label(labels, kLabelPixel));
        else
            t.header = Format("%s%s          ", scanArea, Label(labels, kLabelPixel));
        break;
    }
    t.left = Figure(settings, Label(labels, kLabelLeft), settings.x);
    t.top = Figure(settings, Label(labels, kLabelTop), settings.y);
    t.width = Figure(settings, Label(labels, kLabelWidth), settings.cx);
    t.height = Figure(settings, Label(labels, kLabelHeight), settings.cy);
    t.imageSize = FormatImageSize(settings);
    return t;
}

InfoPanelPlaces InfoPanelLayout(const RECT& p)
{
    InfoPanelPlaces places = {};
    // The panel is split into five equal lines. A panel 100 pixels high gives lh = 100/5 - 1 = 19,
    // and one 201 wide gives cw = 85, so the second column starts at left + 79.
    const int lh = (p.bottom - p.top + 1) / 5 - 1;
    const int cw = (p.right - p.left + 1) / 2 - 15;
    places.lineHeight = lh;
    places.columnOffset = cw;
    places.header = POINT{p.left + 5, p.top + 5};
    places.left = POINT{p.left + 5, p.top + lh + 5};
    places.top = POINT{p.left + 5, p.top + 2 * lh + 5};
    places.width = POINT{p.left + cw - 6, p.top + lh + 5};
    places.height = POINT{p.left + cw - 6, p.top + 2 * lh + 5};
    places.imageSizeLabel = POINT{p.left + 5, p.top + 3 * lh + 5};
    places.imageSize = POINT{p.left + 5, p.top + 4 * lh + 5};
    // One pixel wider on every side than the panel.
    places.fill = RECT{p.left - 1, p.top - 1, p.right + 1, p.bottom + 1};
    return places;
}

bool InfoPanelNeedsPaint(const RECT& panel, const RECT& paintRect)
{
    // An empty paint rectangle never meets the panel, so it never repaints it.
    return Meets(panel, paintRect);
}
