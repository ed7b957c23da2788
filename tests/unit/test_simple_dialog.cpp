// The SIMPLE dialog as it opens: the template read back from the live
// window, the set-up from the settings and the scanner's abilities, the
// display palette, and what the dialog releases when it ends.
#include "simplefixture.h"

#include <cstring>

#include "actions.h"
#include "binding.h"
#include "dialog.h"
#include "dialogstate.h"
#include "palette.h"
#include "setup.h"
#include "simpleres.h"

namespace {

// Where the dialog manager puts a control given in dialog units: origin and
// size are each converted (so the far edge is not the converted far corner).
RECT PixelRect(HWND dialog, int x, int y, int width, int height)
{
    // Origin and size go through MapDialogRect separately, and each conversion rounds on its own,
    // so the far edge can be a pixel off from converting the far corner. For example, at 7 pixels
    // per 4 horizontal units, x 1 and width 2 give 2 + 4 = 6, while the far corner at 3 units
    // gives 5.
    RECT origin{x, y, 0, 0};
    RECT size{0, 0, width, height};
    MapDialogRect(dialog, &origin);
    MapDialogRect(dialog, &size);
    return RECT{origin.left, origin.top, origin.left + size.right, origin.top + size.bottom};
}

// One row of a template's control table: the class name GetClassNameA reports, the position and
// size in dialog units, and whether the control is enabled once the dialog is up.
struct ControlRow {
    int id;
    const char* className;
    int x, y, width, height; // dialog units
    bool enabled;
};

// The template's control table.
constexpr ControlRow kControls[] = {
    {1115, "vaBtn10", 42, 9, 22, 24, true},
    {1109, "vaBtn10", 72, 9, 22, 24, true},
    {1110, "vaBtn10", 94, 9, 22, 24, true},
    {1111, "vaBtn10", 116, 9, 22, 24, true},
    {1112, "vaBtn10", 138, 9, 22, 24, true},
    {1113, "vaBtn10", 160, 9, 22, 24, true},
    {1006, "Button", 10, 8, 26, 27, false},
    {104, "Button", 14, 51, 16, 14, true},
    {105, "Button", 122, 52, 16, 14, true},
    {100, "Button", 13, 77, 16, 14, true},
    {103, "Button", 121, 77, 16, 14, true},
    {101, "Button", 13, 101, 16, 14, true},
    {102, "Button", 121, 101, 16, 14, true},
    {1000, "ScrollBar", 33, 52, 83, 13, true},
    {1001, "ScrollBar", 33, 78, 83, 13, true},
    {1002, "ScrollBar", 33, 102, 83, 13, true},
    {106, "PICSNumEdit32", 142, 49, 45, 17, true},
    {107, "PICSNumEdit32", 142, 75, 45, 17, true},
    {108, "PICSNumEdit32", 142, 99, 45, 17, true},
    {1101, "vaBtn10", 26, 133, 20, 20, true},
    {1102, "vaBtn10", 52, 133, 20, 20, true},
    {1103, "vaBtn10", 79, 133, 20, 20, true},
    {1104, "vaBtn10", 106, 133, 20, 20, true},
    {1114, "vaBtn10", 151, 135, 30, 16, true},
    {1007, "Static", 10, 157, 131, 68, true},
    {1105, "vaBtn10", 146, 159, 20, 20, true},
    {1325, "vaBtn10", 168, 159, 20, 20, false},
    {1107, "vaBtn10", 146, 181, 20, 20, true},
    {1106, "vaBtn10", 168, 181, 20, 20, true},
    {1324, "vaBtn10", 146, 203, 20, 20, true},
    {1326, "vaBtn10", 168, 203, 20, 20, true},
    {1017, "Button", 7, 240, 24, 20, false},
    {1018, "Button", 166, 240, 24, 20, false},
    {1014, "Button", 31, 240, 45, 20, true},
    {1015, "Button", 76, 240, 45, 20, true},
    {1016, "Button", 121, 240, 45, 20, true},
    {1031, "Static", 212, 13, 173, 244, true},
    {1019, "Static", 232, 39, 128, 210, true},
    {1704, "Button", 328, 209, 9, 20, true},
    {1705, "Button", 298, 206, 9, 20, true},
    {1706, "Button", 342, 210, 9, 20, true},
    {1707, "Button", 314, 173, 9, 20, true},
    {1708, "Button", 281, 209, 9, 20, true},
    {1710, "Button", 253, 188, 9, 20, true},
    {1711, "Button", 282, 185, 9, 20, true},
    {1330, "Button", 385, 7, 7, 7, false},
    {1331, "Button", 386, 250, 6, 9, false},
    {1332, "Button", 202, 7, 7, 7, false},
};

// Counts calls made through bound.NotifyCloseDSReq. The Exit test resets it before each command
// and expects exactly one call.
int closeRequests;
int WINAPI CountCloseRequest()
{
    ++closeRequests;
    return 1;
}

// Each test here binds the libraries on the way in and creates the dialog as a top-level window
// with no owner.
class SimpleDialogTest : public SimpleDialogFixture {
protected:
    // The virtual scanner's device library as the data source: abilities
    // from vscanner.ini, no settings reader.
    HWND OpenWithScanner(const char* optionFlags = "0x00300000", const char* type = "160")
    {
        // Abilities come from the scanner INI, so OptionFlags and Type must be written before
        // LayOut and the bind. The default Type 160 is the one the abilities table names "both".
        SetIniValue(scannerIni.Path(), "Scanner", "OptionFlags", optionFlags);
        SetIniValue(scannerIni.Path(), "Scanner", "Type", type);
        LayOut("morlin.dll");
        return Open();
    }

