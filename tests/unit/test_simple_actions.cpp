// The scanning dialog at work: the scan-parameter buttons, the sliders and
// number edits, PRESCAN, SCAN and EXIT with their timers, the gamma dialog
// and the user-level switch, driven through the dialog's own messages with
// the scanner services recorded; and the rules they share, as values.
#include "simplefixture.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <functional>

#include "actions.h"
#include "binding.h"
#include "dialog.h"
#include "dialogitems.h"
#include "dialogstate.h"
#include "gamma.h"
#include "messagebox.h"
#include "pane.h"
#include "preview/geometry.h"
#include "parameters.h"
#include "resolution.h"
#include "scanrules.h"
#include "setup.h"
#include "simpleres.h"
#include "userlevel.h"

namespace {

// ---- the rules as values -------------------------------------------------

TEST(ScanRules, ThePrescanRangeConvertsToUnitsAndBack)
{
    const RECT pane{100, 40, 300, 390}; // 350 pixels for a bed of 3500 units
    struct Case {
        RECT range;
        WORD y, length;
    };
    // With the pane's 350 pixels over 3500 units each pixel is 10 units, so the range 140..240
    // starts 100 pixels below the pane top of 40 and gives y 1000, and its 100-pixel height gives
    // a length of 1000. The range 41..42 gives 10 and 10.
    const Case cases[] = {
        {{100, 40, 300, 390}, 0, 3500},
        {{100, 140, 300, 240}, 1000, 1000},
        {{100, 41, 300, 42}, 10, 10},
    };
    for (const Case& c : cases) {
        // Each window is turned back into pixel rows with the same pane and scale, and must land
        // on the rows it came from; only top and bottom are compared.
        const PrescanWindow w = PrescanFromRange(c.range, pane, 350, 3500);
        EXPECT_EQ(w.prescanY, c.y);
        EXPECT_EQ(w.prescanLength, c.length);
        const RECT back = RangeFromPrescan(w, pane, 350, 3500);
        EXPECT_EQ(back.top, c.range.top);
        EXPECT_EQ(back.bottom, c.range.bottom);
    }
    // A pane or bed without height: the whole bed, never a division by zero.
    EXPECT_EQ(PrescanFromRange(pane, pane, 0, 3500).prescanLength, 3500);
    // With a bed length of 0 the whole bed is itself 0, so the length is 0 even though the pane
    // keeps its 350 pixels.
    EXPECT_EQ(PrescanFromRange(pane, pane, 350, 0).prescanLength, 0);
    // A range above the pane gives 0, not a wrapped number.
    EXPECT_EQ(PrescanFromRange(RECT{100, 0, 300, 390}, pane, 350, 3500).prescanY, 0);
}

// The first two cases show that pixels are units × resolution / 300: 100 units at 150 dpi give 50
// pixels and at 200 dpi give 66. A side under 60 units fails at any resolution. 60 units need 320
// dpi to reach 64 pixels, because 60 × 319 / 300 is only 63.8.
TEST(ScanRules, TheScanAreaMustBe60UnitsAnd64Pixels)
{
    struct Case {
        WORD cx, cy, resolution;
        bool tooSmall;
    };
    const Case cases[] = {
        {100, 100, 150, true},  // 50 pixels
        {100, 100, 200, false}, // 66 pixels
        {59, 2000, 600, true},  {2000, 59, 600, true}, {60, 60, 320, false},
        {60, 60, 319, true},    {2550, 3508, 50, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScanAreaTooSmall(c.cx, c.cy, c.resolution), c.tooSmall) << c.cx << "x" << c.cy << "@" << c.resolution;
}

// In every case here scan methods 0 and 1 centre the sheet across a width of 2550 units and method
// 2 puts it at x 0, with y 0 throughout. A4's 2480 units leave (2550 − 2480) / 2 = 35, the card's
// 750 leave 900, and Letter, at the full 2550, leaves 0.
TEST(ScanRules, PapersLieTopLeftOrCentredOnTheFeeder)
{
    struct Case {
        int id;
        BYTE scanMethod;
        WORD x, cx, cy;
    };
    const Case cases[] = {
        {IDC_PAPER_LETTER, 1, 0, 2550, 3300}, {IDC_PAPER_A4, 1, 35, 2480, 3508}, {IDC_PAPER_A4, 0, 35, 2480, 3508},
        {IDC_PAPER_A4, 2, 0, 2480, 3508},     {IDC_PAPER_CARD, 1, 900, 750, 1200},
        {IDC_PAPER_LEGAL, 2, 0, 2550, 3508}, // cut to the flatbed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        PaperSize paper{};
        ASSERT_TRUE(PaperForButton(c.id, paper));
        // The feeder methods get a bed 4200 units long and the flatbed one 3508 long, so Legal is
        // cut to 3508 only on method 2.
        const WORD bedLength = c.scanMethod < 2 ? 4200 : 3508;
        const PaperPlace place = PlacePaper(paper, c.scanMethod, 2550, 2550, bedLength);
        EXPECT_EQ(place.x, c.x);
        EXPECT_EQ(place.y, 0);
        EXPECT_EQ(place.cx, c.cx);
        EXPECT_EQ(place.cy, c.cy);
    }
    PaperSize none{};
    // An id that belongs to no paper button makes PaperForButton return false.
    EXPECT_FALSE(PaperForButton(1709, none));
}

// Rule A reads a set halftone flag on image type 0 as DIFFUSION, while rule B reads it as LINEART;
// on every other row the two agree. Type 9, outside the four types, still gives COLOR under both
// rules.
TEST(ScanRules, ImageTypeButtonsAndTheTwoRules)
{
    struct Case {
        BYTE imageType, halftone;
        int ruleA, ruleB;
    };
    const Case cases[] = {
        {0, 0, IDC_LINEART, IDC_LINEART},     {0, 1, IDC_DIFFUSION, IDC_LINEART},
        {1, 0, IDC_DIFFUSION, IDC_DIFFUSION}, {1, 1, IDC_HALFTONE, IDC_HALFTONE},
        {2, 1, IDC_GRAY, IDC_GRAY},           {3, 0, IDC_COLOR, IDC_COLOR},
        {9, 0, IDC_COLOR, IDC_COLOR},
    };
    for (const Case& c : cases) {
        ScanSettings s{};
        s.imageType = c.imageType;
        s.halftone = c.halftone;
        EXPECT_EQ(ImageTypeButtonRuleA(s), c.ruleA);
        EXPECT_EQ(ImageTypeButtonRuleB(s), c.ruleB);
    }
    // What each button writes; the rules agree on every state it leaves.
    for (int id : {IDC_LINEART, IDC_DIFFUSION, IDC_HALFTONE, IDC_GRAY, IDC_COLOR}) {
        ScanSettings s{};
        s.imageType = 1;
        s.halftone = 1;
        bool area = false;
        // 77 is the halftone pattern code handed in. Every loop round starts from type 1 with
        // halftone set, and after the press rule B must name the button that was pressed.
        ASSERT_TRUE(ApplyImageTypeButton(id, s, 77, area));
        EXPECT_EQ(ImageTypeButtonRuleB(s), id);
        if (id != IDC_GRAY && id != IDC_COLOR) {
            EXPECT_EQ(ImageTypeButtonRuleA(s), id);
        }
    }
    // A fresh record starts at type 0. HALFTONE writes the pattern code and marks no area.
    ScanSettings s{};
    bool area = false;
    ApplyImageTypeButton(IDC_HALFTONE, s, 77, area);
    EXPECT_EQ(s.halftonePatternCode, 77u);
    EXPECT_FALSE(area);
    ApplyImageTypeButton(IDC_COLOR, s, 77, area);
    EXPECT_TRUE(area);
    ApplyImageTypeButton(IDC_COLOR, s, 77, area);
    EXPECT_FALSE(area) << "COLOR while colour is chosen changes no area";
    // GAMMA is no image-type button, so the call returns false.
    EXPECT_FALSE(ApplyImageTypeButton(IDC_GAMMA, s, 77, area));
}

// NextScanSource walks three table entries and skips those marked 0: index 0 the feeder (method
// 1), index 1 the flatbed (method 2, transparency 0) and index 2 the transparency unit (method 2,
// transparency 1). Its third argument is the method the dialog opened with, and the cases show
// that this decides when a change calls the switch.
TEST(ScanRules, TheScanSourceCyclesThroughWhatIsThere)
{
    struct Step {
        BYTE index;
        DWORD transparency;
        BYTE scanMethod;
        bool call;
    };
    // Flatbed and transparency unit, opened on the flatbed: every change
    // tells the switch.
    {
        const BYTE available[3] = {0, 1, 1};
        BYTE index = 1, method = 2;
        DWORD transparency = 0;
        // Opened on the flatbed at index 1 with the feeder absent, the walk goes 1 → 2 → 1 → 2,
        // and every step calls the switch.
        const Step steps[] = {{2, 1, 2, true}, {1, 0, 2, true}, {2, 1, 2, true}};
        for (const Step& step : steps) {
            const SourceChange c = NextScanSource(available, index, 2, transparency, method);
            ASSERT_TRUE(c.changed);
            EXPECT_EQ(c.sourceIndex, step.index);
            EXPECT_EQ(c.useTransparence, step.transparency);
            EXPECT_EQ(c.scanMethod, step.scanMethod);
            EXPECT_EQ(c.callSwitch, step.call);
            // Each result becomes the next call's input, the way the dialog carries it from click
            // to click.
            index = c.sourceIndex;
            transparency = c.useTransparence;
            method = c.scanMethod;
        }
    }
    // All three, opened on the feeder: leaving the transparency unit does
    // not tell the switch.
    {
        const BYTE available[3] = {1, 1, 1};
        // Opened on the feeder (1), the walk goes 0 → 1, moving to method 2 without calling the
        // switch. It then goes 1 → 2, which calls it, and 2 → 0, which goes back to method 1 with
        // transparency cleared and no call.
        SourceChange c = NextScanSource(available, 0, 1, 0, 1);
        EXPECT_EQ(c.sourceIndex, 1);
        EXPECT_EQ(c.scanMethod, 2);
        EXPECT_FALSE(c.callSwitch);
        c = NextScanSource(available, 1, 1, 0, 2);
        EXPECT_EQ(c.sourceIndex, 2);
        EXPECT_TRUE(c.callSwitch);
        c = NextScanSource(available, 2, 1, 1, 2);
        EXPECT_EQ(c.sourceIndex, 0);
        EXPECT_EQ(c.scanMethod, 1);
        EXPECT_EQ(c.useTransparence, 0u);
        EXPECT_FALSE(c.callSwitch);
    }
    // Nothing available: nothing changes, and an index out of range is no
    // index into the table.
    const BYTE none[3] = {0, 0, 0};
    // With every entry at 0 the result reports no change.
    EXPECT_FALSE(NextScanSource(none, 1, 2, 0, 2).changed);
    const BYTE feeder[3] = {1, 0, 0};
    // Index 255 lies past the three entries, yet the walk still lands on the one available source,
    // index 0.
    EXPECT_EQ(NextScanSource(feeder, 255, 1, 0, 1).sourceIndex, 0);
}

// Only the master tones are set before saving. After NeutralTones every gamma reads 100 and every
// highlight 255.
TEST(ScanRules, ColourMatchingTakesTheTonesOverAndGivesThemBack)
{
    ScanSettings s{};
    s.masterGammaValue = 180;
    s.masterBrightness = 120;
    s.masterContrast = 80;
    s.masterHighlight = 240;
    s.masterShadow = 10;
    s.scanSpeed = 0;
    const SavedTones saved = SaveTones(s);
    NeutralTones(s);
    for (WORD g : {s.masterGammaValue, s.redGammaValue, s.greenGammaValue, s.blueGammaValue})
        EXPECT_EQ(g, 100);
    for (BYTE h : {s.masterHighlight, s.redHighlight, s.greenHighlight, s.blueHighlight})
        EXPECT_EQ(h, 255);
    // The speed is changed between save and restore so the test can show that RestoreTones puts
    // the saved speed of 0 back as well.
    s.scanSpeed = 1;
    RestoreTones(s, saved);
    // The red, green and blue values began at 0, yet after the restore they equal the saved master
    // values: each channel comes back as the master one.
    for (WORD g : {s.masterGammaValue, s.redGammaValue, s.greenGammaValue, s.blueGammaValue})
        EXPECT_EQ(g, 180);
    for (BYTE b : {s.masterBrightness, s.redBrightness, s.greenBrightness, s.blueBrightness})
        EXPECT_EQ(b, 120);
    for (BYTE c : {s.masterContrast, s.redContrast, s.greenContrast, s.blueContrast})
        EXPECT_EQ(c, 80);
    for (BYTE sh : {s.masterShadow, s.redShadow, s.greenShadow, s.blueShadow})
        EXPECT_EQ(sh, 10);
    EXPECT_EQ(s.scanSpeed, 0);
}

// ---- the live dialog -------------------------------------------------------

std::vector<std::string> calls;
// When nonzero, this status is returned by FakePrescan in place of running the library's prescan;
// SetUp puts it back to 0.
int prescanStatus;
// The keys FakeKeyDown reports as held; tests put VK_SHIFT or VK_CONTROL here before a SCAN.
std::vector<int> keysDown;

// Calls are kept in order as text, so a test can compare a whole sequence with one vector.
void Record(const std::string& call)
{
    calls.push_back(call);
}

// Each recording service writes its name and arguments in call form and reports success with 1.
int WINAPI FakeSetSpeedMode(int mode)
{
    Record("SetSpeedMode(" + std::to_string(mode) + ")");
    return 1;
}
int WINAPI FakeFlatbedOrTrans(ScanSettings* s)
{
    // A null record is written as 99 so that it cannot pass for a transparency value of 0 or 1.
    Record("FlatbedOrTrans(" + std::to_string(s ? s->useTransparence : 99) + ")");
    return 1;
}
void WINAPI FakeError(HWND, const char* text, LONG code)
{
    // The text is quoted exactly as passed, so an empty text shows as "" and a null one as (null).
    Record("DS_Error(\"" + std::string(text ? text : "(null)") + "\", " + std::to_string(code) + ")");
}
int WINAPI FakeXferReady()
{
    Record("NotifyXferReady()");
    return 1;
}
int WINAPI FakeCalibration(int a, int b, int c)
{
    Record("DoCalibration(" + std::to_string(a) + ", " + std::to_string(b) + ", " + std::to_string(c) + ")");
    return 1;
}
int WINAPI FakePrintPort(int mode)
{
    Record("SetPrintPortMode(" + std::to_string(mode) + ")");
    return 1;
}
int WINAPI FakePaperFeed()
{
    Record("DoPaperFeed()");
    return 1;
}
decltype(BoundEntries::PreScanFileEx) realPrescan;
// Records the window and speed the dialog asks for, taken from the record at the moment of the
// call, before doing anything else.
int WINAPI FakePrescan(HWND dialog, ScanSettings* s, ScannerAbility* a, LPARAM rect, LPARAM speed)
{
    Record("PreScanFileEx(y " + std::to_string(s->prescanY) + ", length " + std::to_string(s->prescanLength) +
           ", speed " + std::to_string(speed) + ")");
    // The second prescan file is Simple's to delete.
    WriteWholeFile(WindowsFile("\\kmprec.bmp"), "x");
    // A preset status ends the prescan here, with the second file already written. Otherwise the
    // library's prescan runs if it was bound, and 0 is returned if it was not.
    if (prescanStatus != 0)
        return prescanStatus;
    return realPrescan ? realPrescan(dialog, s, a, rect, speed) : 0;
}
decltype(BoundEntries::ScanSettingToPrivateIni) realPageWriter;
// The page number is recorded, then the call passes on to the library's writer, so the ini really
// holds the pages that Setting reads back. Without a writer it just reports 1.
int WINAPI FakePageWriter(const char* path, ScanSettings* s, int page)
{
    Record("ScanSettingToPrivateIni(page " + std::to_string(page) + ")");
    return realPageWriter ? realPageWriter(path, s, page) : 1;
}
// Answers the dialog's key query by looking the key up in keysDown.
bool FakeKeyDown(int key)
{
    return std::find(keysDown.begin(), keysDown.end(), key) != keysDown.end();
}

// Counts the recorded calls whose text matches exactly, arguments included.
int Count(const std::string& call)
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

// Each test opens the dialog through Open, which binds the libraries and swaps in the recording
// services. Every path in files is deleted by TearDown, and the globals above start each test from
// their values at load.
class SimpleActionsTest : public SimpleDialogFixture {
protected:
    void SetUp() override
    {
        SimpleDialogFixture::SetUp();
        if (IsSkipped())
            return;
        // The prescan tests check whether this file exists, so no copy may be left from an earlier
        // test.
        DeleteFileA(WindowsFile("\\kmpre.bmp").c_str());
        calls.clear();
        keysDown.clear();
        prescanStatus = 0;
        // From here on the dialog learns which keys are held from keysDown.
        scanKeyDown = FakeKeyDown;
        // The library is loaded afresh for each enable; this program keeps
        // its objects, so each test starts from the state at load.
        sourceInitialMethod = 0;
        sourceIndex = 0;
        colourMatchingHeld = false;
        savedTones = SavedTones{};
        printPortMode = 0;
        scanInProgress = 0;
        prescanInProgress = 0;
        lastChangeTick = 0;
        previewArea = PreviewArea{};
        files.push_back(WindowsFile("\\kmpre.bmp"));
    }

    void TearDown() override
    {
        // The hook is cleared before the base teardown runs. Afterwards it is replaced by one that
        // reports no key as held, rather than being left null.
        scanKeyDown = nullptr;
        for (const std::string& f : files)
            DeleteFileA(f.c_str());
        SimpleTest::TearDown();
        scanKeyDown = [](int) { return false; };
    }

    // The virtual scanner's device library as the data source, with the
    // services it lacks recorded.
    HWND Open(const char* optionFlags = "0x00300109", const char* type = "160", const char* optical = "600")
    {
        // The scanner's option flags, type and optical resolution are written to its ini before
        // the library is laid out and bound, so the library presents that scanner.
        SetIniValue(scannerIni.Path(), "Scanner", "OptionFlags", optionFlags);
        SetIniValue(scannerIni.Path(), "Scanner", "Type", type);
        SetIniValue(scannerIni.Path(), "Scanner", "Optical", optical);
        LayOut("morlin.dll");
        // A failed bind gives nullptr, which every test asserts against.
        if (!BindLibraries())
            return nullptr;
        // The library's own prescan and page writer are kept so that the recording versions can
        // pass calls on to them.
        realPrescan = bound.PreScanFileEx;
        realPageWriter = bound.ScanSettingToPrivateIni;
        bound.SetSpeedMode = FakeSetSpeedMode;
        bound.FlatbedOrTrans = FakeFlatbedOrTrans;
        bound.DS_Error = FakeError;
        bound.NotifyXferReady = FakeXferReady;
        bound.DoCalibration = FakeCalibration;
        bound.SetPrintPortMode = FakePrintPort;
        bound.DoPaperFeed = FakePaperFeed;
        bound.PreScanFileEx = FakePrescan;
        // PreScanFile is cleared, which leaves PreScanFileEx as the only bound prescan entry.
        bound.PreScanFile = nullptr;
        bound.ScanSettingToPrivateIni = FakePageWriter;
        return CreateSimpleDialog(nullptr);
    }

    HWND OpenAndScan()
    {
        // Type 64 opens with a scan method below 2, as the feeder tests assert. The 900 by 900
        // area lets SCAN start a transfer and take the scan lock, which the exit tests assert.
        HWND dialog = Open("0x00300109", "64");
        if (!dialog)
            return nullptr;
        dialogSettings.cx = dialogSettings.cy = 900;
        Command(dialog, IDC_SCAN);
        return dialog;
    }

    // A gray dialog whose four gammas are 1.40.
    HWND OpenGrayAtGamma140()
    {
        HWND dialog = Open();
        if (!dialog)
            return nullptr;
        // GRAY comes first; halftone disables GAMMA, while GRAY leaves it enabled.
        Press(dialog, IDC_GRAY);
        dialogSettings.masterGammaValue = dialogSettings.redGammaValue = dialogSettings.greenGammaValue =
            dialogSettings.blueGammaValue = 140;
        return dialog;
    }

    // A click on a picture button as the user makes it: its state changes,
    // then the dialog hears of it.
    void Press(HWND dialog, int id, int down = 1)
    {
        bound.vaBtnSetValue(GetDlgItem(dialog, id), down);
        Command(dialog, id);
    }
    // Sends no notification code and no control handle, only the id in wParam.
    void Command(HWND dialog, int id) { SendMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(id), 0); }
    bool Down(HWND dialog, int id) { return bound.vaBtnGetValue(GetDlgItem(dialog, id)) != 0; }
    bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
    int Slider(HWND dialog, int id) { return GetScrollPos(GetDlgItem(dialog, id), SB_CTL); }
    int Edit(HWND dialog, int id)
    {
        // Reads the value the number edit holds rather than its text.
        return static_cast<int>(SendDlgItemMessageA(dialog, id, kNumEditGetValue, 0, 0));
    }
    void Scroll(HWND dialog, int id, int code, int thumb = 0)
    {
        // WM_HSCROLL carries the scroll code in the low word and the thumb position in the high
        // word, with the slider's handle as the source.
        SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(code, thumb), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }
    // Text typed or pasted into a number edit reaches its inner edit.
    void Type(HWND dialog, int id, const char* text)
    {
        // The number edit's first child is the edit that takes the text. EN_CHANGE then names the
        // outer control, as the dialog receives it from a typed change.
        HWND inner = GetWindow(GetDlgItem(dialog, id), GW_CHILD);
        ASSERT_NE(inner, nullptr);
        SetWindowTextA(inner, text);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }
    std::string Setting(const char* section, const char* key)
    {
        char text[64] = "";
        // "(none)" marks a key the dialog has not written to the ini.
        GetPrivateProfileStringA(section, key, "(none)", text, sizeof text, WindowsFile("\\kmscan32.ini").c_str());
        return text;
    }

    RestoredFile winIni{WindowsFile("\\win.ini")};
    std::vector<std::string> files;
};

TEST_F(SimpleActionsTest, ImageTypesWriteTheirRowAndColourTwiceChangesNoArea)
{
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    Press(dialog, IDC_GRAY);
    EXPECT_EQ(dialogSettings.imageType, 2);
    // Gray turns colour matching off but leaves descreening on.
    EXPECT_FALSE(Enabled(dialog, IDC_COLORMATCH));
    EXPECT_TRUE(Enabled(dialog, IDC_DESCREEN));
    // (Whether COLOR marks the area is ApplyImageTypeButton's, above: the
    // preview's refresh takes the mark at once.)
    Press(dialog, IDC_COLOR);
    EXPECT_EQ(dialogSettings.imageType, 3);
    EXPECT_FALSE(Down(dialog, IDC_GRAY)) << "the button that was down is set up";
    EXPECT_TRUE(Enabled(dialog, IDC_COLORMATCH));
    Press(dialog, IDC_COLOR);
    EXPECT_EQ(dialogSettings.imageType, 3);
    // HALFTONE takes the first pattern code in the scanner's ability record and disables AUTORANGE
    // and GAMMA.
    Press(dialog, IDC_HALFTONE);
    EXPECT_EQ(dialogSettings.imageType, 1);
    EXPECT_EQ(dialogSettings.halftone, 1);
    EXPECT_EQ(dialogSettings.halftonePatternCode, dialogAbility.halftoneCodes[0]);
    EXPECT_FALSE(Enabled(dialog, IDC_AUTORANGE));
    EXPECT_FALSE(Enabled(dialog, IDC_GAMMA));
    // Line art keeps brightness but disables both contrast controls.
    Press(dialog, IDC_LINEART);
    EXPECT_EQ(dialogSettings.imageType, 0);
    EXPECT_FALSE(Enabled(dialog, IDC_SLIDER_CONTRAST));
    EXPECT_FALSE(Enabled(dialog, IDC_EDIT_CONTRAST));
    EXPECT_TRUE(Enabled(dialog, IDC_SLIDER_BRIGHTNESS));
    // A click that leaves the button up writes nothing.
    Press(dialog, IDC_GRAY, 0);
    EXPECT_EQ(dialogSettings.imageType, 0);
}

TEST_F(SimpleActionsTest, DiffusionIsOnlyForResolutionsUpToTheOpticalOne)
{
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    Press(dialog, IDC_DIFFUSION);
    ASSERT_EQ(dialogSettings.imageType, 1);
    ASSERT_EQ(dialogSettings.halftone, 0);
    // 700 dpi typed, above the optical 600: HALFTONE shows, DIFFUSION is
    // disabled, and the settings say halftone as the buttons do.
    SendDlgItemMessageA(dialog, IDC_EDIT_RESOLUTION, kNumEditShowValue, 700, 0);
    // kNumEditShowValue only puts 700 in the edit; the bare command that follows makes the dialog
    // take it as the resolution.
    Command(dialog, IDC_EDIT_RESOLUTION);
    EXPECT_EQ(dialogSettings.resolution, 700);
    EXPECT_FALSE(Enabled(dialog, IDC_DIFFUSION));
    EXPECT_TRUE(Down(dialog, IDC_HALFTONE));
    EXPECT_FALSE(Down(dialog, IDC_DIFFUSION));
    EXPECT_EQ(dialogSettings.diffusion, 0u);
    EXPECT_EQ(dialogSettings.halftone, 1u);
    EXPECT_EQ(ImageTypeButtonRuleB(dialogSettings), IDC_HALFTONE);
    // Any image-type change keeps it disabled while the resolution stays.
    Press(dialog, IDC_GRAY);
    EXPECT_FALSE(Enabled(dialog, IDC_DIFFUSION));
    // Moving the slider to 300, within the optical 600, enables DIFFUSION again.
    Scroll(dialog, IDC_SLIDER_RESOLUTION, SB_THUMBTRACK, 300);
    EXPECT_EQ(dialogSettings.resolution, 300);
    EXPECT_TRUE(Enabled(dialog, IDC_DIFFUSION));
}

TEST_F(SimpleActionsTest, ColourMatchingTwiceKeepsTheUsersValuesToGiveBack)
{
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    Press(dialog, IDC_COLOR);
    // The user's own values, set under COLOR and in the speed mode, are the ones colour matching
    // must hold and give back.
    dialogSettings.masterGammaValue = 180;
    dialogSettings.masterBrightness = 120;
    dialogSettings.masterContrast = 90;
    dialogSettings.masterHighlight = 230;
    dialogSettings.masterShadow = 20;
    dialogSettings.scanSpeed = 0;
    calls.clear();
    // Colour matching disables the tone controls and both speed buttons, sets the tones to neutral
    // and switches to the quality mode; the scanner hears of that with a single call.
    Press(dialog, IDC_COLORMATCH);
    for (int id : {IDC_EDIT_CONTRAST, IDC_SLIDER_CONTRAST, IDC_EDIT_BRIGHTNESS, IDC_SLIDER_BRIGHTNESS, IDC_GAMMA,
                   IDC_AUTORANGE, IDC_SPEED, IDC_QUALITY})
        EXPECT_FALSE(Enabled(dialog, id)) << id;
    EXPECT_EQ(dialogSettings.masterGammaValue, 100);
    EXPECT_EQ(dialogSettings.blueBrightness, 100);
    EXPECT_EQ(dialogSettings.scanSpeed, 1);
    EXPECT_EQ(calls, std::vector<std::string>{"SetSpeedMode(1)"});
    // COLOR again: colour matching evaluated a second time.
    Press(dialog, IDC_COLOR);
    // The timer does not read the tone edits meanwhile.
    TimerHandler(dialog, WM_TIMER, kTimerPolling, 0);
    // Brightness is still the neutral 100, so neither the second evaluation nor the tick took
    // values from the edits.
    EXPECT_EQ(dialogSettings.masterBrightness, 100);
    calls.clear();
    // Raising COLORMATCH puts the held master values into every channel and goes back to speed
    // mode 0, again with a single call.
    Press(dialog, IDC_COLORMATCH, 0);
    EXPECT_EQ(dialogSettings.masterGammaValue, 180);
    EXPECT_EQ(dialogSettings.redGammaValue, 180);
    EXPECT_EQ(dialogSettings.greenBrightness, 120);
    EXPECT_EQ(dialogSettings.blueContrast, 90);
    EXPECT_EQ(dialogSettings.masterHighlight, 230);
    EXPECT_EQ(dialogSettings.redShadow, 20);
    EXPECT_EQ(dialogSettings.scanSpeed, 0);
    EXPECT_EQ(calls, std::vector<std::string>{"SetSpeedMode(0)"});
    for (int id : {IDC_EDIT_CONTRAST, IDC_SLIDER_BRIGHTNESS, IDC_GAMMA, IDC_AUTORANGE, IDC_SPEED, IDC_QUALITY})
        EXPECT_TRUE(Enabled(dialog, id)) << id;
    // Values the user sets afterwards stay at the next evaluation.
    dialogSettings.masterGammaValue = 220;
    Press(dialog, IDC_GRAY);
    EXPECT_EQ(dialogSettings.masterGammaValue, 220);
}

TEST_F(SimpleActionsTest, ResetUnderColourMatchingGivesTheHeldTonesBackAtTheNextChange)
{
    // A country code other than the United States' makes RESET pick centimetres.
    SetIniValue(winIni.Path(), "intl", "iCountry", "49");
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    Press(dialog, IDC_COLOR);
    dialogSettings.masterGammaValue = 250;
    dialogSettings.scanSpeed = 0;
    Press(dialog, IDC_COLORMATCH);
    // INVERT is pressed so the test can see that RESET clears it too.
    Press(dialog, IDC_INVERT);
    Command(dialog, IDC_RESET);
    EXPECT_EQ(dialogSettings.colorMagician, 0u);
    EXPECT_EQ(dialogSettings.invertImage, 0u);
    EXPECT_EQ(dialogSettings.resolution, 100);
    EXPECT_EQ(dialogSettings.masterGammaValue, 140);
    EXPECT_EQ(dialogSettings.blueGammaValue, 140);
    EXPECT_EQ(dialogSettings.unit, 1) << "outside the United States: centimetres";
    EXPECT_EQ(dialogSettings.imageType, 3);
    EXPECT_EQ(previewArea.autoRangeOn, 1);
    EXPECT_EQ(previewArea.autoSizeOn, 1);
    EXPECT_TRUE(Down(dialog, IDC_AUTOSIZE));
    EXPECT_FALSE(Down(dialog, IDC_COLORMATCH));
    EXPECT_TRUE(Down(dialog, IDC_COLOR));
    // The controls colour matching disabled stay so until the next change.
    EXPECT_FALSE(Enabled(dialog, IDC_GAMMA));
    EXPECT_FALSE(Enabled(dialog, IDC_SLIDER_BRIGHTNESS));
    calls.clear();
    Press(dialog, IDC_GRAY);
    EXPECT_TRUE(Enabled(dialog, IDC_GAMMA));
    EXPECT_TRUE(Enabled(dialog, IDC_SLIDER_BRIGHTNESS));
    // The evaluation without colour matching gives back what it held, with
    // the speed mode, once.
    EXPECT_EQ(dialogSettings.masterGammaValue, 250);
    EXPECT_EQ(dialogSettings.blueGammaValue, 250);
    EXPECT_EQ(dialogSettings.scanSpeed, 0);
    EXPECT_EQ(calls, std::vector<std::string>{"SetSpeedMode(0)"});
    EXPECT_TRUE(Down(dialog, IDC_SPEED));
    EXPECT_FALSE(Down(dialog, IDC_QUALITY));
    // A gamma set after the give-back survives the next evaluation, so nothing is held any longer.
    dialogSettings.masterGammaValue = 160;
    Press(dialog, IDC_COLOR);
    EXPECT_EQ(dialogSettings.masterGammaValue, 160);
}

// RESET in the quality mode returns to the speed mode on the screen and in
// the scanner alike.
TEST_F(SimpleActionsTest, ResetInTheQualityModeShowsOnlySpeedPressed)
{
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    Press(dialog, IDC_QUALITY);
    ASSERT_EQ(dialogSettings.scanSpeed, 1);
    calls.clear();
    Command(dialog, IDC_RESET);
    EXPECT_TRUE(Down(dialog, IDC_SPEED));
    EXPECT_FALSE(Down(dialog, IDC_QUALITY));
    EXPECT_EQ(dialogSettings.scanSpeed, 0);
    EXPECT_EQ(calls, std::vector<std::string>{"SetSpeedMode(0)"});
}

// Opened in line art, the dialog disables what line art does not use, as a
// click on LINEART would.
TEST_F(SimpleActionsTest, OpeningInLineArtDisablesWhatLineArtDoesNotUse)
{
    // The scanner library stands in for the data source and reads no
    // settings: the dialog opens with the record as it stands.
    dialogSettings.imageType = 0;
    // Colour matching is cleared too, so it cannot be what disables the controls.
    dialogSettings.colorMagician = 0;
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialogSettings.imageType, 0);
    for (int id : {IDC_EDIT_CONTRAST, IDC_SLIDER_CONTRAST, IDC_DESCREEN, IDC_COLORMATCH, IDC_AUTORANGE, IDC_GAMMA})
        EXPECT_FALSE(Enabled(dialog, id)) << id;
    EXPECT_TRUE(Enabled(dialog, IDC_SLIDER_BRIGHTNESS));
}

