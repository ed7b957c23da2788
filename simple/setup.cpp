/*
 * Sets the scanning dialog up on WM_INITDIALOG. It asks the bound scanner library for the
 * scanner's abilities and saved settings and fits the settings to the scanner. It then builds the
 * preview and its helpers, loads cursors, labels and the title, shows the settings in the controls
 * and starts the polling timer. maxResolution is set before ShowSettingsInControls uses it to
 * bound the resolution. PrepareDialogSettings and ApplyScannerAbility run on the loaded record
 * before anything displays it. State is shared through dialog globals such as dialogSettings,
 * dialogAbility and previewArea.
 */
#include "setup.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "actions.h"
#include "binding.h"
#include "dialogitems.h"
#include "dialogstate.h"
#include "faces.h"
#include "palette.h"
#include "pane.h"
#include "parameters.h"
#include "profile.h"
#include "resolution.h"
#include "scanrules.h"
#include "simpleres.h"

namespace {

// The dialog resets the low three bytes of the functions for each scan.
constexpr DWORD kFunctionsKeptByTheDialog = 0xFF000000u;

// Scanner types.
constexpr WORD kTypeFeeder = 64;
constexpr WORD kTypeFlatbed = 128;
constexpr WORD kTypeBoth = 160;

// Upper bound applied by MaxResolutionFor.
constexpr int kMaxResolutionLimit = 19200;
constexpr int kMinResolution = 50;
constexpr int kSliderResolutionMax = 1200;
constexpr int kToneMin = 50;
constexpr int kToneMax = 150;
constexpr int kToneNeutral = 100;
constexpr int kTitleSize = 128;

// The range is set without a redraw and the position with one, so the slider paints once.
void SetSlider(HWND dialog, int id, int minimum, int maximum, int position)
{
    HWND slider = GetDlgItem(dialog, id);
    SetScrollRange(slider, SB_CTL, minimum, maximum, FALSE);
    SetScrollPos(slider, SB_CTL, position, TRUE);
}

void ShowNumber(HWND dialog, int id, int value)
{
    SendDlgItemMessageA(dialog, id, kNumEditShowValue, static_cast<WPARAM>(static_cast<INT_PTR>(value)), 0);
}

// The arrow and cross come from the system; the others are the module's own cursor resources at
// the default size.
void LoadCursors()
{
    auto own = [](int id) {
        return static_cast<HCURSOR>(LoadImageA(moduleInstance, MAKEINTRESOURCEA(id), IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE));
    };
    cursorArrow = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    cursorBusy = own(IDR_CURSOR_BUSY);
    cursorMove = own(IDR_CURSOR_MOVE);
    cursorSizeNS = own(IDR_CURSOR_SIZENS);
    cursorSizeWE = own(IDR_CURSOR_SIZEWE);
    cursorSizeNWSE = own(IDR_CURSOR_SIZENWSE);
    cursorSizeNESW = own(IDR_CURSOR_SIZENESW);
    cursorCross = LoadCursorA(nullptr, MAKEINTRESOURCEA(32515)); // IDC_CROSS
}

// Each label's key is a string-table entry counted up from IDS_LABEL_FIRST and looked up in the
// language's section of the texts file. A missing key gives the four-comma default.
void LoadInfoLabels()
{
    const std::string texts = WindowsPath(kTextsFileName);
    for (int i = 0; i < kInfoLabelCount; ++i) {
        const std::string key = ModuleString(IDS_LABEL_FIRST + i);
        const std::string label = ReadText(texts, languageName, key.c_str(), ",,,,", kInfoLabelSize);
        // Copies the terminator too. ReadText returns at most kInfoLabelSize - 1 characters, so
        // the copy fits when each infoLabels row is kInfoLabelSize bytes.
        std::memcpy(infoLabels[i], label.c_str(), label.size() + 1);
    }
}

} // namespace

int MaxResolutionFor(int opticalResolution)
{
    // Integer steps: optical 600 gives 600 * 32 / 100 = 192, times 100 = 19200. Optical 1200 gives
    // 38400, cut to 19200. Optical 50 gives 16 * 100 = 1600.
    return std::min((opticalResolution * 32 / 100) * 100, kMaxResolutionLimit);
}