    HWND Open()
    {
        // Binds only when no data source module is held, so a test that has already bound does not
        // load twice. A refused bind returns null for the caller's ASSERT_NE to catch.
        if (!dataSourceModule && !BindLibraries())
            return nullptr;
        return CreateSimpleDialog(nullptr);
    }

};

// Turns the BOOL into bool so it can be compared with the expected bools in the tables.
bool Enabled(HWND dialog, int id)
{
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

} // namespace

TEST_F(SimpleDialogTest, TheLiveDialogHasEveryControlOfTheTable)
{
    // In colour, without colour matching, every control the template enables
    // stays enabled (line art would disable the tone controls).
    dialogSettings.imageType = 3;
    dialogSettings.colorMagician = 0;
    HWND dialog = OpenWithScanner();
    ASSERT_NE(dialog, nullptr);
    // 4 x 8 dialog units are one pair of base units. They are printed so a failing pixel
    // comparison can be read against the scale in use.
    RECT units{0, 0, 4, 8};
    MapDialogRect(dialog, &units);
    std::printf("dialog base units: %ld x %ld pixels\n", units.right, units.bottom);

    for (const ControlRow& row : kControls) {
        SCOPED_TRACE(row.id);
        HWND control = GetDlgItem(dialog, row.id);
        ASSERT_NE(control, nullptr);
        char name[64] = "";
        GetClassNameA(control, name, sizeof name);
        EXPECT_STRCASEEQ(name, row.className);
        // Expected pixels are built the same way the dialog manager places controls, so the
        // comparison can be exact.
        const RECT expected = PixelRect(dialog, row.x, row.y, row.width, row.height);
        RECT actual;
        GetWindowRect(control, &actual);
        // GetWindowRect gives screen coordinates. Treating the RECT as two POINTs maps both
        // corners into the dialog's client space, where PixelRect's values live.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&actual), 2);
        EXPECT_EQ(IsWindowEnabled(control) != FALSE, row.enabled);
        // The pane's layout moves the ruler frame and the paper buttons
        // (unit_simple_preview); the buttons keep their size.
        if (row.id == IDC_RULER_FRAME)
            continue;
        if (row.id >= IDC_PAPER_CARD && row.id <= IDC_PAPER_LEGAL) {
            EXPECT_EQ(actual.right - actual.left, expected.right - expected.left);
            EXPECT_EQ(actual.bottom - actual.top, expected.bottom - expected.top);
            continue;
        }
        // Every other control must sit exactly where its template row puts it, on all four edges.
        EXPECT_EQ(actual.left, expected.left);
        EXPECT_EQ(actual.top, expected.top);
        EXPECT_EQ(actual.right, expected.right);
        EXPECT_EQ(actual.bottom, expected.bottom);
    }
    RECT client;
    GetClientRect(dialog, &client);
    // The client area must be exactly 400 x 268 dialog units, converted at the same base units.
    RECT size{0, 0, 400, 268};
    MapDialogRect(dialog, &size);
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);
    // The template has no WS_SYSMENU, so the dialog has no system menu and no close box.
    EXPECT_EQ(GetWindowLongA(dialog, GWL_STYLE) & WS_SYSMENU, 0);
}

