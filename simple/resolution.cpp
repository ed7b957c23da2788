/*
 * Handles the dialog's resolution, brightness and contrast controls, keeping each slider and its
 * number edit in step; both write into the shared dialogSettings. A brightness or contrast change
 * sets the master value and all three colour channels to one level and marks the preview area
 * changed. A resolution change moves the slider, redraws the info panel and reapplies the
 * diffusion rule. Edits arrive through NumberEditCommand, scroll messages through SliderHandler,
 * and SetCursorHandler reads the edits as the cursor moves over controls. The sliders are
 * subclassed so that focus changes repaint the dialog around them, where DrawSliderFocus draws the
 * frame.
 */
#include "resolution.h"

#include <algorithm>

#include "binding.h"
#include "dialogitems.h"
#include "dialogstate.h"
#include "pane.h"
#include "parameters.h"
#include "simpleres.h"

namespace {

// Page step for the brightness and contrast sliders, passed to SlideSlider.
constexpr int kTonePage = 10;

void ShowNumber(HWND dialog, int id, int value)
{
    SendDlgItemMessageA(dialog, id, kNumEditShowValue, static_cast<WPARAM>(static_cast<INT_PTR>(value)), 0);
}

int ReadNumber(HWND dialog, int id)
{
    return static_cast<int>(SendDlgItemMessageA(dialog, id, kNumEditGetValue, 0, 0));
}

// The dialog has one brightness control, so the master and the red, green and blue values are
// always kept equal here.
void SetBrightness(BYTE level)
{
    dialogSettings.masterBrightness = dialogSettings.redBrightness = dialogSettings.greenBrightness =
        dialogSettings.blueBrightness = level;
}

void SetContrast(BYTE level)
{
    dialogSettings.masterContrast = dialogSettings.redContrast = dialogSettings.greenContrast =
        dialogSettings.blueContrast = level;
}

// Used after a typed resolution: the edit already shows the value, so only the slider, info panel
// and diffusion buttons are brought in line.
void ResolutionChanged(HWND dialog)
{
    SetScrollPos(GetDlgItem(dialog, IDC_SLIDER_RESOLUTION), SB_CTL,
                 ResolutionToSlider(dialogSettings.resolution, maxResolution), TRUE);
    DrawInfoPanel(dialog, &dialogSettings, nullptr, 2);
    ApplyDiffusionRule(dialog);
}

// The platform's scroll bar shows its focus only as a blinking caret on
// the thumb, which a user easily misses: a focused slider gets a dotted
// frame around it, drawn on the dialog so the bar's own painting keeps it.
constexpr int kSliderIds[] = {IDC_SLIDER_RESOLUTION, IDC_SLIDER_BRIGHTNESS, IDC_SLIDER_CONTRAST};
constexpr int kSliderFocusGap = 2;

// The scroll bar's own procedure, which the focus tracking passes on to.
WNDPROC sliderProcedure;

// The slider's screen rectangle is mapped into dialog client coordinates (its two corners as two
// POINTs) and grown by the gap, so the frame lies outside the bar.
RECT SliderFocusRect(HWND dialog, HWND slider)
{
    RECT box{};
    GetWindowRect(slider, &box);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&box), 2);
    InflateRect(&box, kSliderFocusGap, kSliderFocusGap);
    return box;
}

// Invalidating that area on both gaining and losing focus makes the next dialog paint either draw
// or erase the frame; the message is then passed on unchanged.
LRESULT CALLBACK SliderFocusProc(HWND slider, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETFOCUS || message == WM_KILLFOCUS) {
        HWND dialog = GetParent(slider);
        const RECT box = SliderFocusRect(dialog, slider);
        InvalidateRect(dialog, &box, TRUE);
    }
    return CallWindowProcA(sliderProcedure, slider, message, wParam, lParam);
}

} // namespace