// Copies the master brightness, contrast and gamma into the three channels and fixes highlight and
// shadow at 255 and 0. It also resets rotation, scaling, saturation and the prescan origin, so
// per-channel values from the loaded file do not survive.
void PrepareDialogSettings(ScanSettings* s)
{
    s->scanPage = 1;
    s->spareA = 0;
    s->sharpenMode = 0;
    s->masterHighlight = 255;
    s->masterShadow = 0;
    s->redBrightness = s->greenBrightness = s->blueBrightness = s->masterBrightness;
    s->redContrast = s->greenContrast = s->blueContrast = s->masterContrast;
    s->redHighlight = s->greenHighlight = s->blueHighlight = 255;
    s->redShadow = s->greenShadow = s->blueShadow = 0;
    s->redGammaValue = s->greenGammaValue = s->blueGammaValue = s->masterGammaValue;
    s->angle = 0;
    s->intensity = 0;
    s->autoSize = 0;
    s->xScaleFactor = s->yScaleFactor = 100;
    s->saturation = 100;
    s->prescanY = s->prescanX = 0;
    s->functions &= kFunctionsKeptByTheDialog;
}

void ApplyScannerAbility(HWND dialog, ScanSettings* s, const ScannerAbility* a)
{
    std::memcpy(s->modelName, a->modelName, sizeof a->modelName);

    const bool speed = (a->optionFlags & kAbilitySpeedMode) != 0;
    const bool quality = (a->optionFlags & kAbilityQualityMode) != 0;
    Enable(dialog, IDC_SPEED, speed);
    // When neither mode is offered, the later assignment wins and scanSpeed ends as 0.
    if (!speed)
        s->scanSpeed = 1;
    Enable(dialog, IDC_QUALITY, quality);
    if (!quality)
        s->scanSpeed = 0;
    Enable(dialog, IDC_CALIBRATION, (a->optionFlags & kAbilityCalibrationOffered) != 0);

    s->onePassColor = (a->colorFlags & kColorOnePass) ? 1 : 0;
    if (a->colorFlags & kColorScanner) {
        // Types above 3 on a colour scanner, or above 2 on one without colour, are cut down, so a
        // saved colour setting becomes grey on a grey-only scanner.
        s->imageType = std::min<BYTE>(s->imageType, 3);
    } else {
        Enable(dialog, IDC_COLOR, false);
        s->imageType = std::min<BYTE>(s->imageType, 2);
    }

    // A scanner with both feeder and flatbed keeps the loaded method; an unknown type is treated
    // as a feeder.
    switch (a->scannerType) {
    case kTypeFeeder:
        s->scanMethod = 1;
        break;
    case kTypeFlatbed:
        s->scanMethod = 2;
        break;
    case kTypeBoth:
        break;
    default:
        s->scanMethod = 1;
        break;
    }

    // The prescan area is always the whole bed.
    if (s->scanMethod <= 1) {
        s->prescanLength = a->feederLength;
        s->prescanWidth = a->feederWidth;
    } else {
        s->prescanLength = a->flatbedLength;
        s->prescanWidth = a->flatbedWidth;
    }
    // Origin and size are each bounded separately by the chosen bed.
    s->x = std::min(s->x, s->prescanWidth);
    s->cx = std::min(s->cx, s->prescanWidth);
    s->y = std::min(s->y, s->prescanLength);
    s->cy = std::min(s->cy, s->prescanLength);
}

