// The information panel below the scan controls: the scan area's position
// and size in the chosen unit, the size of the image a scan would give, and
// the prompt shown while a prescan runs.
#include "pane.h"

#include <string>

#include "binding.h"
#include "dialogstate.h"
#include "preview/infopanel.h"
#include "profile.h"

namespace {

constexpr COLORREF kTextShadow = RGB(152, 152, 152);
constexpr int kStopPromptSize = 40;

COLORREF PanelColour(HDC dc)
{
    return GetDeviceCaps(dc, BITSPIXEL) > 8 ? RGB(165, 195, 179) : RGB(192, 192, 192);
}

// Once in the shadow colour one pixel right and below, then in black.
void ShadowedText(HDC dc, POINT at, const std::string& text)
{
    const int length = static_cast<int>(text.size());
    SetTextColor(dc, kTextShadow);
    TextOutA(dc, at.x + 1, at.y + 1, text.c_str(), length);
    SetTextColor(dc, RGB(0, 0, 0));
    TextOutA(dc, at.x, at.y, text.c_str(), length);
}

} // namespace

void DrawInfoPanel(HWND dialog, const ScanSettings* settings, const RECT* area, int mode)
{
    const RECT& panel = previewArea.infoPanelRect;
    if (mode == 0 && (!area || !InfoPanelNeedsPaint(panel, *area)))
        return;
    if (mode == 1) {
        // A drag step: the frame is written into the settings before they are
        // shown. The callers pass the dialog's own settings.
        SettingsFromSelection(const_cast<ScanSettings*>(settings));
    }

    HDC dc = GetDC(dialog);
    const int savedState = SaveDC(dc);
    const COLORREF colour = PanelColour(dc);
    HBRUSH brush = CreateSolidBrush(colour);
    SelectObject(dc, brush);
    SelectObject(dc, GetStockObject(NULL_PEN));
    SetBkColor(dc, colour);
    SetBkMode(dc, OPAQUE);
    IntersectClipRect(dc, panel.left, panel.top, panel.right, panel.bottom);

    const InfoPanelPlaces places = InfoPanelLayout(panel);
    if (mode == 0) {
        FillRect(dc, &places.fill, brush);
        ShadowedText(dc, places.imageSizeLabel, infoLabels[kLabelImageSize]);
    }

    const char* labels[kInfoLabelCount];
    for (int i = 0; i < kInfoLabelCount; ++i)
        labels[i] = infoLabels[i];
    const InfoPanelTexts texts = FormatInfoPanel(*settings, labels);
    ShadowedText(dc, places.header, texts.header);
    ShadowedText(dc, places.left, texts.left);
    ShadowedText(dc, places.top, texts.top);
    ShadowedText(dc, places.width, texts.width);
    ShadowedText(dc, places.height, texts.height);
    ShadowedText(dc, places.imageSize, texts.imageSize);
    if (mode == -1) {
        const std::string prompt = ReadText(WindowsPath(kTextsFileName), languageName, "STOP_PRESCAN",
                                            "Press <Esc> Key to Stop", kStopPromptSize);
        ShadowedText(dc, places.imageSize, prompt);
    }

    RestoreDC(dc, savedState);
    DeleteObject(brush);
    ReleaseDC(dialog, dc);
}