// Paper polling runs exactly while the sheet feeder is the source, whichever
// source the dialog opened with.
TEST_F(SimpleActionsTest, PaperPollingFollowsTheScanSourceChosen)
{
    HWND dialog = Open("0x00300109", "160");
    ASSERT_NE(dialog, nullptr);
    auto polling = [&] {
        // KillTimer tells whether the timer ran; it is started again to leave
        // the dialog as it was.
        const bool running = KillTimer(dialog, kTimerPaperFeed) != FALSE;
        if (running)
            SetTimer(dialog, kTimerPaperFeed, kPaperFeedPeriod, nullptr);
        return running;
    };
    // A scan method below 2 means the sheet feeder, which is when polling must run.
    const bool feeder = dialogSettings.scanMethod < 2;
    EXPECT_EQ(polling(), feeder);
    // After each IDC_SOURCE step, polling must match the method that step leaves.
    for (int i = 0; i < 3; ++i) {
        Command(dialog, IDC_SOURCE);
        EXPECT_EQ(polling(), dialogSettings.scanMethod < 2) << "after switch " << i;
    }
    // A prescan on the flatbed neither polls during nor after it.
    while (dialogSettings.scanMethod < 2)
        Command(dialog, IDC_SOURCE);
    // No DoPaperFeed is recorded, so nothing was fed around the flatbed prescan either.
    Command(dialog, IDC_PRESCAN);
    EXPECT_FALSE(polling());
    EXPECT_EQ(Count("DoPaperFeed()"), 0);
}