TEST_F(SimpleDialogTest, TheTitleComesFromTheModelFile)
{
    // PRODUCTFAMILY in the DS section of the model file becomes the caption word for word.
    SetKey("\\simpletest.ini", "DS", "PRODUCTFAMILY", "Kelmora Flatbed 600");
    HWND dialog = OpenWithScanner();
    ASSERT_NE(dialog, nullptr);
    char title[64] = "";
    GetWindowTextA(dialog, title, sizeof title);
    EXPECT_STREQ(title, "Kelmora Flatbed 600");
}

TEST_F(SimpleDialogTest, WithoutSettingsOrTextsTheDialogOpensWithItsDefaults)
{
    // No kmscan32.ini: the binding looks in the Windows directory for the
    // default data source name.
    Install("km7d32.ds", "\\km470.ds");
    // Data source, support and button libraries all sit in the Windows directory, the only place
    // the binding looks without a settings file.
    Install("notifyds.dll", "\\pradel.dll");
    InstallButtonLibrary("btn32d10.dll");
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    char title[64] = "";
    GetWindowTextA(dialog, title, sizeof title);
    // With no model name configured, the caption falls back to "Tovrin".
    EXPECT_STREQ(title, "Tovrin");
    EXPECT_EQ(previewArea.autoSizeOn, 0);
    EXPECT_EQ(previewArea.autoRangeOn, 0);
    // Reads the buttons' state through the bound vaBtnGetValue entry, so both the settings and the
    // buttons are checked to show the switches off.
    EXPECT_EQ(bound.vaBtnGetValue(GetDlgItem(dialog, IDC_AUTOSIZE)), 0);
    EXPECT_EQ(bound.vaBtnGetValue(GetDlgItem(dialog, IDC_AUTORANGE)), 0);
    // Every info label keeps the ",,,," placeholder when no text file supplies one.
    for (const auto& label : infoLabels)
        EXPECT_STREQ(label, ",,,,");
}

TEST_F(SimpleDialogTest, LabelsComeFromTheLanguageSectionOfEasyIni)
{
    SetIniValue(easyIni.Path(), "English", "SCANAREA", "Scan area");
    // This value is longer than a label can hold.
    SetIniValue(easyIni.Path(), "English", "PIXEL", "a label far longer than twenty-four characters");
    HWND dialog = OpenWithScanner();
    ASSERT_NE(dialog, nullptr);
    EXPECT_STREQ(infoLabels[0], "Scan area");
    // A key missing from the language section leaves its label at the ",,,," placeholder.
    EXPECT_STREQ(infoLabels[1], ",,,,");
    // The value is cut to its first 24 characters. Slots 0 and 8 hold SCANAREA and PIXEL, whose
    // string ids 9504 and 9512 are 8 apart.
    EXPECT_STREQ(infoLabels[8], "a label far longer than ");
}

