/*
 * Runs the GAMMA dialog, where a scroll bar from 50 to 300 sets the master gamma in hundredths and
 * a label shows it as 0.50 to 3.00. WM_INITDIALOG fills the labels from the texts file in the
 * current language, places the thumb and records the starting value in gammaOnOpen; it must run
 * before any scroll, since Cancel compares against it. Each scroll writes
 * dialogSettings.masterGammaValue and marks previewArea changed with a new lastChangeTick, leaving
 * the render to whatever reads those. OK copies the master gamma into the red, green and blue
 * gammas. Cancel puts all four back and re-renders at once.
 */
#include "gamma.h"

#include <cstdio>
#include <string>

#include "binding.h"
#include "dialogitems.h"
#include "dialogstate.h"
#include "pane.h"
#include "preview/resolutionslider.h"
#include "profile.h"
#include "simpleres.h"

// Set at each WM_INITDIALOG; Cancel restores all four gammas to it only when the master value
// differs.
WORD gammaOnOpen;

namespace {

// Gamma is kept in hundredths, so 50 to 300 are the gammas 0.50 to 3.00.
constexpr int kGammaMin = 50;
constexpr int kGammaMax = 300;
// The step passed to SlideSlider as the page size.
constexpr int kGammaPage = 10;
// The largest text length passed to ReadText for each label.
constexpr int kTextSize = 30;

void ShowGamma(HWND window, WORD gamma)
{
    char text[16];
    // Shows hundredths as a decimal, for example 140 becomes "1.40"; any WORD value fits the
    // 16-byte buffer.
    std::snprintf(text, sizeof text, "%4.2f", gamma * 0.01);
    SetDlgItemTextA(window, IDC_GAMMA_TEXT, text);
}

void SetText(HWND window, int id, const std::string& file, const char* key, const char* defaultText)
{
    const std::string text = ReadText(file, languageName, key, defaultText, kTextSize);
    // An id of 0 sets the dialog's own caption instead of a control's text.
    if (id)
        SetDlgItemTextA(window, id, text.c_str());
    else
        SetWindowTextA(window, text.c_str());
}

void SetAllGammas(WORD gamma)
{
    dialogSettings.masterGammaValue = dialogSettings.redGammaValue = dialogSettings.greenGammaValue =
        dialogSettings.blueGammaValue = gamma;
}

} // namespace

INT_PTR GammaCommand(HWND dialog, UINT, WPARAM, LPARAM)
{
    // Returns the value passed to EndDialog (1 or 0), or -1 when the dialog cannot be created.
    return DialogBoxParamA(moduleInstance, "GAMMA", dialog, GammaDialogProc, 0);
}

INT_PTR CALLBACK GammaDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        const std::string texts = WindowsPath(kTextsFileName);
        SetText(window, IDOK, texts, "OK", "OK");
        SetText(window, IDCANCEL, texts, "CANCEL", "CANCEL");
        SetText(window, IDC_GAMMA, texts, "GAMMA_VALUE", "GAMMA VALUE:");
        SetText(window, 0, texts, "GAMMA", "SET GAMMA VALUE");
        HWND slider = GetDlgItem(window, IDC_GAMMA_SLIDER);
        // No redraw here, because SetScrollPos on the next line redraws with TRUE.
        SetScrollRange(slider, SB_CTL, kGammaMin, kGammaMax, FALSE);
        SetScrollPos(slider, SB_CTL, dialogSettings.masterGammaValue, TRUE);
        ShowGamma(window, dialogSettings.masterGammaValue);
        gammaOnOpen = dialogSettings.masterGammaValue;
        break;
    }
    case WM_HSCROLL: {
        // For a scroll bar control, lParam is its handle; a null handle falls back to the gamma
        // slider.
        HWND slider = reinterpret_cast<HWND>(lParam);
        if (!slider)
            slider = GetDlgItem(window, IDC_GAMMA_SLIDER);
        // These defaults remain if GetScrollRange fails.
        int minimum = kGammaMin, maximum = kGammaMax;
        GetScrollRange(slider, SB_CTL, &minimum, &maximum);
        const int position = GetScrollPos(slider, SB_CTL);
        dialogSettings.masterGammaValue = static_cast<WORD>(position);
        // Any other code (the end of a scroll) keeps the position.
        const SliderMove move = SlideSlider(LOWORD(wParam), HIWORD(wParam), position, minimum, maximum, kGammaPage);
        // The position computed by SlideSlider becomes both the stored master gamma and the thumb
        // position.
        const WORD gamma = static_cast<WORD>(move.position);
        dialogSettings.masterGammaValue = gamma;
        SetScrollPos(slider, SB_CTL, gamma, TRUE);
        ShowGamma(window, gamma);
        // Marks the pane changed and stamps the time; no render happens inside this dialog while
        // it scrolls.
        previewArea.areaChanged = 1;
        lastChangeTick = GetTickCount();
        break;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            // Only OK spreads the master gamma to the three colour gammas; until then only the
            // master value moves.
            dialogSettings.redGammaValue = dialogSettings.greenGammaValue = dialogSettings.blueGammaValue =
                dialogSettings.masterGammaValue;
            EndDialog(window, 1);
        } else if (LOWORD(wParam) == IDCANCEL) {
            // If the slider never moved, Cancel needs neither a restore nor a render.
            if (dialogSettings.masterGammaValue != gammaOnOpen) {
                previewArea.areaChanged = 1;
                SetAllGammas(gammaOnOpen);
                // The preview is in the main dialog, so the render targets dialogWindow and not
                // this dialog.
                RefreshPreview(dialogWindow, &dialogSettings);
            }
            EndDialog(window, 0);
        }
        break;
    case WM_DESTROY:
        EndDialog(window, 1);
        break;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        // The scanning dialog's grey, which this one lies on.
        return GreyBackground(reinterpret_cast<HDC>(wParam));
    default:
        break;
    }
    // Messages not handled here go to the default dialog handling; after WM_INITDIALOG, FALSE also
    // means the system sets no default focus.
    return FALSE;
}