// The tests below open on a sheet-fed scanner, where the paper buttons show.
TEST_F(SimpleActionsTest, PaperButtonsSetTheAreaAndTurnAutoSizeOff)
{
    HWND dialog = Open("0x00300109", "64");
    ASSERT_NE(dialog, nullptr);
    ASSERT_LT(dialogSettings.scanMethod, 2);
    // AUTOSIZE is set down both in the record and on the button, so the test can see the paper
    // buttons raise it.
    previewArea.autoSizeOn = 1;
    bound.vaBtnSetValue(GetDlgItem(dialog, IDC_AUTOSIZE), 1);
    struct PaperCase {
        int id;
        WORD x, cx, cy;
    };
    // Letter fills the 2550-unit feeder width at x 0, and A4 is centred at 35; both start at y 0.
    for (const PaperCase& c : {PaperCase{IDC_PAPER_LETTER, 0, 2550, 3300}, PaperCase{IDC_PAPER_A4, 35, 2480, 3508}}) {
        Command(dialog, c.id);
        EXPECT_EQ(dialogSettings.x, c.x);
        EXPECT_EQ(dialogSettings.y, 0);
        EXPECT_EQ(dialogSettings.cx, c.cx);
        EXPECT_EQ(dialogSettings.cy, c.cy);
        EXPECT_EQ(previewArea.autoSizeOn, 0);
        EXPECT_FALSE(Down(dialog, IDC_AUTOSIZE));
        // A paper button stamps the time of the change, which the timer's refresh goes by.
        EXPECT_NE(lastChangeTick, 0u);
    }
}