TEST_F(SimpleDialogTest, TheScannersAbilitiesDecideSourceBedAndButtons)
{
    HWND dialog = OpenWithScanner();
    ASSERT_NE(dialog, nullptr);
    // Each case gives the abilities and the settings before the call, then the method, bed size,
    // speed, control states, card visibility and image type expected after.
    struct Case {
        const char* name;
        WORD scannerType;
        BYTE scanMethodBefore;
        DWORD optionFlags;
        WORD colorFlags;
        BYTE imageTypeBefore;
        BYTE scanMethod;
        WORD prescanWidth, prescanLength;
        BYTE scanSpeed;
        bool speed, quality, calibration, color, cardShown;
        BYTE imageType;
    };
    // In the "flatbed only" row, type 128 moves method 1 to 2 and takes the flatbed bed of 2550 x
    // 3508. With type 160 and method 1 kept ("feeder chosen"), the feeder's 2000 x 4000 is taken
    // and the card button is hidden.
    const Case cases[] = {
        {"feeder only", 64, 2, 0x00300000, 0x20, 3, 1, 2000, 4000, 7, true, true, false, true, false, 3},
        {"flatbed only", 128, 1, 0x00300000, 0x40, 3, 2, 2550, 3508, 7, true, true, false, true, true, 3},
        {"both, feeder chosen", 160, 1, 0x00200000, 0, 3, 1, 2000, 4000, 0, true, false, false, false, false, 2},
        {"both, flatbed chosen", 160, 2, 0x00100008, 0x20, 2, 2, 2550, 3508, 1, false, true, true, true, true, 2},
        {"unknown type", 7, 2, 0x00000100, 0, 1, 1, 2000, 4000, 0, false, false, true, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The card button is shown before each case, so a hidden card can only come from
        // ApplyScannerAbility in that case.
        ShowWindow(GetDlgItem(dialog, IDC_PAPER_CARD), SW_SHOW);
        ScannerAbility a{};
        // The ability holds a 20-byte model name with no terminator. The settings' 24 bytes end in
        // "TAIL" so the test can show that only the first 20 are overwritten.
        std::memcpy(a.modelName, "KM530C-PLUS-TOVRIN-X", 20);
        a.scannerType = c.scannerType;
        a.optionFlags = c.optionFlags;
        a.colorFlags = c.colorFlags;
        a.flatbedWidth = 2550;
        a.flatbedLength = 3508;
        a.feederWidth = 2000;
        a.feederLength = 4000;
        ScanSettings s{};
        std::memcpy(s.modelName, "....................TAIL", 24);
        s.scanMethod = c.scanMethodBefore;
        s.scanSpeed = 7;
        s.imageType = c.imageTypeBefore;
        // x 3000 lies past both beds' widths and cy 5000 past both lengths. Each is clamped alone:
        // x becomes 2000 on the feeder and 2550 on the flatbed, while cx and y stay as set.
        s.x = 3000;
        s.cx = 100;
        s.y = 100;
        s.cy = 5000;
        ApplyScannerAbility(dialog, &s, &a);
        ShowSettingsInControls(dialog, &s, &a);
        EXPECT_EQ(s.scanMethod, c.scanMethod);
        EXPECT_EQ(s.prescanWidth, c.prescanWidth);
        EXPECT_EQ(s.prescanLength, c.prescanLength);
        EXPECT_EQ(s.scanSpeed, c.scanSpeed);
        EXPECT_EQ(s.imageType, c.imageType);
        // onePassColor follows only bit 0x20 of the colour flags.
        EXPECT_EQ(s.onePassColor, (c.colorFlags & 0x20) ? 1u : 0u);
        EXPECT_EQ(Enabled(dialog, IDC_SPEED), c.speed);
        EXPECT_EQ(Enabled(dialog, IDC_QUALITY), c.quality);
        EXPECT_EQ(Enabled(dialog, IDC_CALIBRATION), c.calibration);
        EXPECT_EQ(Enabled(dialog, IDC_COLOR), c.color);
        EXPECT_EQ(IsWindowVisible(GetDlgItem(dialog, IDC_PAPER_CARD)) != FALSE, c.cardShown);
        // Each edge on its own within the bed.
        EXPECT_EQ(s.x, std::min<WORD>(3000, c.prescanWidth));
        EXPECT_EQ(s.cx, 100);
        EXPECT_EQ(s.y, 100);
        EXPECT_EQ(s.cy, std::min<WORD>(5000, c.prescanLength));
        EXPECT_EQ(std::string(s.modelName, 24), "KM530C-PLUS-TOVRIN-XTAIL");
        // A case can disable the colour control. Re-enabling it means the next case's expectation
        // shows only what that case did.
        EnableWindow(GetDlgItem(dialog, IDC_COLOR), TRUE);
    }
}

TEST_F(SimpleTest, SettingsArePreparedForTheDialog)
{
    ScanSettings s;
    // Filling with 0x5A leaves a recognisable value in every byte PrepareDialogSettings does not
    // write.
    std::memset(&s, 0x5A, sizeof s);
    s.masterBrightness = 120;
    s.masterContrast = 80;
    s.masterGammaValue = 180;
    // Only the top byte of functions survives: 0x12345678 becomes 0x12000000.
    s.functions = 0x12345678;
    PrepareDialogSettings(&s);
    // The master brightness, contrast and gamma are copied into each colour channel. Highlight and
    // shadow are set to 255 and 0, and the scale factors and saturation to 100.
    EXPECT_EQ(s.scanPage, 1u);
    EXPECT_EQ(s.masterHighlight, 255);
    EXPECT_EQ(s.masterShadow, 0);
    for (BYTE brightness : {s.redBrightness, s.greenBrightness, s.blueBrightness})
        EXPECT_EQ(brightness, 120);
    for (BYTE contrast : {s.redContrast, s.greenContrast, s.blueContrast})
        EXPECT_EQ(contrast, 80);
    for (WORD gamma : {s.redGammaValue, s.greenGammaValue, s.blueGammaValue})
        EXPECT_EQ(gamma, 180);
    EXPECT_EQ(s.redHighlight + s.greenHighlight + s.blueHighlight, 3 * 255);
    EXPECT_EQ(s.redShadow + s.greenShadow + s.blueShadow, 0);
    EXPECT_EQ(s.xScaleFactor, 100u);
    EXPECT_EQ(s.yScaleFactor, 100u);
    EXPECT_EQ(s.saturation, 100);
    EXPECT_EQ(s.prescanX + s.prescanY + s.angle + s.intensity + s.autoSize + s.spareA + s.sharpenMode, 0u);
    EXPECT_EQ(s.functions, 0x12000000u);
}

TEST_F(SimpleTest, MaximumResolutionFollowsTheOpticalResolution)
{
    // The expected values fit 32 times the optical resolution capped at 19200: 300 gives 9600,
    // 1200 would give 38400 and is held at 19200, and 0 gives 0.
    EXPECT_EQ(MaxResolutionFor(600), 19200);
    EXPECT_EQ(MaxResolutionFor(300), 9600);
    EXPECT_EQ(MaxResolutionFor(1200), 19200);
    EXPECT_EQ(MaxResolutionFor(0), 0);
}

TEST_F(SimpleDialogTest, ThePaletteIsDecidedOncePerProcess)
{
    // Zero means undecided, so this open must query the display. -1 records that no palette is
    // needed.
    displayPaletteSize = 0;
    HWND dialog = OpenWithScanner();
    ASSERT_NE(dialog, nullptr);
    // A true-colour display: no palette handling.
    EXPECT_EQ(displayPaletteSize, -1);
    EXPECT_EQ(displayPalette, nullptr);
    DestroyWindow(dialog);

    // A later dialog asks nothing and keeps what the first one decided.
    displayPaletteSize = 16;
    // A decided size and a stock palette stand for an earlier dialog's choice. The next dialog
    // must leave both as they are.
    HPALETTE kept = displayPalette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    dialog = CreateSimpleDialog(nullptr);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(displayPaletteSize, 16);
    EXPECT_EQ(displayPalette, kept);

    // The set-up itself copies the system palette.
    displayPalette = nullptr;
    // 0xEE marks every slot, so slot 16 still holding it proves the copy stopped at the requested
    // 16 entries.
    std::memset(displayPaletteColours, 0xEE, sizeof displayPaletteColours);
    SetUpDisplayPalette(dialog, 16);
    ASSERT_NE(displayPalette, nullptr);
    PALETTEENTRY entries[16];
    EXPECT_EQ(GetPaletteEntries(displayPalette, 0, 16, entries), 16u);
    for (int i = 0; i < 16; ++i) {
        // Each stored colour is in RGBQUAD order: blue, green, red, then a zero reserved byte.
        EXPECT_EQ(displayPaletteColours[i][0], entries[i].peBlue);
        EXPECT_EQ(displayPaletteColours[i][1], entries[i].peGreen);
        EXPECT_EQ(displayPaletteColours[i][2], entries[i].peRed);
        EXPECT_EQ(displayPaletteColours[i][3], 0);
    }
    EXPECT_EQ(displayPaletteColours[16][0], 0xEE);
    // SetUpDisplayPalette created this palette. It is deleted, and the globals are reset, so later
    // tests decide the palette afresh.
    DeleteObject(displayPalette);
    displayPalette = nullptr;
    displayPaletteSize = 0;
}

TEST_F(SimpleDialogTest, DestroyingTheDialogReleasesWhatItOwns)
{
    HWND dialog = OpenWithScanner();
    ASSERT_NE(dialog, nullptr);
    // The handle is kept before the window goes, because destroying the dialog clears the global.
    HMENU menu = userLevelMenu;
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(IsMenu(menu));
    // The host's disable destroys the window and nothing else.
    DestroyWindow(dialog);
    EXPECT_FALSE(IsMenu(menu));
    EXPECT_EQ(userLevelMenu, nullptr);
    for (HCURSOR cursor : {cursorBusy, cursorMove, cursorSizeNS, cursorSizeWE, cursorSizeNWSE, cursorSizeNESW})
        EXPECT_EQ(cursor, nullptr);
    // A clean-up afterwards finds nothing left to release.
    TearDownDialog(dialog);
    EXPECT_EQ(userLevelMenu, nullptr);
}

TEST_F(SimpleDialogTest, ExitAndCancelCloseTheDialogAndAskToCloseTheSource)
{
    HWND dialog = OpenWithScanner();
    for (WPARAM command : {static_cast<WPARAM>(IDC_EXIT), static_cast<WPARAM>(IDCANCEL)}) {
        SCOPED_TRACE(command);
        // The first command destroyed the dialog, so the second needs a fresh one.
        if (!dialog)
            dialog = CreateSimpleDialog(nullptr);
        ASSERT_NE(dialog, nullptr);
        // The counting entry is set after the dialog exists, so any call made while opening is not
        // counted.
        bound.NotifyCloseDSReq = CountCloseRequest;
        closeRequests = 0;
        SendMessageA(dialog, WM_COMMAND, command, 0);
        EXPECT_FALSE(IsWindow(dialog));
        EXPECT_EQ(dialogWindow, nullptr);
        EXPECT_EQ(closeRequests, 1);
        EXPECT_EQ(userLevelMenu, nullptr);
        // Cleared so the next iteration creates a new dialog rather than reusing a destroyed
        // handle.
        dialog = nullptr;
    }
}

TEST_F(SimpleDialogTest, ExitWithoutACloseEntryStillClosesTheDialog)
{
    HWND dialog = OpenWithScanner();
    ASSERT_NE(dialog, nullptr);
    // The test's data source library exports no close-request entry, so this checks that Exit
    // works without it.
    ASSERT_EQ(bound.NotifyCloseDSReq, nullptr);
    SendMessageA(dialog, WM_COMMAND, IDC_EXIT, 0);
    EXPECT_FALSE(IsWindow(dialog));
}

static void CALLBACK CancelGamma(HWND, UINT, UINT_PTR timer, DWORD)
{
    // Runs as a thread timer inside the gamma dialog's modal loop. It finds that dialog by the
    // standard dialog class and its caption, stops the timer so Cancel is sent once, and posts
    // Cancel so the modal loop handles it.
    if (HWND gamma = FindWindowA("#32770", "SET GAMMA VALUE")) {
        KillTimer(nullptr, timer);
        PostMessageA(gamma, WM_COMMAND, IDCANCEL, 0);
    }
}

TEST_F(SimpleDialogTest, CommandsWithoutAnEntryReturnZero)
{
    HWND dialog = OpenWithScanner();
    ASSERT_NE(dialog, nullptr);
    // These ids, and an id with no entry (4711), come back with 0. The next list comes back with
    // 1.
    for (WPARAM id : {1801, 1017, 1018, 100, 105, 1000, 1002, 4711})
        EXPECT_EQ(CommandDispatch(dialog, WM_COMMAND, id, 0), 0) << id;
    for (WPARAM id : {106, 1109, 1704, 1324, 1105, 1114, 1325, 1106, 1016, 1115, 1015, 1330})
        EXPECT_EQ(CommandDispatch(dialog, WM_COMMAND, id, 0), 1) << id;
    EXPECT_TRUE(IsWindow(dialog));
    // GAMMA runs its modal dialog (closed here by its Cancel: result 0);
    // the user-level switch, its question answered OK, closes the dialog.
    SetTimer(nullptr, 0, 50, CancelGamma);
    EXPECT_EQ(CommandDispatch(dialog, WM_COMMAND, 1326, 0), 0);
    // 1803 is the third item of the USERLEVEL menu. The question it asks is answered OK by the
    // test set-up, and the dialog closes.
    EXPECT_EQ(CommandDispatch(dialog, WM_COMMAND, 1803, 0), 1);
    EXPECT_FALSE(IsWindow(dialog));
}

TEST_F(SimpleDialogTest, TheDialogIsLightGrey)
{
    HWND dialog = OpenWithScanner();
    ASSERT_NE(dialog, nullptr);
    HDC dc = GetDC(dialog);
    // The proc is called directly with the dialog's DC. The brush it returns is what the dialog
    // manager would paint the background with.
    const INT_PTR brush = SimpleDialogProc(dialog, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc),
                                           reinterpret_cast<LPARAM>(dialog));
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(brush), GetStockObject(LTGRAY_BRUSH));
    // The text background is set to the same grey as LTGRAY_BRUSH.
    EXPECT_EQ(GetBkColor(dc), RGB(192, 192, 192));
    ReleaseDC(dialog, dc);
}

