/*
 * Handles the main scan dialog's commands and keeps its controls enabled to match the settings.
 * Each handler edits the shared dialogSettings and previewArea, then redraws the frame or info
 * panel or re-renders the preview; each returns 1. Colour matching (imageType above 2 with
 * colorMagician above 0) disables the tone controls, saves the user's tones once into savedTones,
 * and sets neutral tones; colourMatchingHeld makes the save and the later restore each happen
 * once. The scan source button cycles through the sources in sourceAvailable, using state set up
 * on the first call to EvaluateScanSource.
 */
#include "parameters.h"

#include <string>

#include "actions.h"
#include "binding.h"
#include "dialogitems.h"
#include "dialogstate.h"
#include "faces.h"
#include "messagebox.h"
#include "pane.h"
#include "profile.h"
#include "resolution.h"
#include "setup.h"
#include "simpleres.h"

// Zero until the first EvaluateScanSource; afterwards 1 for a feeder job, or the scanMethod it
// started with.
BYTE sourceInitialMethod;
// The current source: 0 feeder, 1 flatbed, 2 transparency unit.
BYTE sourceIndex;
// Whether the scanner has the feeder, flatbed and transparency unit, in that order.
BYTE sourceAvailable[3];
SavedTones savedTones;
// True while savedTones holds the user's tones under colour matching.
bool colourMatchingHeld;
// Cycled through 0..4 by the service port button.
BYTE printPortMode;

namespace {

// Any one of these scanner type bits counts as a feeder.
constexpr WORD kTypeAnyFeeder = 0x10 | 0x20 | 0x40;
constexpr WORD kTypeFlatbed = 0x80;

// Picture ids for the source button, passed as the third descriptor field.
constexpr DWORD kSourceSheetFeeder = 255;
constexpr DWORD kSourceFlatbed = 256;
constexpr DWORD kSourceTransparency = 257;

void SetSpeed(int mode)
{
    if (bound.SetSpeedMode)
        bound.SetSpeedMode(mode);
}

void SetAllHighlightsAndShadows(ScanSettings& s, BYTE highlight, BYTE shadow)
{
    s.masterHighlight = s.redHighlight = s.greenHighlight = s.blueHighlight = highlight;
    s.masterShadow = s.redShadow = s.greenShadow = s.blueShadow = shadow;
}

// The settings ask for the transparency unit, and the scanner has none.
void ExplainMissingTransparencyUnit(HWND dialog)
{
    // 128 is the largest text length read.
    const std::string text = ReadText(WindowsPath(kTextsFileName), languageName, "TRAN_TEXT",
                                      "To use the transparency feature, you must first install a transparency kit.",
                                      128);
    ShowSimpleMessageBox(dialog, text.c_str(), "", MB_OK);
}

void ShowSourcePicture(HWND dialog)
{
    DWORD picture = kSourceFlatbed;
    // Scan methods 0 and 1 show the feeder; otherwise the transparency picture shows when
    // useTransparence is set, else the flatbed.
    if (dialogSettings.scanMethod < 2)
        picture = kSourceSheetFeeder;
    else if (dialogSettings.useTransparence)
        picture = kSourceTransparency;
    if (!bound.vaBtnSetPicture)
        return;
    const PictureDescriptor descriptor{kPictureResource, 0, picture};
    bound.vaBtnSetPicture(GetDlgItem(dialog, IDC_SOURCE), &descriptor);
}

} // namespace

// Shows the busy cursor for the lifetime of the object and the arrow when it ends; the inner
// blocks in ToggleCommand limit that lifetime to the slow work.
BusyCursor::BusyCursor()
{
    if (cursorBusy)
        SetCursor(cursorBusy);
}

BusyCursor::~BusyCursor()
{
    if (cursorArrow)
        SetCursor(cursorArrow);
}

bool ColourMatchingActive()
{
    // The same test that ShowControlEnabling and UpdateControlEnabling use for colour matching.
    return dialogSettings.imageType > 2 && dialogSettings.colorMagician > 0;
}