TEST_F(SimpleActionsTest, TheUnitButtonCyclesThroughThreeUnits)
{
    HWND dialog = Open("0x00300109", "64");
    ASSERT_NE(dialog, nullptr);
    // Three presses come back to the starting unit and the first two differ, so the button steps
    // through three distinct units.
    const BYTE unit = dialogSettings.unit;
    std::vector<int> units;
    for (int i = 0; i < 3; ++i) {
        Command(dialog, IDC_UNIT);
        units.push_back(dialogSettings.unit);
    }
    EXPECT_EQ(dialogSettings.unit, unit);
    EXPECT_EQ(units.size(), 3u);
    EXPECT_NE(units[0], units[1]);
}

TEST_F(SimpleActionsTest, DescreenDownIsMode3AndUpIsOff)
{
    HWND dialog = Open("0x00300109", "64");
    ASSERT_NE(dialog, nullptr);
    Press(dialog, IDC_DESCREEN);
    EXPECT_EQ(dialogSettings.descreenMode, 3);
    Press(dialog, IDC_DESCREEN, 0);
    EXPECT_EQ(dialogSettings.descreenMode, 0);
}

TEST_F(SimpleActionsTest, InvertSetsTheInversion)
{
    HWND dialog = Open("0x00300109", "64");
    ASSERT_NE(dialog, nullptr);
    Press(dialog, IDC_INVERT);
    EXPECT_EQ(dialogSettings.invertImage, 1u);
}

TEST_F(SimpleActionsTest, AutoRangeUpPutsHighlightAndShadowBack)
{
    HWND dialog = Open("0x00300109", "64");
    ASSERT_NE(dialog, nullptr);
    // 77 is neither highlight nor shadow default, so raising AUTORANGE is seen to write 255 and 0.
    dialogSettings.masterHighlight = dialogSettings.redShadow = 77;
    Press(dialog, IDC_AUTORANGE, 0);
    EXPECT_EQ(dialogSettings.masterHighlight, 255);
    EXPECT_EQ(dialogSettings.redShadow, 0);
}

TEST_F(SimpleActionsTest, SpeedAndQualityTellTheScannerOnlyOfAChange)
{
    HWND dialog = Open("0x00300109", "64");
    ASSERT_NE(dialog, nullptr);
    calls.clear();
    // The record says quality while SPEED is pressed, so the first press is a change.
    dialogSettings.scanSpeed = 1;
    Press(dialog, IDC_SPEED);
    EXPECT_EQ(dialogSettings.scanSpeed, 0);
    EXPECT_FALSE(Down(dialog, IDC_QUALITY));
    Press(dialog, IDC_SPEED); // already the speed mode: nothing
    Press(dialog, IDC_QUALITY);
    EXPECT_EQ(dialogSettings.scanSpeed, 1);
    Press(dialog, IDC_QUALITY, 0); // left up: nothing
    // Only the two real changes reach the scanner; a press that repeats the mode or leaves the
    // button up sends nothing.
    EXPECT_EQ(calls, (std::vector<std::string>{"SetSpeedMode(0)", "SetSpeedMode(1)"}));
}

TEST_F(SimpleActionsTest, CalibrationCallsTheScannersCalibration)
{
    HWND dialog = Open("0x00300109", "64");
    ASSERT_NE(dialog, nullptr);
    calls.clear();
    Command(dialog, IDC_CALIBRATION);
    EXPECT_EQ(calls, (std::vector<std::string>{"DoCalibration(0, 1, 8)"}));
}

TEST_F(SimpleActionsTest, TheServicePortCyclesThroughFourPortsAndOff)
{
    HWND dialog = Open("0x00300109", "64");
    ASSERT_NE(dialog, nullptr);
    calls.clear();
    // Six presses go through ports 1 to 4, then 0 for off, then round to 1 again.
    for (int i = 0; i < 6; ++i)
        Command(dialog, IDC_SERVICE_PORT);
    EXPECT_EQ(calls, (std::vector<std::string>{"SetPrintPortMode(1)", "SetPrintPortMode(2)", "SetPrintPortMode(3)",
                                               "SetPrintPortMode(4)", "SetPrintPortMode(0)", "SetPrintPortMode(1)"}));
}

TEST_F(SimpleActionsTest, TheServiceReportIsWritten)
{
    HWND dialog = Open("0x00300109", "64");
    ASSERT_NE(dialog, nullptr);
    // The report file is put on the list TearDown deletes.
    files.push_back(WindowsFile("\\kmreport.txt"));
    Command(dialog, IDC_SERVICE_REPORT);
    EXPECT_TRUE(PathExists(WindowsFile("\\kmreport.txt")));
}

// A scanner with a transparency unit (option bit 0) offers it, and nothing
// tells the person to install what is there.
TEST_F(SimpleActionsTest, FlatbedAndTransparencyCycleAndTellTheSwitch)
{
    HWND dialog = Open("0x00300001", "128");
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialogSettings.scanMethod, 2);
    // Opened on the flatbed, so the index is 1. Each IDC_SOURCE then calls the switch with the new
    // transparency value, and no box appears.
    EXPECT_EQ(sourceIndex, 1);
    Command(dialog, IDC_SOURCE);
    EXPECT_EQ(dialogSettings.useTransparence, 1u);
    EXPECT_EQ(sourceIndex, 2);
    EXPECT_TRUE(BoxTexts().empty());
    Command(dialog, IDC_SOURCE);
    EXPECT_EQ(dialogSettings.useTransparence, 0u);
    EXPECT_EQ(dialogSettings.scanMethod, 2);
    Command(dialog, IDC_SOURCE);
    EXPECT_EQ(calls, (std::vector<std::string>{"FlatbedOrTrans(1)", "FlatbedOrTrans(0)", "FlatbedOrTrans(1)"}));
    EXPECT_TRUE(BoxTexts().empty());
}