// Every edit gets the same fixed kind, one and last values; only minimum and maximum vary. The
// record can live on the stack because SendMessageA returns only after the edit has handled it.
void SetNumEditRange(HWND edit, double minimum, double maximum)
{
    NumEditRange range{};
    range.kind = 0;
    range.one = 1;
    range.minimum = minimum;
    range.maximum = maximum;
    range.last = 1;
    SendMessageA(edit, kNumEditSetRange, 1, reinterpret_cast<LPARAM>(&range));
}

// DiffusionAtResolution decides from the resolution, optical resolution, image type and halftone
// flag. When it asks for halftone, the buttons switch to HALFTONE and the settings become a
// halftone scan with the scanner's first pattern code.
void ApplyDiffusionRule(HWND dialog)
{
    const DiffusionRule rule = DiffusionAtResolution(dialogSettings.resolution, dialogAbility.opticalResolution,
                                                     dialogSettings.imageType, dialogSettings.halftone);
    if (rule.showHalftone) {
        SetButton(dialog, IDC_DIFFUSION, 0);
        SetButton(dialog, IDC_HALFTONE, 1);
        // The scan is what the buttons show: diffusion is not offered above
        // the optical resolution.
        bool areaChanged = false;
        ApplyImageTypeButton(IDC_HALFTONE, dialogSettings, dialogAbility.halftoneCodes[0], areaChanged);
    }
    // The DIFFUSION button is enabled or disabled on every call, whether or not the halftone
    // switch happened.
    Enable(dialog, IDC_DIFFUSION, rule.diffusionEnabled);
}

INT_PTR NumberEditCommand(HWND dialog, UINT, WPARAM wParam, LPARAM)
{
    const int id = LOWORD(wParam);
    switch (id) {
    case IDC_EDIT_RESOLUTION: {
        // The edit keeps its text within its own range; what it reports is
        // still bounded here, so no typed or pasted value reaches the
        // settings outside 50 to the scanner's maximum.
        int typed = ResolutionFromEdit(ReadNumber(dialog, id));
        // The cap applies only when the maximum is at least kLowestResolution; otherwise std::min
        // would push the value below that lowest resolution.
        if (maxResolution >= kLowestResolution)
            typed = std::min(typed, maxResolution);
        // An unchanged value returns early, so the slider and panel are not redrawn for every
        // command the edit sends.
        if (typed == dialogSettings.resolution)
            break;
        dialogSettings.resolution = static_cast<WORD>(typed);
        ResolutionChanged(dialog);
        break;
    }
    case IDC_EDIT_BRIGHTNESS:
    case IDC_EDIT_CONTRAST: {
        const BYTE level = LevelFromEdit(ReadNumber(dialog, id));
        const bool brightness = id == IDC_EDIT_BRIGHTNESS;
        // Only the master value is compared, since the channels are always set equal to it.
        if (level == (brightness ? dialogSettings.masterBrightness : dialogSettings.masterContrast))
            break;
        lastChangeTick = GetTickCount();
        SetScrollPos(GetDlgItem(dialog, brightness ? IDC_SLIDER_BRIGHTNESS : IDC_SLIDER_CONTRAST), SB_CTL, level,
                     TRUE);
        if (brightness)
            SetBrightness(level);
        else
            SetContrast(level);
        // Tone changes mark the preview area changed; resolution changes do not.
        previewArea.areaChanged = 1;
        break;
    }
    default:
        break;
    }
    return 1;
}