TEST_F(SimpleDialogTest, MissingBitmapsAndCursorsDrawNothingAndLoadNothing)
{
    HWND dialog = OpenWithScanner();
    ASSERT_NE(dialog, nullptr);
    // A module without any of the dialog's resources: the stand-in support
    // library the binding loaded.
    const HINSTANCE own = moduleInstance;
    // Resource loads now come from a module that has none of the dialog's bitmaps, cursors or
    // menu.
    moduleInstance = uiLibraryModule;
    DestroyWindow(dialog);
    // The template still comes from the real module, so only the art and cursors are missing.
    dialog = CreateDialogParamA(own, "SIMPLE", nullptr, SimpleDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(cursorBusy, nullptr);
    EXPECT_EQ(cursorMove, nullptr);
    EXPECT_EQ(userLevelMenu, nullptr);
    // The arrow and cross cursors are still set, so the pane keeps working cursors.
    EXPECT_NE(cursorArrow, nullptr);
    EXPECT_NE(cursorCross, nullptr);
    // Every owner-drawn button and picture button paints without its art.
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    for (int id : {IDC_SCAN, IDC_PAPER_A4, IDC_USER, IDC_BAR_LEFT}) {
        HWND button = GetDlgItem(dialog, id);
        RECT rect;
        GetClientRect(button, &rect);
        HDC dc = GetDC(button);
        // A selected button drawn in full is the case where the pressed bitmap would be needed.
        DRAWITEMSTRUCT item{ODT_BUTTON, static_cast<UINT>(id), 0, ODA_DRAWENTIRE, ODS_SELECTED, button, dc, rect, 0};
        EXPECT_EQ(SimpleDialogProc(dialog, WM_DRAWITEM, id, reinterpret_cast<LPARAM>(&item)), TRUE);
        ReleaseDC(button, dc);
    }
    // Restored before the destroy, so clean-up and later tests load from the real module.
    moduleInstance = own;
    DestroyWindow(dialog);
}

namespace {

INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    // Returning TRUE only for WM_INITDIALOG lets the dialog manager set the default focus. Every
    // other message gets default handling, so only the template is tested.
    return message == WM_INITDIALOG;
}

} // namespace