// Without the unit it is never offered; settings that ask for it (kept from
// a scanner that had one) are explained once and give the flatbed.
TEST_F(SimpleActionsTest, WithoutATransparencyUnitTheSettingsForItGiveTheFlatbed)
{
    // The stored settings ask for the flatbed with transparency, while the option flags lack bit
    // 0.
    SetKey("\\kmscan32.ini", "Kelmora Scanner", "Scan Method", "2");
    SetKey("\\kmscan32.ini", "Kelmora Scanner", "Use Transparence", "1");
    HWND dialog = Open("0x00300000", "128");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                              "To use the transparency feature, you must first install a transparency kit."}));
    EXPECT_EQ(dialogSettings.useTransparence, 0u);
    EXPECT_EQ(sourceIndex, 1);
    Command(dialog, IDC_SOURCE);
    EXPECT_EQ(dialogSettings.useTransparence, 0u) << "a flatbed alone has nowhere else to go";
    EXPECT_TRUE(calls.empty()) << "no switch to a unit the scanner has not got";
    // The source button adds no second box to the one shown at opening.
    EXPECT_EQ(BoxTexts().size(), 1u);
}

TEST_F(SimpleActionsTest, ResolutionSliderStepsAndMapsTheRightHalf)
{
    struct Case {
        const char* optical;
        int resolution;
        int code, thumb;
        int expectedResolution, expectedPosition;
    };
    const Case cases[] = {
        {"300", 100, SB_THUMBPOSITION, 900, 5100, 900}, // maximum 9600
        {"600", 600, SB_PAGERIGHT, 0, 650, 602},        // maximum 19200
        {"600", 50, SB_PAGELEFT, 0, 50, 50},
        {"600", 51, SB_LINELEFT, 0, 50, 50},
        {"600", 19190, SB_PAGERIGHT, 0, 19200, 1200},
        {"600", 300, SB_RIGHT, 0, 19200, 1200},
        {"600", 300, SB_ENDSCROLL, 0, 300, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.resolution) + " code " + std::to_string(c.code));
        HWND dialog = Open("0x00300109", "160", c.optical);
        ASSERT_NE(dialog, nullptr);
        dialogSettings.resolution = static_cast<WORD>(c.resolution);
        // The slider is set to the position of the resolution, so the scroll starts from a
        // consistent pair.
        SetScrollPos(GetDlgItem(dialog, IDC_SLIDER_RESOLUTION), SB_CTL, ResolutionToSlider(c.resolution, maxResolution),
                     FALSE);
        Scroll(dialog, IDC_SLIDER_RESOLUTION, c.code, c.thumb);
        EXPECT_EQ(dialogSettings.resolution, c.expectedResolution);
        EXPECT_EQ(Slider(dialog, IDC_SLIDER_RESOLUTION), c.expectedPosition);
        if (c.code != SB_ENDSCROLL) {
            EXPECT_EQ(Edit(dialog, IDC_EDIT_RESOLUTION), c.expectedResolution);
        }
        // Each case opens on its own optical value, so its dialog is closed and the libraries
        // released before the next case.
        DestroyWindow(dialog);
        ReleaseLibraries();
    }
}

TEST_F(SimpleActionsTest, BrightnessAndContrastFollowSlidersAndEdits)
{
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    Press(dialog, IDC_GRAY);
    Scroll(dialog, IDC_SLIDER_BRIGHTNESS, SB_THUMBTRACK, 150);
    EXPECT_EQ(dialogSettings.masterBrightness, 150);
    EXPECT_EQ(dialogSettings.greenBrightness, 150);
    // The edit shows brightness minus 100, so a brightness of 150 shows as 50.
    EXPECT_EQ(Edit(dialog, IDC_EDIT_BRIGHTNESS), 50);
    EXPECT_EQ(previewArea.areaChanged, 1);
    // Typing -50 goes the other way: 50 lands in the record and on the slider.
    Type(dialog, IDC_EDIT_BRIGHTNESS, "-50");
    EXPECT_EQ(dialogSettings.masterBrightness, 50);
    EXPECT_EQ(Slider(dialog, IDC_SLIDER_BRIGHTNESS), 50);
    // A page left from the opening contrast. Whatever position results, the record, the blue
    // channel and the edit (minus 100) follow it.
    Scroll(dialog, IDC_SLIDER_CONTRAST, SB_PAGELEFT);
    EXPECT_EQ(dialogSettings.masterContrast, Slider(dialog, IDC_SLIDER_CONTRAST));
    EXPECT_EQ(dialogSettings.blueContrast, dialogSettings.masterContrast);
    EXPECT_EQ(Edit(dialog, IDC_EDIT_CONTRAST), dialogSettings.masterContrast - 100);
}

TEST_F(SimpleActionsTest, HostileNumbersStayWithinTheRanges)
{
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    Press(dialog, IDC_GRAY);
    struct Case {
        int id;
        const char* text;
        int lowest, highest;
    };
    const Case cases[] = {
        {IDC_EDIT_RESOLUTION, "", 50, 19200},        {IDC_EDIT_RESOLUTION, "-300", 50, 19200},
        {IDC_EDIT_RESOLUTION, "abc", 50, 19200},      {IDC_EDIT_RESOLUTION, "99999999999", 50, 19200},
        {IDC_EDIT_RESOLUTION, "12", 50, 50},          {IDC_EDIT_RESOLUTION, "+ 300 dpi", 50, 19200},
        {IDC_EDIT_BRIGHTNESS, "-", 50, 150},          {IDC_EDIT_BRIGHTNESS, "9999", 50, 150},
        {IDC_EDIT_BRIGHTNESS, "-9999", 50, 150},      {IDC_EDIT_CONTRAST, "1e9", 50, 150},
        {IDC_EDIT_CONTRAST, "\x7f\x01\xff", 50, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        Type(dialog, c.id, c.text);
        // After each typed text come a polling tick and a WM_SETCURSOR over the same edit, so the
        // range is checked after each of the three.
        TimerHandler(dialog, WM_TIMER, kTimerPolling, 0);
        SendMessageA(dialog, WM_SETCURSOR, reinterpret_cast<WPARAM>(GetDlgItem(dialog, c.id)), 0);
        // The resolution must land in 50..19200 and brightness and contrast in 50..150; "12" must
        // give exactly 50.
        const int value = c.id == IDC_EDIT_RESOLUTION ? dialogSettings.resolution
                          : c.id == IDC_EDIT_BRIGHTNESS ? dialogSettings.masterBrightness
                                                        : dialogSettings.masterContrast;
        EXPECT_GE(value, c.lowest);
        EXPECT_LE(value, c.highest);
        EXPECT_TRUE(IsWindow(dialog));
    }
    // A resolution below 50 is shown corrected once the mouse leaves the edit.
    SendMessageA(dialog, WM_SETCURSOR, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDC_SCAN)), 0);
    EXPECT_EQ(Edit(dialog, IDC_EDIT_RESOLUTION), 50);
}

TEST_F(SimpleActionsTest, TheFirstTickSetsTheSpeedModeAndLaterOnesFeedAndRelease)
{
    HWND dialog = Open("0x00300109", "64");
    ASSERT_NE(dialog, nullptr);
    // With quality in the record, the first tick is seen to send SetSpeedMode(1).
    dialogSettings.scanSpeed = 1;
    TimerHandler(dialog, WM_TIMER, kTimerPolling, 0);
    TimerHandler(dialog, WM_TIMER, kTimerPolling, 0);
    // Only the paper-feed timer feeds, and the id 4711 leads to no call at all.
    TimerHandler(dialog, WM_TIMER, kTimerPaperFeed, 0);
    TimerHandler(dialog, WM_TIMER, 4711, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"SetSpeedMode(1)", "DoPaperFeed()"}));
    // The first tick leaves lastChangeTick at 1, so the next refreshes.
    EXPECT_GT(lastChangeTick, 1u);
}

TEST_F(SimpleActionsTest, ScanStoresStartsOneTransferAndLocksFor3Seconds)
{
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // 600 units at 150 dpi is 300 pixels, clear of both size limits.
    dialogSettings.x = 0;
    dialogSettings.y = 0;
    dialogSettings.cx = 600;
    dialogSettings.cy = 600;
    dialogSettings.resolution = 150;
    previewArea.autoSizeOn = 1;
    previewArea.autoRangeOn = 0;
    Command(dialog, IDC_SCAN);
    // The second SCAN meets the scan lock and starts nothing.
    Command(dialog, IDC_SCAN);
    EXPECT_EQ(Count("NotifyXferReady()"), 1);
    EXPECT_EQ(scanInProgress, 1);
    EXPECT_EQ(Setting("Kelmora Scanner", "AutoSize"), "1") << "the switch is remembered for the next time";
    EXPECT_EQ(Setting("Kelmora Scanner", "AutoRange"), "0");
    EXPECT_EQ(Setting("1", "Resolution"), "150");
    Command(dialog, IDC_PRESCAN);
    EXPECT_EQ(Count("PreScanFileEx(y 0, length 3508, speed 0)") + Count("PreScanFileEx(y 0, length 3508, speed 1)"), 0)
        << "no prescan while a scan is starting";
    // The scan lock's timer releases the lock, after which a third SCAN starts a second transfer.
    TimerHandler(dialog, WM_TIMER, kTimerScanLock, 0);
    EXPECT_EQ(scanInProgress, 0);
    Command(dialog, IDC_SCAN);
    EXPECT_EQ(Count("NotifyXferReady()"), 2);
}

TEST_F(SimpleActionsTest, ShiftScanStoresPagesAndTheLastScanStartsOneTransfer)
{
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // 900 units at 100 dpi is 300 pixels, so every page passes the size rule.
    dialogSettings.cx = dialogSettings.cy = 900;
    dialogSettings.resolution = 100;
    keysDown = {VK_SHIFT};
    // Each Shift+SCAN stores the current page and moves on to the next, with no transfer.
    for (int i = 0; i < 3; ++i)
        Command(dialog, IDC_SCAN);
    EXPECT_EQ(dialogSettings.scanPage, 4u);
    EXPECT_EQ(Count("NotifyXferReady()"), 0);
    // A plain SCAN stores the fourth page, starts the one transfer and goes back to page 1.
    keysDown.clear();
    Command(dialog, IDC_SCAN);
    EXPECT_EQ(calls, (std::vector<std::string>{"ScanSettingToPrivateIni(page 1)", "ScanSettingToPrivateIni(page 2)",
                                               "ScanSettingToPrivateIni(page 3)", "ScanSettingToPrivateIni(page 4)",
                                               "NotifyXferReady()"}));
    EXPECT_EQ(dialogSettings.scanPage, 1u);
    for (const char* page : {"1", "2", "3", "4"})
        EXPECT_EQ(Setting(page, "Resolution"), "100") << page;
}