namespace {

// The controls that colour matching turns off, SPEED and QUALITY among them.
constexpr int kHeldByColourMatching[] = {IDC_EDIT_CONTRAST, IDC_SLIDER_CONTRAST, IDC_EDIT_BRIGHTNESS,
                                         IDC_SLIDER_BRIGHTNESS, IDC_GAMMA, IDC_AUTORANGE, IDC_SPEED, IDC_QUALITY};

void EnableByImageType(HWND dialog, const ScanSettings& s, const ScannerAbility& a)
{
    Enable(dialog, IDC_DESCREEN, s.imageType > 1);
    Enable(dialog, IDC_COLORMATCH, s.imageType > 2);
    // Diffusion is offered only at or below the scanner's optical resolution.
    Enable(dialog, IDC_DIFFUSION, s.resolution <= a.opticalResolution);
}

void EnableToneControls(HWND dialog, const ScanSettings& s)
{
    // Contrast is off for image type 0; Auto Range and gamma need a type above 1.
    Enable(dialog, IDC_EDIT_CONTRAST, s.imageType != 0);
    Enable(dialog, IDC_SLIDER_CONTRAST, s.imageType != 0);
    Enable(dialog, IDC_AUTORANGE, s.imageType > 1);
    Enable(dialog, IDC_GAMMA, s.imageType > 1);
    Enable(dialog, IDC_EDIT_BRIGHTNESS, true);
    Enable(dialog, IDC_SLIDER_BRIGHTNESS, true);
}

// The pressed one of SPEED and QUALITY is the speed mode in force.
void ShowSpeedMode(HWND dialog, BYTE scanSpeed)
{
    SetButton(dialog, IDC_SPEED, scanSpeed == 0);
    SetButton(dialog, IDC_QUALITY, scanSpeed != 0);
}

} // namespace

// Only sets the enabled state of controls and never changes the settings.
void ShowControlEnabling(HWND dialog, const ScanSettings* s, const ScannerAbility* a)
{
    EnableByImageType(dialog, *s, *a);
    // Under colour matching it returns before EnableToneControls, so the held controls stay
    // disabled.
    if (s->imageType > 2 && s->colorMagician > 0) {
        for (int id : kHeldByColourMatching)
            Enable(dialog, id, false);
        return;
    }
    EnableToneControls(dialog, *s);
}

void UpdateControlEnabling(HWND dialog, ScanSettings* s, const ScannerAbility* a)
{
    ShowControlEnabling(dialog, s, a);

    // Unlike ShowControlEnabling, this also changes the settings and the scanner's speed mode.
    if (s->imageType > 2 && s->colorMagician > 0) {
        // Saved once, when colour matching takes over: a second evaluation
        // under colour matching would otherwise save its own neutral values
        // over the user's.
        if (!colourMatchingHeld) {
            savedTones = SaveTones(*s);
            colourMatchingHeld = true;
        }
        // When the scanner has a quality mode, colour matching forces it: scanSpeed 1.
        if (a->optionFlags & kAbilityQualityMode) {
            s->scanSpeed = 1;
            SetSpeed(1);
        }
        NeutralTones(*s);
        return;
    }

    // Given back once, when colour matching ends; later changes of the
    // user's values stay.
    if (colourMatchingHeld) {
        RestoreTones(*s, savedTones);
        colourMatchingHeld = false;
        SetSpeed(s->scanSpeed);
        ShowSpeedMode(dialog, s->scanSpeed);
    }
    // Outside colour matching, SPEED and QUALITY are enabled by the scanner's abilities alone.
    Enable(dialog, IDC_SPEED, (a->optionFlags & kAbilitySpeedMode) != 0);
    Enable(dialog, IDC_QUALITY, (a->optionFlags & kAbilityQualityMode) != 0);
}

INT_PTR ImageTypeCommand(HWND dialog, UINT, WPARAM wParam, LPARAM)
{
    const int clicked = LOWORD(wParam);
    // The button now down for the current image type is released if another one was clicked.
    const int down = ImageTypeButtonRuleB(dialogSettings);
    if (down != clicked)
        SetButton(dialog, down, 0);
    // A click that left the button up applies no type, but the enabling and the preview are still
    // refreshed.
    if (IsDown(dialog, clicked)) {
        bool areaChanged = false;
        ApplyImageTypeButton(clicked, dialogSettings, dialogAbility.halftoneCodes[0], areaChanged);
        if (areaChanged)
            previewArea.areaChanged = 1;
    }
    UpdateControlEnabling(dialog, &dialogSettings, &dialogAbility);
    RefreshPreview(dialog, &dialogSettings);
    // Mode 2 redraws the panel texts without the area test or the background fill.
    DrawInfoPanel(dialog, &dialogSettings, nullptr, 2);
    return 1;
}