TEST_F(SimpleTest, TheGammaTemplateMenuAndStringsAreThere)
{
    HWND gamma = CreateDialogParamA(moduleInstance, "GAMMA", nullptr, PlainDialogProc, 0);
    ASSERT_NE(gamma, nullptr);
    char caption[64] = "";
    GetWindowTextA(gamma, caption, sizeof caption);
    // The template's caption contains two spaces.
    EXPECT_STREQ(caption, "Set Gamma  Value");
    const ControlRow gammaControls[] = {
        {1, "Button", 12, 69, 50, 14, true},      {2, "Button", 72, 69, 50, 14, true},
        {4902, "ScrollBar", 13, 38, 111, 12, true}, {1326, "Static", 13, 14, 56, 11, true},
        {4903, "Static", 96, 14, 29, 11, true},
    };
    for (const ControlRow& row : gammaControls) {
        SCOPED_TRACE(row.id);
        HWND control = GetDlgItem(gamma, row.id);
        ASSERT_NE(control, nullptr);
        char name[32] = "";
        GetClassNameA(control, name, sizeof name);
        EXPECT_STRCASEEQ(name, row.className);
        const RECT expected = PixelRect(gamma, row.x, row.y, row.width, row.height);
        RECT actual;
        GetWindowRect(control, &actual);
        MapWindowPoints(nullptr, gamma, reinterpret_cast<POINT*>(&actual), 2);
        EXPECT_EQ(actual.left, expected.left);
        EXPECT_EQ(actual.top, expected.top);
        EXPECT_EQ(actual.right, expected.right);
        EXPECT_EQ(actual.bottom, expected.bottom);
    }
    // The low four style bits hold the button type: the OK button (id 1) must be the default push
    // button.
    EXPECT_EQ(GetWindowLongA(GetDlgItem(gamma, 1), GWL_STYLE) & 0x0F, BS_DEFPUSHBUTTON);
    DestroyWindow(gamma);

    // The popup's three items must carry ids 1801 to 1803, the ids the dialog's command handler
    // receives.
    HMENU menu = LoadMenuA(moduleInstance, "USERLEVEL");
    ASSERT_NE(menu, nullptr);
    HMENU popup = GetSubMenu(menu, 0);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(GetMenuItemCount(popup), 3);
    EXPECT_EQ(GetMenuItemID(popup, 0), 1801u);
    EXPECT_EQ(GetMenuItemID(popup, 1), 1802u);
    EXPECT_EQ(GetMenuItemID(popup, 2), 1803u);
    DestroyMenu(menu);

    struct StringRow {
        UINT id;
        const char* text;
    };
    const StringRow strings[] = {{100, "BRIGHTNESS"}, {105, "RESOLUTION"}, {1002, "SET_CONTRAST"}, {1113, "COLOR"},
                                 {1711, "LEGAL"},      {9002, "\\kmscan32.ini"}, {9504, "SCANAREA"}, {9512, "PIXEL"}};
    for (const StringRow& row : strings) {
        char text[32] = "";
        LoadStringA(moduleInstance, row.id, text, sizeof text);
        EXPECT_STREQ(text, row.text) << row.id;
    }
    char none[32] = "";
    // Id 1331 has no string, so LoadStringA copies nothing and returns 0.
    EXPECT_EQ(LoadStringA(moduleInstance, 1331, none, sizeof none), 0);
}