TEST_F(SimpleActionsTest, TooSmallAreasAreRefusedAndCtrlScansWhatIsStored)
{
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // 100 units at 150 dpi is 50 pixels, under 64, so SCAN reports 710 with an empty text and
    // stores nothing.
    dialogSettings.cx = dialogSettings.cy = 100;
    dialogSettings.resolution = 150;
    Command(dialog, IDC_SCAN);
    EXPECT_EQ(calls, std::vector<std::string>{"DS_Error(\"\", 710)"});
    EXPECT_EQ(Setting("Kelmora Scanner", "AutoSize"), "(none)") << "nothing is stored";
    calls.clear();
    // At 200 dpi the area is 66 pixels; with Ctrl held the transfer starts without storing a page
    // or taking the scan lock.
    dialogSettings.resolution = 200;
    keysDown = {VK_CONTROL};
    Command(dialog, IDC_SCAN);
    EXPECT_EQ(calls, std::vector<std::string>{"NotifyXferReady()"});
    EXPECT_EQ(Setting("1", "Resolution"), "(none)") << "Ctrl scans with the settings stored before";
    EXPECT_EQ(scanInProgress, 0);
}

TEST_F(SimpleActionsTest, TheFeederScansOnePageAsMethod1AndSeveralAsMethod0)
{
    HWND dialog = Open("0x00300109", "64");
    ASSERT_NE(dialog, nullptr);
    dialogSettings.cx = dialogSettings.cy = 900;
    dialogSettings.resolution = 100;
    // A single plain page is stored as method 1.
    Command(dialog, IDC_SCAN);
    EXPECT_EQ(Setting("Kelmora Scanner", "Scan Method"), "1");
    TimerHandler(dialog, WM_TIMER, kTimerScanLock, 0);
    // A Shift page first makes the following plain scan a several-page one, stored and kept as
    // method 0.
    keysDown = {VK_SHIFT};
    Command(dialog, IDC_SCAN);
    keysDown.clear();
    Command(dialog, IDC_SCAN);
    EXPECT_EQ(Setting("Kelmora Scanner", "Scan Method"), "0");
    EXPECT_EQ(dialogSettings.scanMethod, 0);
}

TEST_F(SimpleActionsTest, PrescanScansTheRangeAndPutsTheBedBack)
{
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // This is the bed length the dialog opened with; the prescan must put it back afterwards.
    const WORD bed = dialogSettings.prescanLength;
    ASSERT_GT(previewArea.previewHeight, 0);
    // The lower half of the pane.
    previewArea.prescanRange = previewArea.previewRect;
    previewArea.prescanRange.top += previewArea.previewHeight / 2;
    const PrescanWindow expected = PrescanFromRange(previewArea.prescanRange, previewArea.previewRect,
                                                    previewArea.previewHeight, bed);
    // Exactly one prescan call is made, with the window taken from the range and the current
    // speed.
    Command(dialog, IDC_PRESCAN);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], "PreScanFileEx(y " + std::to_string(expected.prescanY) + ", length " +
                            std::to_string(expected.prescanLength) + ", speed " +
                            std::to_string(dialogSettings.scanSpeed) + ")");
    // The range goes to the ini, while the record returns to the whole bed: y 0 and the opening
    // length.
    EXPECT_EQ(Setting("Kelmora Scanner", "Prescan Y"), std::to_string(expected.prescanY));
    EXPECT_EQ(Setting("Kelmora Scanner", "Prescan Length"), std::to_string(expected.prescanLength));
    EXPECT_EQ(dialogSettings.prescanY, 0);
    EXPECT_EQ(dialogSettings.prescanLength, bed);
    EXPECT_EQ(prescanInProgress, 0);
    // The second file is deleted and the first kept and shown, with the image starting at the top
    // of the range.
    EXPECT_FALSE(PathExists(WindowsFile("\\kmprec.bmp")));
    EXPECT_TRUE(PathExists(WindowsFile("\\kmpre.bmp")));
    EXPECT_TRUE(previewImage.bitmap.allocated) << "the preview shows the prescan";
    EXPECT_EQ(previewArea.imageRect.top, previewArea.prescanRange.top);
}

TEST_F(SimpleActionsTest, PrescanFailuresReportAndEmptyThePreview)
{
    struct Case {
        int status;
        bool error;
    };
    // Status 5 is reported and removes the old prescan file, leaving the image where it was.
    // Status 700 is not reported, and the image moves to the range as after a success.
    for (const Case& c : {Case{5, true}, Case{700, false}}) {
        SCOPED_TRACE(c.status);
        HWND dialog = Open();
        ASSERT_NE(dialog, nullptr);
        // An old prescan file is put in place so the test can see whether a failure removes it.
        WriteWholeFile(WindowsFile("\\kmpre.bmp"), "an old prescan");
        const LONG oldTop = previewArea.imageRect.top;
        // The range is set 20 pixels below the pane top, so a moved image is visible.
        previewArea.prescanRange.top = previewArea.previewRect.top + 20;
        calls.clear();
        prescanStatus = c.status;
        Command(dialog, IDC_PRESCAN);
        EXPECT_EQ(Count("DS_Error(\"\", " + std::to_string(c.status) + ")"), c.error ? 1 : 0);
        EXPECT_EQ(PathExists(WindowsFile("\\kmpre.bmp")), !c.error);
        EXPECT_EQ(previewArea.imageRect.top, c.error ? oldTop : previewArea.prescanRange.top);
        EXPECT_FALSE(PathExists(WindowsFile("\\kmprec.bmp")));
        // Each case opens its own dialog, so the dialog, the libraries and the prescan file are
        // cleared before the next case.
        DestroyWindow(dialog);
        ReleaseLibraries();
        DeleteFileA(WindowsFile("\\kmpre.bmp").c_str());
    }
}

TEST_F(SimpleActionsTest, AutoSizeFramesTheBuiltInPagesDocumentOnARealPrescan)
{
    // Type 128 opens on the flatbed. The library's own prescan runs here and writes the file that
    // Auto Size reads.
    HWND dialog = Open("0x00300109", "128");
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialogSettings.scanMethod, 2);
    Command(dialog, IDC_PRESCAN);
    ASSERT_TRUE(PathExists(WindowsFile("\\kmpre.bmp")));
    Press(dialog, IDC_AUTOSIZE);
    // Where the virtual scanner draws the document: a margin of a twelfth
    // across, a sixteenth above and a tenth below.
    const int bedWidth = dialogSettings.prescanWidth, bedLength = dialogSettings.prescanLength;
    const int left = bedWidth / 12, right = bedWidth - bedWidth / 12;
    const int top = bedLength / 16, bottom = bedLength - bedLength / 10;
    // Within three pixels of the prescan.
    ASSERT_GT(previewArea.previewWidth, 0);
    // The slack is three pixels in units plus one; a bed 2550 wide in a 255-pixel pane would give
    // 3 × 2550 / 255 + 1 = 31.
    const int slack = 3 * bedWidth / previewArea.previewWidth + 1;
    // Prints both frames so that a miss can be measured.
    std::printf("document %d,%d %dx%d; Auto Size %d,%d %dx%d; slack %d units\n", left, top, right - left,
                bottom - top, dialogSettings.x, dialogSettings.y, dialogSettings.cx, dialogSettings.cy, slack);
    EXPECT_NEAR(dialogSettings.x, left, slack);
    EXPECT_NEAR(dialogSettings.y, top, slack);
    EXPECT_NEAR(dialogSettings.x + dialogSettings.cx, right, slack);
    EXPECT_NEAR(dialogSettings.y + dialogSettings.cy, bottom, slack);
    EXPECT_EQ(previewArea.autoSizeOn, 1);
}

TEST_F(SimpleActionsTest, AutoSizeAfterThePrescanFileVanishedKeepsTheDialog)
{
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    Command(dialog, IDC_PRESCAN);
    // With the file gone and the cached result marked invalid, Auto Size has to read a prescan
    // file that is not there.
    DeleteFileA(WindowsFile("\\kmpre.bmp").c_str());
    previewArea.autoSizeCacheValid = 0;
    Press(dialog, IDC_AUTOSIZE);
    EXPECT_EQ(previewArea.autoSizeOn, 1);
    // Adding 0 promotes each WORD to int for the comparison.
    EXPECT_LE(dialogSettings.x + 0, dialogSettings.prescanWidth);
    EXPECT_LE(dialogSettings.cx + 0, dialogSettings.prescanWidth);
    EXPECT_LE(dialogSettings.cy + 0, dialogSettings.prescanLength);
    EXPECT_TRUE(IsWindow(dialog));
}

// The exit tests scan on a sheet-fed scanner first: the scan lock's timer
// 1042 is pending too.
TEST_F(SimpleActionsTest, ExitDuringAPrescanKeepsTheDialog)
{
    HWND dialog = OpenAndScan();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(scanInProgress, 1);
    // Set by hand, as though a prescan were running; it is cleared again after the check.
    prescanInProgress = 1;
    Command(dialog, IDC_EXIT);
    EXPECT_TRUE(IsWindow(dialog));
    prescanInProgress = 0;
}

TEST_F(SimpleActionsTest, ExitWhileTimersArePendingClosesTheDialogAndItsTimers)
{
    HWND dialog = OpenAndScan();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(scanInProgress, 1);
    // The pause lets the scan's pending timers fall due before EXIT.
    Sleep(300);
    Command(dialog, IDC_EXIT);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(scanInProgress, 0) << "the scan lock ends with its dialog";
    MSG msg;
    // Messages are pumped for 400 ms, so a paper-feed timer still running would record DoPaperFeed
    // here.
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 400) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        Sleep(20);
    }
    EXPECT_EQ(Count("DoPaperFeed()"), 0) << "no tick after the window is gone";
}

// ---- the gamma dialog ---------------------------------------------------------

std::function<void(HWND)> gammaScript;