void ShowSettingsInControls(HWND dialog, ScanSettings* s, const ScannerAbility*)
{
    SetNumEditRange(GetDlgItem(dialog, IDC_EDIT_BRIGHTNESS), -50.0, 50.0);
    ShowNumber(dialog, IDC_EDIT_BRIGHTNESS, s->masterBrightness - kToneNeutral);
    SetNumEditRange(GetDlgItem(dialog, IDC_EDIT_CONTRAST), -50.0, 50.0);
    ShowNumber(dialog, IDC_EDIT_CONTRAST, s->masterContrast - kToneNeutral);
    // The edit's range starts at 0, but the stored value is pulled into 50 to maxResolution, so 30
    // becomes 50.
    SetNumEditRange(GetDlgItem(dialog, IDC_EDIT_RESOLUTION), 0.0, maxResolution);
    s->resolution = static_cast<WORD>(std::min<int>(std::max<int>(s->resolution, kMinResolution), maxResolution));
    ShowNumber(dialog, IDC_EDIT_RESOLUTION, s->resolution);

    // The slider always spans 50 to 1200 whatever the scanner's maximum; ResolutionToSlider maps
    // the resolution onto that span.
    SetSlider(dialog, IDC_SLIDER_RESOLUTION, kMinResolution, kSliderResolutionMax,
              ResolutionToSlider(s->resolution, maxResolution));
    // Tone sliders show the raw level from 50 to 150, while the edits show it less 100, from -50
    // to 50.
    SetSlider(dialog, IDC_SLIDER_BRIGHTNESS, kToneMin, kToneMax, s->masterBrightness);
    SetSlider(dialog, IDC_SLIDER_CONTRAST, kToneMin, kToneMax, s->masterContrast);

    SetButton(dialog, IDC_AUTORANGE, previewArea.autoRangeOn);
    SetButton(dialog, IDC_AUTOSIZE, previewArea.autoSizeOn);
    SetButton(dialog, IDC_COLORMATCH, s->colorMagician);
    SetButton(dialog, IDC_DESCREEN, s->descreenMode);
    SetButton(dialog, IDC_INVERT, s->invertImage);

    SetButton(dialog, ImageTypeButtonRuleA(*s), 1);
    // scanSpeed 1 is quality and 0 is speed, matching ApplyScannerAbility.
    SetButton(dialog, s->scanSpeed ? IDC_QUALITY : IDC_SPEED, 1);

    // Feeder methods hide the card paper button.
    if (s->scanMethod < 2)
        ShowWindow(GetDlgItem(dialog, IDC_PAPER_CARD), SW_HIDE);

    SelectionFromSettings(dialog, s);
    DrawInfoPanel(dialog, s, nullptr, 2);
    BuildHitZones();
}

INT_PTR InitDialog(HWND dialog, UINT, WPARAM, LPARAM)
{
    DetermineDisplayPalette(dialog);

    // Each bound library function is called only when it was found; otherwise dialogAbility and
    // dialogSettings keep what they held.
    if (bound.GetAbilityForUIEx)
        bound.GetAbilityForUIEx(&dialogAbility);
    maxResolution = MaxResolutionFor(dialogAbility.opticalResolution);

    const std::string settingsFile = SettingsFilePath();
    if (bound.GetAllSettingFromPrivateIni)
        bound.GetAllSettingFromPrivateIni(settingsFile.c_str(), &dialogSettings, &dialogAbility);
    PrepareDialogSettings(&dialogSettings);
    ApplyScannerAbility(dialog, &dialogSettings, &dialogAbility);
    // Set after loading, so any loaded pattern code is replaced by the first one the scanner
    // lists.
    dialogSettings.halftonePatternCode = dialogAbility.halftoneCodes[0];

    if (bound.ShowPreview)
        bound.ShowPreview(dialog, &previewArea.previewRect, &previewImage, &dialogSettings, kShowPreviewAtStart);
    LayoutPreview(dialog);
    AttachPaneKeyboard(dialog);
    AttachSliderFocus(dialog);

    // Both flags come from the settings file and default to off.
    previewArea.autoSizeOn = ReadInt(settingsFile, kSectionScanner, "AutoSize", 0);
    previewArea.autoRangeOn = ReadInt(settingsFile, kSectionScanner, "AutoRange", 0);
    InitPrescanRange(&dialogSettings);

    // The title comes from the interface file named in the settings file, with a fixed default
    // when the key is missing.
    const std::string title = ReadText(InterfaceFilePath(), kSectionDS, "PRODUCTFAMILY", "Tovrin", kTitleSize);
    SetWindowTextA(dialog, title.c_str());

    // The image rectangle is copied from the prescan range only after InitPrescanRange has run.
    previewArea.imageRect = previewArea.prescanRange;

    userLevelMenu = LoadMenuA(moduleInstance, "USERLEVEL");
    LoadCursors();
    LoadInfoLabels();

    ApplyButtonFaces(dialog);
    CreateBalloon(dialog);

    ShowSettingsInControls(dialog, &dialogSettings, &dialogAbility);
    ShowControlEnabling(dialog, &dialogSettings, &dialogAbility);

    FollowPaperPolling(dialog);
    SetTimer(dialog, kTimerPolling, kFirstPollingPeriod, nullptr);

    ReducePreviewToDisplay();
    EvaluateScanSource(dialog);
    // TRUE lets the dialog manager give the focus to the default control.
    return TRUE;
}