INT_PTR PaperSizeCommand(HWND dialog, UINT, WPARAM wParam, LPARAM)
{
    PaperSize paper{};
    // Ids that are not paper buttons are ignored.
    if (!PaperForButton(LOWORD(wParam), paper))
        return 1;
    // The old frame is drawn with xorMode 1 before the settings move it; the new frame is drawn
    // with mode 0 after the hit zones are rebuilt.
    DrawSelectionFrame(dialog, &previewArea.selection, 1);
    const PaperPlace place = PlacePaper(paper, dialogSettings.scanMethod, dialogAbility.feederWidth,
                                        dialogSettings.prescanWidth, dialogSettings.prescanLength);
    dialogSettings.x = place.x;
    dialogSettings.y = place.y;
    dialogSettings.cx = place.cx;
    dialogSettings.cy = place.cy;
    SelectionFromSettings(dialog, &dialogSettings);
    BuildHitZones();
    DrawSelectionFrame(dialog, &previewArea.selection, 0);
    DrawInfoPanel(dialog, &dialogSettings, nullptr, 2);
    // Choosing a paper size turns Auto Size off, in both the state and the button.
    previewArea.autoSizeOn = 0;
    SetButton(dialog, IDC_AUTOSIZE, 0);
    previewArea.areaChanged = 1;
    // The tick stamps the change for code that reacts to areaChanged later.
    lastChangeTick = GetTickCount();
    return 1;
}

INT_PTR UnitCommand(HWND dialog, UINT, WPARAM, LPARAM)
{
    // Cycles the unit 0, 1, 2, 0.
    dialogSettings.unit = static_cast<BYTE>((dialogSettings.unit + 1) % 3);
    DrawInfoPanel(dialog, &dialogSettings, nullptr, 2);
    return 1;
}

INT_PTR ToggleCommand(HWND dialog, UINT, WPARAM wParam, LPARAM)
{
    const int id = LOWORD(wParam);
    // The button's state after the click decides on or off.
    const int state = IsDown(dialog, id) ? 1 : 0;
    switch (id) {
    case IDC_AUTORANGE:
        previewArea.autoRangeOn = state;
        {
            BusyCursor busy;
            if (state)
                ComputeAutoRange(&dialogSettings, previewImage);
            else
                SetAllHighlightsAndShadows(dialogSettings, 255, 0);
        }
        // The render runs after the busy block has ended.
        RefreshPreview(dialog, &dialogSettings);
        break;
    case IDC_AUTOSIZE:
        previewArea.autoSizeOn = state;
        if (state) {
            {
                BusyCursor busy;
                ComputeAutoSize(&dialogSettings, previewImage);
                SelectionFromSettings(dialog, &dialogSettings);
                DrawInfoPanel(dialog, &dialogSettings, nullptr, 2);
                BuildHitZones();
                DrawSelectionFrame(dialog, &previewArea.selection, 1);
            }
            previewArea.areaChanged = 1;
        }
        break;
    case IDC_DESCREEN:
        // Descreen on is stored as mode 3.
        dialogSettings.descreenMode = state ? 3 : 0;
        break;
    case IDC_COLORMATCH:
        dialogSettings.colorMagician = static_cast<DWORD>(state);
        UpdateControlEnabling(dialog, &dialogSettings, &dialogAbility);
        RefreshPreview(dialog, &dialogSettings);
        break;
    case IDC_INVERT:
        dialogSettings.invertImage = static_cast<DWORD>(state);
        RefreshPreview(dialog, &dialogSettings);
        break;
    default:
        break;
    }
    return 1;
}

INT_PTR SpeedQualityCommand(HWND dialog, UINT, WPARAM wParam, LPARAM)
{
    const int id = LOWORD(wParam);
    // A click that leaves the button up changes nothing, and pressing the mode already in force
    // neither calls the scanner nor touches the other button.
    if (!IsDown(dialog, id))
        return 1;
    BusyCursor busy;
    if (id == IDC_SPEED && dialogSettings.scanSpeed != 0) {
        SetButton(dialog, IDC_QUALITY, 0);
        dialogSettings.scanSpeed = 0;
        SetSpeed(0);
    } else if (id == IDC_QUALITY && dialogSettings.scanSpeed == 0) {
        SetButton(dialog, IDC_SPEED, 0);
        dialogSettings.scanSpeed = 1;
        SetSpeed(1);
    }
    return 1;
}