// Ends the enumeration at the first visible window that holds the gamma slider, and returns it
// through found.
BOOL CALLBACK FindGamma(HWND window, LPARAM found)
{
    if (GetDlgItem(window, IDC_GAMMA_SLIDER) && IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// Runs on a thread timer. Until the gamma window shows it returns and lets the timer fire again;
// once the window is found it kills the timer, so the script runs only once.
void CALLBACK DriveGamma(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND gamma = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindGamma, reinterpret_cast<LPARAM>(&gamma));
    if (!gamma)
        return;
    KillTimer(nullptr, timer);
    gammaScript(gamma);
}

std::string GammaText(HWND gamma)
{
    char text[16] = "";
    GetDlgItemTextA(gamma, IDC_GAMMA_TEXT, text, sizeof text);
    return text;
}

// CommandDispatch returns only after the script has closed the gamma window, so the timer is set
// first and fires from the message loop that runs meanwhile. The dispatch result is returned.
INT_PTR RunGamma(HWND dialog, std::function<void(HWND)> script)
{
    gammaScript = std::move(script);
    SetTimer(nullptr, 0, 20, DriveGamma);
    return CommandDispatch(dialog, WM_COMMAND, IDC_GAMMA, 0);
}

// Sends the scroll as the slider would, with how carrying both the code and the thumb position.
void ScrollGamma(HWND gamma, WPARAM how)
{
    SendMessageA(gamma, WM_HSCROLL, how, reinterpret_cast<LPARAM>(GetDlgItem(gamma, IDC_GAMMA_SLIDER)));
}

TEST_F(SimpleActionsTest, TheGammaDialogShowsTheGammaUnderItsCaption)
{
    HWND dialog = OpenGrayAtGamma140();
    ASSERT_NE(dialog, nullptr);
    std::string shown, caption;
    int position = 0;
    RunGamma(dialog, [&](HWND gamma) {
        shown = GammaText(gamma);
        position = GetScrollPos(GetDlgItem(gamma, IDC_GAMMA_SLIDER), SB_CTL);
        char text[64] = "";
        GetWindowTextA(gamma, text, sizeof text);
        caption = text;
        SendMessageA(gamma, WM_COMMAND, IDCANCEL, 0);
    });
    // 140 shows as "1.40" with the slider at 140, a hundredth for each position.
    EXPECT_EQ(shown, "1.40");
    EXPECT_EQ(position, 140);
    EXPECT_EQ(caption, "SET GAMMA VALUE");
}

TEST_F(SimpleActionsTest, AGammaPageIsATenth)
{
    HWND dialog = OpenGrayAtGamma140();
    ASSERT_NE(dialog, nullptr);
    std::string afterPage;
    RunGamma(dialog, [&](HWND gamma) {
        ScrollGamma(gamma, SB_PAGERIGHT);
        afterPage = GammaText(gamma);
        SendMessageA(gamma, WM_COMMAND, IDCANCEL, 0);
    });
    // A page adds 10 positions, taking 1.40 to 1.50.
    EXPECT_EQ(afterPage, "1.50");
}

TEST_F(SimpleActionsTest, AGammaMoveMarksThePreviewForTheTimersRefresh)
{
    HWND dialog = OpenGrayAtGamma140();
    ASSERT_NE(dialog, nullptr);
    bool marked = false;
    RunGamma(dialog, [&](HWND gamma) {
        // Both are cleared first, so only the move can set them.
        previewArea.areaChanged = 0;
        lastChangeTick = 0;
        ScrollGamma(gamma, MAKEWPARAM(SB_THUMBTRACK, 300));
        marked = previewArea.areaChanged == 1 && lastChangeTick != 0;
        SendMessageA(gamma, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_TRUE(marked) << "a move marks the preview for the timer's refresh";
}

TEST_F(SimpleActionsTest, CancellingTheGammaDialogKeepsTheGammas)
{
    HWND dialog = OpenGrayAtGamma140();
    ASSERT_NE(dialog, nullptr);
    // A page and a thumb move, then Cancel: the result is 0 and every gamma stays at 140.
    const INT_PTR result = RunGamma(dialog, [&](HWND gamma) {
        ScrollGamma(gamma, SB_PAGERIGHT);
        ScrollGamma(gamma, MAKEWPARAM(SB_THUMBTRACK, 300));
        SendMessageA(gamma, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(result, 0);
    for (WORD g : {dialogSettings.masterGammaValue, dialogSettings.redGammaValue, dialogSettings.greenGammaValue,
                   dialogSettings.blueGammaValue})
        EXPECT_EQ(g, 140);
}

TEST_F(SimpleActionsTest, ConfirmingTheGammaDialogSetsAllFourGammas)
{
    HWND dialog = OpenGrayAtGamma140();
    ASSERT_NE(dialog, nullptr);
    std::string shown;
    const INT_PTR result = RunGamma(dialog, [&](HWND gamma) {
        // SB_RIGHT goes to the top of the range, 300, shown as "3.00"; OK returns 1 and writes it
        // to all four gammas.
        ScrollGamma(gamma, SB_RIGHT);
        shown = GammaText(gamma);
        SendMessageA(gamma, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(shown, "3.00");
    for (WORD g : {dialogSettings.masterGammaValue, dialogSettings.redGammaValue, dialogSettings.greenGammaValue,
                   dialogSettings.blueGammaValue})
        EXPECT_EQ(g, 300);
}

// ---- the user-level switch -------------------------------------------------

int boxAnswer;
// Serves as the dialog's box hook: each box is recorded and answered with boxAnswer.
int AnswerBox(HWND owner, const char* text, const char* caption, UINT flags)
{
    SimpleTest::boxes.push_back({owner, text, caption, flags});
    return boxAnswer;
}

TEST_F(SimpleActionsTest, TheUserLevelSwitchRecordsTheChoiceAndCloses)
{
    // win.ini is on the list TearDown deletes as well.
    files.push_back(WindowsFile("\\win.ini"));
    // Each of the three commands starts the same switch.
    for (int id : {IDC_USER, IDM_JUNIOR, IDM_EXPERT}) {
        SCOPED_TRACE(id);
        HWND dialog = Open();
        ASSERT_NE(dialog, nullptr);
        // UI change starts at 0 so the 1 written on OK can be seen.
        WriteProfileStringA("Kelmora Scanner", "UI change", "0");
        // A scan prepared: one page stored with Shift.
        dialogSettings.cx = dialogSettings.cy = 900;
        dialogSettings.resolution = 123;
        keysDown = {VK_SHIFT};
        Command(dialog, IDC_SCAN);
        keysDown.clear();
        boxes.clear();
        simpleMessageBoxHook = AnswerBox;
        // Cancel comes first: the dialog stays and the UI version is still 0.
        boxAnswer = IDCANCEL;
        Command(dialog, id);
        EXPECT_TRUE(IsWindow(dialog));
        EXPECT_EQ(Setting("Kelmora Scanner", "UI version"), "0");
        // OK closes the dialog, writes UI version 1 and sets UI change to 1 in win.ini.
        boxAnswer = IDOK;
        Command(dialog, id);
        EXPECT_FALSE(IsWindow(dialog));
        ASSERT_EQ(boxes.size(), 2u);
        // The profile functions strip the trailing blank of a default.
        EXPECT_EQ(boxes[1].text, "This UI will be changed to EXPERT version.");
        EXPECT_EQ(boxes[1].caption, "Change UI");
        EXPECT_EQ(boxes[1].flags, static_cast<UINT>(MB_OKCANCEL));
        EXPECT_EQ(Setting("Kelmora Scanner", "UI version"), "1");
        EXPECT_EQ(GetProfileIntA("Kelmora Scanner", "UI change", 0), 1);
        EXPECT_EQ(Setting("1", "Resolution"), "123") << "the stored page stays";
        ReleaseLibraries();
        // Null section, key and value flush the cached profile for the file, so deleting it starts
        // the next round with no stored settings.
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, WindowsFile("\\kmscan32.ini").c_str());
        DeleteFileA(WindowsFile("\\kmscan32.ini").c_str());
    }
    // A null value removes the key from win.ini.
    WriteProfileStringA("Kelmora Scanner", "UI change", nullptr);
}

// EndMenu closes the menu that the context-menu handling is tracking, which lets SimpleDialogProc
// return.
void CALLBACK CloseMenu(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    EndMenu();
}

TEST_F(SimpleActionsTest, ARightClickOnTheUserFigureOffersTheMenu)
{
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    RECT figure;
    GetWindowRect(GetDlgItem(dialog, IDC_USER), &figure);
    // Elsewhere: not handled, the menu stays shut.
    EXPECT_EQ(SimpleDialogProc(dialog, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(dialog),
                               MAKELPARAM(figure.right + 50, figure.bottom + 50)),
              FALSE);
    // On the figure the menu opens (and closes again on the timer's Esc).
    SetTimer(nullptr, 0, 100, CloseMenu);
    // SimpleDialogProc stays in the menu until the timer calls EndMenu, then returns TRUE.
    EXPECT_EQ(SimpleDialogProc(dialog, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(dialog),
                               MAKELPARAM(figure.left + 2, figure.top + 2)),
              TRUE);
    EXPECT_TRUE(IsWindow(dialog));
}

// ---- balloon texts and drawn buttons ----------------------------------------

std::string balloonText;
// Keeps the last balloon text, with a null text kept as (null).
BOOL WINAPI RecordBalloonText(HWND, const char* text)
{
    balloonText = text ? text : "(null)";
    return TRUE;
}

TEST_F(SimpleActionsTest, BalloonTextsComeFromTheKeysOfTheControls)
{
    // Keys in the English section of the text ini, from which the balloons take their texts by
    // control.
    SetIniValue(easyIni.Path(), "English", "RESOLUTION", "Coarse or fine");
    SetIniValue(easyIni.Path(), "English", "SET_RESOLUTION", "Type a resolution");
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    HWND balloon = GetDlgItem(dialog, IDC_BALLOON);
    ASSERT_NE(balloon, nullptr);
    // Set after Open, so only the requests below are recorded.
    bound.vaBlnSetText = RecordBalloonText;
    auto ask = [&](int id) {
        BalloonRequest request{};
        request.size = sizeof request;
        // The request carries its own size and the control as a 32-bit handle.
        request.control = HandleTo32(GetDlgItem(dialog, id));
        // Preset so that a request which sets no text would read as (not asked). The empty
        // expectations therefore mean the dialog sets an empty balloon.
        balloonText = "(not asked)";
        // The dialog procedure's own result (SendMessage would give the
        // dialog's message result instead).
        EXPECT_EQ(SimpleDialogProc(dialog, kBalloonTextRequest, reinterpret_cast<WPARAM>(balloon),
                                   reinterpret_cast<LPARAM>(&request)),
                  1);
        return balloonText;
    };
    struct Case {
        int id;
        const char* text;
    };
    // Both resolution tips read RESOLUTION, and both the edit and the slider read SET_RESOLUTION.
    const Case cases[] = {
        {IDC_TIP_RESOLUTION_LEFT, "Coarse or fine"},
        {IDC_TIP_RESOLUTION_RIGHT, "Coarse or fine"},
        {IDC_EDIT_RESOLUTION, "Type a resolution"},
        {IDC_SLIDER_RESOLUTION, "Type a resolution"},
        {IDC_SERVICE_PORT, "......."},
        {IDC_SERVICE_REPORT, "......."},
        {IDC_GAMMA, ",,,,"},
        // What is no button and has no key asks for no balloon.
        {IDC_PREVIEW, ""},
        {IDC_INFO_PANEL, ""},
        {IDC_RULER_FRAME, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ask(c.id), c.text) << c.id;
    // The source balloon follows the scan method and transparency in the record at the time of the
    // request.
    dialogSettings.scanMethod = 2;
    dialogSettings.useTransparence = 0;
    EXPECT_EQ(ask(IDC_SOURCE), "<Flabed>");
    dialogSettings.useTransparence = 1;
    EXPECT_EQ(ask(IDC_SOURCE), "<Transparance>");
    dialogSettings.scanMethod = 1;
    EXPECT_EQ(ask(IDC_SOURCE), "<ADF>");
    // The service-info balloon starts with a fixed model text and ends with the mode that
    // scanSpeed names.
    for (BYTE speed : {0, 1}) {
        dialogSettings.scanSpeed = speed;
        const std::string t = ask(IDC_SERVICE_INFO);
        const std::string tail = speed ? "  Quality mode" : "  Speed mode";
        ASSERT_GE(t.size(), tail.size()) << t;
        EXPECT_EQ(t.substr(t.size() - tail.size()), tail) << t;
        EXPECT_EQ(t.rfind("KM530C", 0), 0u) << t;
    }
}

TEST_F(SimpleActionsTest, APressedScanButtonShowsBitmap207)
{
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    HWND button = GetDlgItem(dialog, IDC_SCAN);
    RECT rect;
    GetClientRect(button, &rect);
    // Drawn into a memory bitmap of the button's size, pressed and not.
    auto draw = [&](UINT state) {
        // Draws the button as the dialog does on WM_DRAWITEM into a memory bitmap and samples
        // every third pixel.
        HDC screen = GetDC(button);
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP target = CreateCompatibleBitmap(screen, rect.right, rect.bottom);
        HGDIOBJ old = SelectObject(memory, target);
        DRAWITEMSTRUCT item{ODT_BUTTON, IDC_SCAN, 0, ODA_DRAWENTIRE, state, button, memory, rect, 0};
        SimpleDialogProc(dialog, WM_DRAWITEM, IDC_SCAN, reinterpret_cast<LPARAM>(&item));
        std::vector<COLORREF> pixels;
        for (int y = 0; y < rect.bottom; y += 3)
            for (int x = 0; x < rect.right; x += 3)
                pixels.push_back(GetPixel(memory, x, y));
        SelectObject(memory, old);
        DeleteObject(target);
        DeleteDC(memory);
        ReleaseDC(button, screen);
        return pixels;
    };
    // The same bitmaps stretched by hand.
    auto expected = [&](int id) {
        // Loads the bitmap resource and stretches it over the button with COLORONCOLOR, sampled
        // the same way.
        HDC screen = GetDC(button);
        HDC memory = CreateCompatibleDC(screen);
        HDC source = CreateCompatibleDC(screen);
        HBITMAP target = CreateCompatibleBitmap(screen, rect.right, rect.bottom);
        HBITMAP art = static_cast<HBITMAP>(LoadImageA(moduleInstance, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, 0));
        BITMAP info{};
        GetObjectA(art, sizeof info, &info);
        HGDIOBJ old = SelectObject(memory, target);
        HGDIOBJ oldSource = SelectObject(source, art);
        SetStretchBltMode(memory, COLORONCOLOR);
        StretchBlt(memory, 0, 0, rect.right, rect.bottom, source, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < rect.bottom; y += 3)
            for (int x = 0; x < rect.right; x += 3)
                pixels.push_back(GetPixel(memory, x, y));
        SelectObject(source, oldSource);
        SelectObject(memory, old);
        DeleteObject(art);
        DeleteObject(target);
        DeleteDC(source);
        DeleteDC(memory);
        ReleaseDC(button, screen);
        return pixels;
    };
    // Pressed draws resource 207 and released draws 202; the two differ, so the comparison can
    // tell them apart.
    EXPECT_EQ(draw(ODS_SELECTED), expected(207));
    EXPECT_EQ(draw(0), expected(202));
    EXPECT_NE(expected(207), expected(202));
}

} // namespace

// Tab goes through the controls as they are laid out: each slider beside its
// number edit, the scan buttons, then the paper tabs and the pane.
TEST_F(SimpleActionsTest, TabFollowsTheLayoutAndReachesThePaperTabsAndThePane)
{
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    std::vector<int> order;
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    ASSERT_NE(first, nullptr);
    // Walks at most 64 tab stops, ending when the walk stops or comes back to the first.
    for (HWND at = first; order.size() < 64;) {
        order.push_back(GetDlgCtrlID(at));
        at = GetNextDlgTabItem(dialog, at, FALSE);
        if (!at || at == first)
            break;
    }
    // An id that is never reached gives order.size().
    auto place = [&](int id) {
        return static_cast<int>(std::find(order.begin(), order.end(), id) - order.begin());
    };
    const int sequence[] = {IDC_SLIDER_RESOLUTION, IDC_EDIT_RESOLUTION, IDC_SLIDER_BRIGHTNESS,
                            IDC_EDIT_BRIGHTNESS,   IDC_SLIDER_CONTRAST,  IDC_EDIT_CONTRAST};
    // Each slider is followed directly by its edit, with resolution, brightness and contrast in
    // that order.
    for (size_t i = 1; i < std::size(sequence); ++i)
        EXPECT_EQ(place(sequence[i]), place(sequence[i - 1]) + 1) << sequence[i];
    EXPECT_LT(place(IDC_EXIT), place(IDC_SCAN));
    EXPECT_LT(place(IDC_SCAN), place(IDC_PRESCAN));
    // Each of these must be reached, and after PRESCAN.
    for (int id : {IDC_PAPER_A4, IDC_PAPER_LETTER, IDC_PREVIEW}) {
        EXPECT_LT(place(id), static_cast<int>(order.size())) << id << " cannot be reached";
        EXPECT_GT(place(id), place(IDC_PRESCAN)) << id;
    }
}

// Enter presses the focused button, as on Windows; a paper tab reached with
// Tab is pressed the same way.
TEST_F(SimpleActionsTest, EnterPressesTheFocusedButton)
{
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // The area starts unlike A4's, so the 2480 by 3508 that follows shows the press.
    dialogSettings.cx = dialogSettings.cy = 1200;
    SetFocus(GetDlgItem(dialog, IDC_PAPER_A4));
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(dialogSettings.cx, 2480);
    EXPECT_EQ(dialogSettings.cy, 3508);
    calls.clear();
    // With SCAN focused, IDOK starts one transfer.
    SetFocus(GetDlgItem(dialog, IDC_SCAN));
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(Count("NotifyXferReady()"), 1);
    // Focus outside the dialog's own buttons: nothing.
    calls.clear();
    // With the slider focused, IDOK records nothing and the dialog stays open.
    SetFocus(GetDlgItem(dialog, IDC_SLIDER_RESOLUTION));
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(IsWindow(dialog));
}

// In the pane the arrows move the frame and Shift with the arrows resizes
// it; the settings and the figures follow, AUTOSIZE goes up.
TEST_F(SimpleActionsTest, ArrowsInThePaneMoveAndResizeTheFrame)
{
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    HWND pane = GetDlgItem(dialog, IDC_PREVIEW);
    // AUTOSIZE is set down so the test can see the keys raise it.
    previewArea.autoSizeOn = 1;
    SetButton(dialog, IDC_AUTOSIZE, 1);
    dialogSettings.x = 300;
    dialogSettings.y = 300;
    dialogSettings.cx = 900;
    dialogSettings.cy = 600;
    // The pane selection is taken from the settings, giving a starting frame to compare against.
    SelectionFromSettings(dialog, &dialogSettings);
    const RECT before = previewArea.selection;
    SetFocus(pane);
    ASSERT_EQ(GetFocus(), pane);
    // The pane must ask for the arrow keys; otherwise the dialog would use them to move between
    // controls.
    ASSERT_TRUE(SendMessageA(pane, WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS);
    // Shift is set in the keyboard state for the one WM_KEYDOWN only and cleared straight after,
    // so it does not carry into the next key.
    auto key = [&](WPARAM vk, bool shift) {
        BYTE keys[256] = {};
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(keys);
        SendMessageA(pane, WM_KEYDOWN, vk, 0);
        keys[VK_SHIFT] = 0;
        SetKeyboardState(keys);
    };
    // Right and Down each move the frame one pixel and keep its size.
    key(VK_RIGHT, false);
    key(VK_DOWN, false);
    EXPECT_EQ(previewArea.selection.left, before.left + 1);
    EXPECT_EQ(previewArea.selection.top, before.top + 1);
    EXPECT_EQ(previewArea.selection.right - previewArea.selection.left, before.right - before.left);
    ScanSettings expected = dialogSettings;
    // The settings must equal those computed from the moved selection with the same pane.
    SettingsFromSelection(previewArea.selection, previewArea.previewRect, expected);
    EXPECT_GT(dialogSettings.x, 300);
    EXPECT_EQ(dialogSettings.x, expected.x);
    EXPECT_EQ(dialogSettings.y, expected.y);
    EXPECT_EQ(previewArea.autoSizeOn, 0);
    EXPECT_FALSE(Down(dialog, IDC_AUTOSIZE));

    // Two Shift+Right presses widen the frame by one pixel each, so the right edge ends 3 past the
    // start: one from the move and two from the resizes.
    key(VK_RIGHT, true);
    key(VK_RIGHT, true);
    EXPECT_EQ(previewArea.selection.left, before.left + 1);
    EXPECT_EQ(previewArea.selection.right, before.right + 3);
    SettingsFromSelection(previewArea.selection, previewArea.previewRect, expected);
    EXPECT_EQ(dialogSettings.cx, expected.cx);
    // Other keys are the static's own.
    key('A', false);
    EXPECT_EQ(previewArea.selection.right, before.right + 3);
}