INT_PTR SliderHandler(HWND dialog, UINT, WPARAM wParam, LPARAM lParam)
{
    // For a control's scroll message lParam is the scroll bar itself; a null one comes from the
    // dialog's own bars, which are ignored.
    HWND slider = reinterpret_cast<HWND>(lParam);
    if (!slider)
        return 1;
    const int id = GetDlgCtrlID(slider);
    const int code = LOWORD(wParam);
    const int thumb = HIWORD(wParam);
    // Codes beyond kRightEnd are ignored, so the handler acts only on the stepping and thumb codes
    // up to that one.
    if (code > kRightEnd)
        return 1;
    int minimum = 0, maximum = 0;
    GetScrollRange(slider, SB_CTL, &minimum, &maximum);
    const int position = GetScrollPos(slider, SB_CTL);

    switch (id) {
    case IDC_SLIDER_RESOLUTION: {
        const ResolutionSlide slide =
            SlideResolution(code, thumb, position, dialogSettings.resolution, std::max(maxResolution, 50));
        dialogSettings.resolution = static_cast<WORD>(slide.resolution);
        SetScrollPos(slider, SB_CTL, slide.position, TRUE);
        ShowNumber(dialog, IDC_EDIT_RESOLUTION, dialogSettings.resolution);
        DrawInfoPanel(dialog, &dialogSettings, nullptr, 2);
        ApplyDiffusionRule(dialog);
        break;
    }
    case IDC_SLIDER_BRIGHTNESS:
    case IDC_SLIDER_CONTRAST: {
        const SliderMove move = SlideSlider(code, thumb, position, minimum, maximum, kTonePage);
        // The move is clamped to a byte before it is stored: a result of 300 becomes 255 and a
        // negative one becomes 0. Set-up gives these sliders the range 50 to 150.
        const BYTE level = static_cast<BYTE>(std::clamp(move.position, 0, 255));
        SetScrollPos(slider, SB_CTL, level, TRUE);
        if (id == IDC_SLIDER_BRIGHTNESS) {
            SetBrightness(level);
            ShowNumber(dialog, IDC_EDIT_BRIGHTNESS, EditFromLevel(level));
        } else {
            SetContrast(level);
            ShowNumber(dialog, IDC_EDIT_CONTRAST, EditFromLevel(level));
        }
        previewArea.areaChanged = 1;
        break;
    }
    default:
        break;
    }
    // The tick is stamped on every slider message that gets this far, including resolution moves
    // and unknown ids.
    lastChangeTick = GetTickCount();
    return 1;
}

INT_PTR SetCursorHandler(HWND dialog, UINT, WPARAM wParam, LPARAM)
{
    // For WM_SETCURSOR, wParam is the window under the cursor, and its control id decides which
    // edit is read. Passing the cursor over an edit therefore takes in its typed value.
    const int id = GetDlgCtrlID(reinterpret_cast<HWND>(wParam));
    const bool toneEdit = id == IDC_EDIT_BRIGHTNESS || id == IDC_EDIT_CONTRAST;
    // Under colour matching the tone edits are not read, as the timer does
    // not read them: their values wait for colour matching to end.
    if (id == IDC_EDIT_RESOLUTION || (toneEdit && !ColourMatchingActive()))
        NumberEditCommand(dialog, WM_COMMAND, static_cast<WPARAM>(id), 0);
    // Any control other than the resolution edit redisplays the stored resolution, overwriting
    // text in that edit that was never read.
    if (id != IDC_EDIT_RESOLUTION)
        ShowNumber(dialog, IDC_EDIT_RESOLUTION, dialogSettings.resolution);
    // FALSE lets the dialog manager set the cursor itself.
    return FALSE;
}

void AttachSliderFocus(HWND dialog)
{
    for (int id : kSliderIds)
        Subclass(GetDlgItem(dialog, id), SliderFocusProc, &sliderProcedure);
}

// Called while painting; only the slider holding the keyboard focus gets a frame, on the same
// rectangle the subclass invalidated.
void DrawSliderFocus(HWND dialog, HDC dc)
{
    HWND focus = GetFocus();
    for (int id : kSliderIds) {
        HWND slider = GetDlgItem(dialog, id);
        if (slider && slider == focus) {
            const RECT box = SliderFocusRect(dialog, slider);
            DrawFocusRect(dc, &box);
        }
    }
}