INT_PTR ResetCommand(HWND dialog, UINT, WPARAM, LPARAM)
{
    BusyCursor busy;
    // The button of the old image type is released before the settings are reset.
    SetButton(dialog, ImageTypeButtonRuleA(dialogSettings), 0);
    if (dialogSettings.scanSpeed != 0 && (dialogAbility.optionFlags & kAbilitySpeedMode)) {
        // The speed mode the buttons now show is the one in force, as if
        // SPEED were pressed; otherwise both would read pressed.
        ShowSpeedMode(dialog, 0);
        dialogSettings.scanSpeed = 0;
        SetSpeed(0);
    }
    PrepareDialogSettings(&dialogSettings);
    dialogSettings.invertImage = 0;
    dialogSettings.colorMagician = 0;
    dialogSettings.descreenMode = 0;
    // What colour matching holds stays held: the next evaluation without it
    // gives the user's tones and speed mode back.
    previewArea.autoRangeOn = 1;
    previewArea.autoSizeOn = 1;
    previewArea.areaChanged = 1;
    ScanSettings& s = dialogSettings;
    s.masterBrightness = s.redBrightness = s.greenBrightness = s.blueBrightness = 100;
    s.masterContrast = s.redContrast = s.greenContrast = s.blueContrast = 100;
    s.masterGammaValue = s.redGammaValue = s.greenGammaValue = s.blueGammaValue = 140;
    s.resolution = 100;
    // The unit becomes 0 when the [intl] iCountry value in win.ini is 1 or missing, and 1
    // otherwise.
    s.unit = GetProfileIntA("intl", "iCountry", 1) == 1 ? 0 : 1;
    // Colour scanners start at image type 3, all others at 2.
    s.imageType = (dialogAbility.colorFlags & kColorScanner) ? 3 : 2;
    // The controls are refilled from the reset settings before the button faces are applied.
    ShowSettingsInControls(dialog, &dialogSettings, &dialogAbility);
    ApplyButtonFaces(dialog);
    return 1;
}

INT_PTR CalibrationCommand(HWND, UINT, WPARAM, LPARAM)
{
    BusyCursor busy;
    if (bound.DoCalibration)
        bound.DoCalibration(0, 1, 8);
    return 1;
}

INT_PTR ScanSourceCommand(HWND dialog, UINT, WPARAM, LPARAM)
{
    EvaluateScanSource(dialog);
    FollowPaperPolling(dialog);
    return 1;
}

INT_PTR ServiceCommand(HWND dialog, UINT, WPARAM wParam, LPARAM)
{
    switch (LOWORD(wParam)) {
    case IDC_SERVICE_PORT: {
        // The next mode is sent to the scanner at once; 4 wraps back to 0.
        printPortMode = static_cast<BYTE>((printPortMode + 1) % 5);
        BusyCursor busy;
        if (bound.SetPrintPortMode)
            bound.SetPrintPortMode(printPortMode);
        break;
    }
    case IDC_SERVICE_REPORT: {
        // The buffer is passed to SaveReportFileEx and not read here.
        char buffer[128] = "";
        if (bound.SaveReportFileEx)
            bound.SaveReportFileEx(moduleInstance, dialog, &dialogSettings, &dialogAbility, buffer);
        break;
    }
    default: // 1330: its balloon shows the scanner information
        break;
    }
    return 1;
}

void EvaluateScanSource(HWND dialog)
{
    ScanSettings& s = dialogSettings;
    // The first call records what the scanner has and which source the settings start on.
    if (sourceInitialMethod == 0) {
        sourceAvailable[0] = (dialogAbility.scannerType & kTypeAnyFeeder) ? 1 : 0;
        sourceAvailable[1] = (dialogAbility.scannerType & kTypeFlatbed) ? 1 : 0;
        sourceAvailable[2] = (dialogAbility.optionFlags & kAbilityTransparencyUnit) ? 1 : 0;
        // Feeder jobs of several pages keep scanMethod 0: the feeder too.
        sourceInitialMethod = s.scanMethod < 2 ? 1 : s.scanMethod;
        sourceIndex = s.scanMethod < 2 ? 0 : 1;
        // Transparency is chosen only when the settings ask for it and the unit is present; in
        // every other case useTransparence is cleared.
        if (s.scanMethod == 2 && s.useTransparence == 1 && sourceAvailable[2]) {
            if (bound.FlatbedOrTrans)
                bound.FlatbedOrTrans(&s);
            sourceIndex = 2;
        } else {
            // Settings kept from a scanner that had the unit: the flatbed.
            if (s.scanMethod == 2 && s.useTransparence == 1)
                ExplainMissingTransparencyUnit(dialog);
            s.useTransparence = 0;
        }
    } else {
        // Later calls move to the next available source, as worked out by NextScanSource.
        const SourceChange change =
            NextScanSource(sourceAvailable, sourceIndex, sourceInitialMethod, s.useTransparence, s.scanMethod);
        if (!change.changed)
            return; // no source to move to: the button does nothing
        sourceIndex = change.sourceIndex;
        s.useTransparence = change.useTransparence;
        s.scanMethod = change.scanMethod;
        // The scanner is told to switch only when NextScanSource asks for it.
        if (change.callSwitch && bound.FlatbedOrTrans)
            bound.FlatbedOrTrans(&s);
    }
    ShowSourcePicture(dialog);
}
