// The preview pane in the live dialog: its layout and rulers, the re-render
// decision, Auto Range on a known prescan file, and the scan-area editor and
// prescan range driven by mouse messages, including drags that end without a
// button up. The arithmetic behind them has its own tests (unit_preview).
#include "simplefixture.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "binding.h"
#include "dialogstate.h"
#include "imagingfiles.h"
#include "pane.h"
#include "preview/geometry.h"
#include "simpleres.h"

namespace {

std::string AsText(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// A bottom-up 8-bit gray BMP: `pixel(column, rowFromTop)` gives each value.
std::string GrayBmp(int width, int height, const Pattern& pixel)
{
    BmpLayout layout;
    layout.width = width;
    layout.height = height;
    layout.bitsPerPixel = 8;
    for (int i = 0; i < 256; ++i)
        layout.palette.push_back(RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0});
    layout.pixels = StoredRows(width, height, 8, pixel);
    return AsText(BuildBmp(layout));
}

// A valid 4-bit BMP of one colour: a depth the analyses do not read.
std::string FourBitBmp(int width, int height)
{
    BmpLayout layout;
    layout.width = width;
    layout.height = height;
    layout.bitsPerPixel = 4;
    layout.palette.assign(16, RGBQUAD{});
    layout.pixels = StoredRows(width, height, 4, [](int, int) { return 0u; });
    return AsText(BuildBmp(layout));
}

// The bed as prescanned: white, with a mid-gray document of values 60 to
// 140 in its upper left quarter.
std::string PrescanPage()
{
    return GrayBmp(255, 351, [](int c, int r) { return (c < 128 && r < 175) ? 60 + (c + r) % 81 : 255; });
}

int showPreviewCalls;
ShowPreviewFn realShowPreview;
int WINAPI CountingShowPreview(HWND dialog, RECT* rect, PreviewImage* image, ScanSettings* settings, int mode)
{
    ++showPreviewCalls;
    return realShowPreview ? realShowPreview(dialog, rect, image, settings, mode) : 0;
}

LPARAM At(POINT p)
{
    return MAKELPARAM(p.x, p.y);
}

RECT FullScreen()
{
    RECT screen{};
    GetClipCursor(&screen);
    return screen;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return EqualRect(&a, &b) != FALSE;
}

class PreviewPaneTest : public SimpleDialogFixture {
protected:
    void SetUp() override
    {
        SimpleDialogFixture::SetUp();
        if (IsSkipped())
            return;
        previewArea = PreviewArea{};
        ClipCursor(nullptr);
        freeScreen = FullScreen();
        prescan.Write(PrescanPage());
    }

    void TearDown() override
    {
        ClipCursor(nullptr);
        if (GetCapture())
            ReleaseCapture();
        BYTE keys[256] = {};
        SetKeyboardState(keys);
        SimpleTest::TearDown();
    }

    // A flatbed scanner (2550 x 3508 units) and the prescan file in place.
    HWND Open()
    {
        SetIniValue(scannerIni.Path(), "Scanner", "OptionFlags", "0x00300000");
        SetIniValue(scannerIni.Path(), "Scanner", "Type", "128");
        LayOut("morlin.dll");
        if (!dataSourceModule && !BindLibraries())
            return nullptr;
        HWND dialog = CreateSimpleDialog(nullptr);
        if (dialog)
            UpdateWindow(dialog);
        return dialog;
    }

    // Sets the scan area in units and the frame from it, as the paper buttons do.
    void SetArea(HWND dialog, WORD x, WORD y, WORD cx, WORD cy)
    {
        dialogSettings.x = x;
        dialogSettings.y = y;
        dialogSettings.cx = cx;
        dialogSettings.cy = cy;
        SelectionFromSettings(dialog, &dialogSettings);
        BuildHitZones();
        UpdateWindow(dialog);
    }

    static void Send(HWND dialog, UINT message, POINT p, WPARAM keys = 0)
    {
        SendMessageA(dialog, message, keys, At(p));
    }
    static void Drag(HWND dialog, POINT from, const std::vector<POINT>& path, bool release = true)
    {
        Send(dialog, WM_LBUTTONDOWN, from, MK_LBUTTON);
        for (POINT p : path)
            Send(dialog, WM_MOUSEMOVE, p, MK_LBUTTON);
        if (release)
            Send(dialog, WM_LBUTTONUP, path.empty() ? from : path.back());
    }

    RECT freeScreen{};
    RestoredFile prescan{WindowsFile("\\kmpre.bmp")};
};

} // namespace

TEST_F(PreviewPaneTest, ThePaneTakesTheBedsProportionsAndTheButtonsStandAtTheirLengths)
{
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialogSettings.prescanWidth, 2550);
    ASSERT_EQ(dialogSettings.prescanLength, 3508);
    const RECT control = ControlClientRect(dialog, IDC_PREVIEW);
    const RECT& pane = previewArea.previewRect;
    EXPECT_EQ(pane.left, control.left);
    EXPECT_EQ(pane.top, control.top);
    // One side is the control's, the other cut to the bed's proportions.
    EXPECT_TRUE(pane.right == control.right || pane.bottom == control.bottom);
    EXPECT_LE(pane.right, control.right);
    EXPECT_LE(pane.bottom, control.bottom);
    const double across = double(previewArea.previewWidth) / 2550;
    const double down = double(previewArea.previewHeight) / 3508;
    EXPECT_NEAR(across, down, 1.0 / 2550 + 1.0 / 3508);
    EXPECT_TRUE(SameRect(previewArea.prescanRange, pane) || previewArea.prescanRange.top >= pane.top);

    // The A4 button's bottom edge sits at 3508 units on the left ruler.
    const float s = std::min(float(control.right - control.left) / 2550, float(control.bottom - control.top) / 3508);
    RECT a4{};
    GetWindowRect(GetDlgItem(dialog, IDC_PAPER_A4), &a4);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&a4), 2);
    EXPECT_EQ(a4.top, int(3508 * s - float(a4.bottom - a4.top) + float(control.top)));
    EXPECT_LT(a4.right, control.left);
    RECT card{};
    GetWindowRect(GetDlgItem(dialog, IDC_PAPER_CARD), &card);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&card), 2);
    EXPECT_GT(card.left, control.right);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, IDC_PAPER_LETTER)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_PAPER_LEGAL))); // 4200 > 3508

    // The etched frame holds the pane and its rulers.
    const RECT frame = ControlClientRect(dialog, IDC_RULER_FRAME);
    EXPECT_LT(frame.left, control.left);
    EXPECT_LT(frame.top, control.top);
    EXPECT_GT(frame.right, control.right);
    EXPECT_GT(frame.bottom, control.bottom);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, IDC_RULER_FRAME)));
}

TEST_F(PreviewPaneTest, LetterAndLegalHideOnShortBeds)
{
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    struct Case {
        WORD length;
        bool letter, legal;
    };
    for (const Case& c : {Case{3000, false, false}, Case{3300, true, false}, Case{4200, true, true}}) {
        SCOPED_TRACE(c.length);
        ShowWindow(GetDlgItem(dialog, IDC_PAPER_LETTER), SW_SHOW);
        ShowWindow(GetDlgItem(dialog, IDC_PAPER_LEGAL), SW_SHOW);
        dialogSettings.prescanLength = c.length;
        LayoutPreview(dialog);
        EXPECT_EQ(IsWindowVisible(GetDlgItem(dialog, IDC_PAPER_LETTER)) != FALSE, c.letter);
        EXPECT_EQ(IsWindowVisible(GetDlgItem(dialog, IDC_PAPER_LEGAL)) != FALSE, c.legal);
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, IDC_PAPER_A4)));
    }
}

// The rulers are drawn around the paper buttons, so no paint covers them and
// none needs to move the focus to bring them back: the focus stays with the
// control the person gave it to, and the activation with the window in front.
TEST_F(PreviewPaneTest, PaintsOfTheRulersLeaveTheFocusAndTheActivationAlone)
{
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    HWND scan = GetDlgItem(dialog, IDC_SCAN);
    SetFocus(scan);
    const RECT control = ControlClientRect(dialog, IDC_PREVIEW);
    for (const RECT& area : {RECT{control.left + 10, control.top + 10, control.left + 40, control.top + 40},
                             RECT{control.left - 8, control.top + 10, control.left - 2, control.top + 40}}) {
        InvalidateRect(dialog, &area, FALSE);
        UpdateWindow(dialog);
        EXPECT_EQ(GetFocus(), scan);
    }

    HWND other = CreateWindowA("STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    SetActiveWindow(other);
    ASSERT_EQ(GetActiveWindow(), other);
    InvalidateRect(dialog, nullptr, FALSE);
    UpdateWindow(dialog);
    EXPECT_EQ(GetActiveWindow(), other);
    DestroyWindow(other);
}

TEST_F(PreviewPaneTest, TheStoredPrescanRangeIsPlacedInThePane)
{
    SetKey("\\kmscan32.ini", "Kelmora Scanner", "Prescan Y", "877");
    SetKey("\\kmscan32.ini", "Kelmora Scanner", "Prescan Length", "1754");
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    const RECT& pane = previewArea.previewRect;
    // A quarter and a half of the pane's height, rounded half up.
    const int height = pane.bottom - pane.top;
    EXPECT_EQ(previewArea.prescanRange.top, pane.top + (2 * 877 * height + 3508) / (2 * 3508));
    EXPECT_EQ(previewArea.prescanRange.bottom, previewArea.prescanRange.top + (2 * 1754 * height + 3508) / (2 * 3508));
    EXPECT_EQ(previewArea.prescanRange.left, pane.left);
    EXPECT_EQ(previewArea.prescanRange.right, pane.right);
    EXPECT_TRUE(SameRect(previewArea.imageRect, previewArea.prescanRange));
    const int mx = pane.left + (pane.right - pane.left) / 2;
    EXPECT_TRUE(SameRect(previewArea.rangeTopHandle, RECT{mx - 5, previewArea.prescanRange.top - 5, mx + 5,
                                                         previewArea.prescanRange.top + 5}));
}

TEST_F(PreviewPaneTest, TheRenderedPrescanIsPaintedIntoThePane)
{
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(BitmapPresent(&previewImage.bitmap));
    // Gray shows the document's levels as they are (line art would dither them).
    dialogSettings.imageType = 2;
    dialogSettings.masterBrightness = 100;
    dialogSettings.masterContrast = 100;
    dialogSettings.masterHighlight = 255;
    dialogSettings.masterShadow = 0;
    dialogSettings.masterGammaValue = 100;
    RefreshPreview(dialog, &dialogSettings);
    UpdateWindow(dialog);
    ASSERT_EQ(previewImage.bitmap.bitsPerPixel, 8);
    const RECT& pane = previewArea.previewRect;
    HDC dc = GetDC(dialog);
    // The document's gray in the upper left, the lighter bed below it.
    const COLORREF document = GetPixel(dc, pane.left + previewArea.previewWidth / 4, pane.top + previewArea.previewHeight / 4);
    const COLORREF bed = GetPixel(dc, pane.left + previewArea.previewWidth * 3 / 4,
                                  pane.top + previewArea.previewHeight * 3 / 4);
    ReleaseDC(dialog, dc);
    EXPECT_LT(GetGValue(document), 160);
    EXPECT_EQ(bed, RGB(255, 255, 255));
}

TEST_F(PreviewPaneTest, ASecondRefreshWithNothingChangedRendersNothing)
{
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    realShowPreview = bound.ShowPreview;
    bound.ShowPreview = CountingShowPreview;
    showPreviewCalls = 0;
    dialogSettings.masterContrast = static_cast<BYTE>(dialogSettings.masterContrast + 7);
    RefreshPreview(dialog, &dialogSettings);
    EXPECT_EQ(showPreviewCalls, 1);
    RefreshPreview(dialog, &dialogSettings);
    EXPECT_EQ(showPreviewCalls, 1);
    bound.ShowPreview = realShowPreview;
}

// Auto Range through the refresh: measured on the prescan file for the scan
// area, for gray and colour only, once per change.
TEST_F(PreviewPaneTest, AutoRangeMeasuresTheScanAreaOfThePrescanFile)
{
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    struct Case {
        const char* name;
        BYTE imageType;
        WORD x, y, cx, cy;
        BYTE highlight, shadow;
    };
    const Case cases[] = {
        {"all white", 2, 1800, 2500, 600, 600, 255, 50},
        {"values 60 to 140", 2, 100, 100, 800, 800, 150, 50},
        {"zero width", 2, 1800, 2500, 0, 600, 150, 50},
        {"line art does not measure", 0, 1800, 2500, 600, 600, 77, 7},
        {"halftone does not measure", 1, 1800, 2500, 600, 600, 77, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogSettings.imageType = c.imageType;
        dialogSettings.colorMagician = 0;
        dialogSettings.masterHighlight = 77;
        dialogSettings.masterShadow = 7;
        SetArea(dialog, c.x, c.y, c.cx, c.cy);
        previewArea.autoRangeOn = 1;
        previewArea.areaChanged = 1;
        RefreshPreview(dialog, &dialogSettings);
        EXPECT_EQ(dialogSettings.masterHighlight, c.highlight);
        EXPECT_EQ(dialogSettings.masterShadow, c.shadow);
        EXPECT_EQ(previewArea.areaChanged, 0);
    }
}

TEST_F(PreviewPaneTest, AScanAreaBelowThePrescanRangeGetsNeutralLevels)
{
    SetKey("\\kmscan32.ini", "Kelmora Scanner", "Prescan Length", "1754");
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    dialogSettings.imageType = 2;
    SetArea(dialog, 100, 1500, 300, 600);
    dialogSettings.masterHighlight = dialogSettings.redHighlight = 200;
    dialogSettings.masterShadow = dialogSettings.blueShadow = 20;
    ComputeAutoRange(&dialogSettings, previewImage);
    EXPECT_EQ(dialogSettings.masterHighlight, 255);
    EXPECT_EQ(dialogSettings.redHighlight, 255);
    EXPECT_EQ(dialogSettings.masterShadow, 0);
    EXPECT_EQ(dialogSettings.blueShadow, 0);
}

// A prescan file the analysis cannot read leaves the levels and the scan
// area as they are, and the pane without a picture.
TEST_F(PreviewPaneTest, AnUnreadablePrescanFileChangesNothing)
{
    const std::string good = PrescanPage();
    std::string fourBit = FourBitBmp(64, 64);
    std::string hostile = good;
    const int32_t huge = 30000;
    std::memcpy(&hostile[18], &huge, 4);
    std::memcpy(&hostile[22], &huge, 4);
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"truncated", good.substr(0, 3000)},
        {"dimensions beyond the data", hostile},
        {"not a bitmap", std::string(5000, 'x')},
        {"empty", std::string()},
        {"other depth", fourBit},
    };
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // The pane keeps the picture it had; the analyses read the file anew.
    ASSERT_TRUE(BitmapPresent(&previewImage.bitmap));
    dialogSettings.imageType = 2;
    SetArea(dialog, 100, 100, 800, 800);
    previewArea.autoSizeOn = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prescan.Write(c.content);
        dialogSettings.masterHighlight = 201;
        dialogSettings.masterShadow = 21;
        ComputeAutoRange(&dialogSettings, previewImage);
        EXPECT_EQ(dialogSettings.masterHighlight, 201);
        EXPECT_EQ(dialogSettings.masterShadow, 21);
        previewArea.autoSizeCacheValid = 0;
        ComputeAutoSize(&dialogSettings, previewImage);
        if (std::strcmp(c.name, "other depth") == 0) {
            // Read, but nothing in it to frame: the whole bed.
            EXPECT_EQ(dialogSettings.cx, dialogSettings.prescanWidth);
        } else {
            EXPECT_EQ(dialogSettings.x, 100);
            EXPECT_EQ(dialogSettings.cx, 800);
        }
        SetArea(dialog, 100, 100, 800, 800);
    }
    // The renderer finds nothing to show either: the pane has no picture,
    // and painting it still works.
    prescan.Write(good.substr(0, 3000));
    dialogSettings.masterBrightness = static_cast<BYTE>(dialogSettings.masterBrightness + 1);
    RefreshPreview(dialog, &dialogSettings);
    EXPECT_FALSE(BitmapPresent(&previewImage.bitmap));
    InvalidateRect(dialog, nullptr, TRUE);
    UpdateWindow(dialog);
}

TEST_F(PreviewPaneTest, DraggingACornerPastTheOppositeOneTurnsTheFrameInsideOutUntilButtonUp)
{
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    SetArea(dialog, 600, 600, 900, 900);
    const RECT before = previewArea.selection;
    const POINT corner{before.right, before.bottom};
    const POINT past{before.left - 10, before.top - 12};
    Drag(dialog, corner, {POINT{corner.x - 5, corner.y - 5}, past}, false);
    EXPECT_EQ(previewArea.dragZone, 3);
    EXPECT_EQ(previewArea.selectionDragging, 1);
    EXPECT_LT(previewArea.selection.right, previewArea.selection.left);
    EXPECT_LT(previewArea.selection.bottom, previewArea.selection.top);
    // The settings are those of the normalised frame already.
    ScanSettings expected = dialogSettings;
    SettingsFromSelection(NormaliseRect(previewArea.selection), previewArea.previewRect, expected);
    EXPECT_EQ(dialogSettings.x, expected.x);
    EXPECT_EQ(dialogSettings.cx, expected.cx);
    EXPECT_LT(dialogSettings.x, 600);
    // The cursor stays in the pane during the drag.
    RECT clip{};
    GetClipCursor(&clip);
    EXPECT_FALSE(SameRect(clip, freeScreen));

    Send(dialog, WM_LBUTTONUP, past);
    EXPECT_EQ(previewArea.selectionDragging, 0);
    EXPECT_TRUE(SameRect(previewArea.selection, RECT{past.x, past.y, before.left, before.top}));
    EXPECT_TRUE(SameRect(FullScreen(), freeScreen));
    // The zones follow the normalised frame.
    EXPECT_EQ(HitZoneAt(previewArea.hitZones, POINT{past.x + 5, past.y + 5}), kZoneMove);
}

TEST_F(PreviewPaneTest, MovingTheFrameAgainstThePanesRightEdgeKeepsItsWidth)
{
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    SetArea(dialog, 600, 600, 900, 900);
    const RECT before = previewArea.selection;
    const POINT grip{before.left + 10, before.top + 10};
    const LONG paneRight = previewArea.previewRect.right;
    Drag(dialog, grip, {POINT{grip.x + 20, grip.y}, POINT{paneRight + 40, grip.y}, POINT{paneRight + 80, grip.y}});
    EXPECT_EQ(previewArea.selection.right, paneRight);
    EXPECT_EQ(previewArea.selection.right - previewArea.selection.left, before.right - before.left);
    EXPECT_EQ(previewArea.selection.top, before.top);
    EXPECT_EQ(dialogSettings.x + dialogSettings.cx, 2550);
}

TEST_F(PreviewPaneTest, AClickOutsideTheFrameStartsANewOneAtTheFirstMove)
{
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    SetArea(dialog, 300, 300, 300, 300);
    const RECT& pane = previewArea.previewRect;
    const POINT click{pane.left + previewArea.previewWidth / 2, pane.top + previewArea.previewHeight / 2};
    const POINT first{click.x + 3, click.y + 4};
    const POINT last{click.x + 40, click.y + 30};
    Send(dialog, WM_LBUTTONDOWN, click, MK_LBUTTON);
    EXPECT_EQ(previewArea.dragZone, kZoneNone);
    EXPECT_EQ(previewArea.newSelectionPending, 1);
    Drag(dialog, click, {}, false); // a second press changes nothing
    Send(dialog, WM_MOUSEMOVE, first, MK_LBUTTON);
    EXPECT_EQ(previewArea.newSelectionPending, 0);
    Send(dialog, WM_MOUSEMOVE, last, MK_LBUTTON);
    Send(dialog, WM_LBUTTONUP, last);
    EXPECT_TRUE(SameRect(previewArea.selection, RECT{first.x, first.y, last.x, last.y}));
    ScanSettings expected = dialogSettings;
    SettingsFromSelection(previewArea.selection, pane, expected);
    EXPECT_EQ(dialogSettings.y, expected.y);
    EXPECT_EQ(dialogSettings.cy, expected.cy);
}

TEST_F(PreviewPaneTest, PressAndReleaseInsideTheFrameWritesNothingButRunsAutoRange)
{
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    dialogSettings.imageType = 2;
    dialogSettings.colorMagician = 0;
    SetArea(dialog, 1800, 2500, 600, 600);
    previewArea.autoRangeOn = 1;
    previewArea.areaChanged = 0;
    dialogSettings.masterHighlight = 99;
    const POINT inside{previewArea.selection.left + 8, previewArea.selection.top + 8};
    Drag(dialog, inside, {});
    EXPECT_EQ(dialogSettings.x, 1800);
    EXPECT_EQ(dialogSettings.y, 2500);
    EXPECT_EQ(dialogSettings.cx, 600);
    EXPECT_EQ(dialogSettings.cy, 600);
    EXPECT_EQ(dialogSettings.masterHighlight, 255); // the white bed, measured at button up
    EXPECT_EQ(previewArea.areaChanged, 0);
    EXPECT_TRUE(SameRect(FullScreen(), freeScreen));
}

TEST_F(PreviewPaneTest, ShiftClickOutsideMovesTheFrameAndEnablesTheServiceButtons)
{
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    for (int id : {IDC_SERVICE_INFO, IDC_SERVICE_PORT, IDC_SERVICE_REPORT})
        ASSERT_FALSE(IsWindowEnabled(GetDlgItem(dialog, id)));
    SetArea(dialog, 300, 300, 900, 600);
    const RECT before = previewArea.selection;
    const RECT& pane = previewArea.previewRect;
    const POINT click{pane.right - 20, pane.bottom - 30};
    BYTE keys[256] = {};
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    Drag(dialog, click, {});
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    // The top-left corner at the click, the size cut at the pane's edges.
    EXPECT_TRUE(SameRect(previewArea.selection, RECT{click.x, click.y, std::min(click.x + before.right - before.left, pane.right),
                                                      std::min(click.y + before.bottom - before.top, pane.bottom)}));
    EXPECT_EQ(previewArea.selection.right, pane.right);
    for (int id : {IDC_SERVICE_INFO, IDC_SERVICE_PORT, IDC_SERVICE_REPORT})
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, id))) << id;
    // Released without a move: the settings and the figures follow the
    // frame that moved.
    ScanSettings expected = dialogSettings;
    SettingsFromSelection(previewArea.selection, pane, expected);
    EXPECT_NE(dialogSettings.x, 300);
    EXPECT_EQ(dialogSettings.x, expected.x);
    EXPECT_EQ(dialogSettings.y, expected.y);
    EXPECT_EQ(dialogSettings.cx, expected.cx);
}

// Whatever ends a drag other than the button going up in the pane ends it
// as a button up would, and frees the cursor.
TEST_F(PreviewPaneTest, ADragThatLosesTheMouseEndsAndFreesTheCursor)
{
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    HWND other = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    const struct {
        const char* name;
        void (*end)(HWND dialog, HWND other);
    } cases[] = {
        {"capture taken by another window", [](HWND, HWND o) { SetCapture(o); }},
        {"capture released", [](HWND, HWND) { ReleaseCapture(); }},
        {"cancel mode", [](HWND d, HWND) { SendMessageA(d, WM_CANCELMODE, 0, 0); }},
        {"a move without the button", [](HWND d, HWND) {
             SendMessageA(d, WM_MOUSEMOVE, 0, At(POINT{previewArea.previewRect.left + 5, previewArea.previewRect.top + 5}));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetArea(dialog, 600, 600, 900, 900);
        const RECT before = previewArea.selection;
        const POINT corner{before.right, before.bottom};
        Drag(dialog, corner, {POINT{corner.x + 15, corner.y + 10}}, false);
        ASSERT_EQ(previewArea.selectionDragging, 1);
        ASSERT_EQ(GetCapture(), dialog);
        c.end(dialog, other);
        EXPECT_EQ(previewArea.selectionDragging, 0);
        EXPECT_TRUE(SameRect(FullScreen(), freeScreen));
        // The drag's step is kept, the frame normalised.
        EXPECT_EQ(previewArea.selection.right, before.right + 15);
        EXPECT_EQ(previewArea.selection.bottom, before.bottom + 10);
        ScanSettings expected = dialogSettings;
        SettingsFromSelection(previewArea.selection, previewArea.previewRect, expected);
        EXPECT_EQ(dialogSettings.cx, expected.cx);
        EXPECT_GT(dialogSettings.cx, 900);
        if (GetCapture())
            ReleaseCapture();
    }

    // The same for a diamond drag.
    const POINT diamond{previewArea.rangeBottomHandle.left + 5, previewArea.rangeBottomHandle.top + 5};
    Drag(dialog, diamond, {POINT{diamond.x, diamond.y - 40}}, false);
    ASSERT_EQ(previewArea.rangeDragging, 1);
    SetCapture(other);
    EXPECT_EQ(previewArea.rangeDragging, 0);
    EXPECT_TRUE(SameRect(FullScreen(), freeScreen));
    ReleaseCapture();
    DestroyWindow(other);
}

TEST_F(PreviewPaneTest, APrescanRangeDraggedTooSmallGrowsTo900Units)
{
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    const RECT& pane = previewArea.previewRect;
    const int m = int(float(previewArea.previewWidth) / 2550 * 900.0f);
    // Bottom diamond dragged to one pixel below the top: grows downward.
    POINT bottom{previewArea.rangeBottomHandle.left + 5, previewArea.rangeBottomHandle.top + 5};
    Drag(dialog, bottom, {POINT{bottom.x, pane.top + 1}});
    EXPECT_EQ(previewArea.prescanRange.top, pane.top);
    EXPECT_EQ(previewArea.prescanRange.bottom, pane.top + m);
    EXPECT_EQ(previewArea.rangeBottomHandle.top, pane.top + m - 5);

    // Top diamond dragged to one pixel above the pane's bottom, with the
    // bottom at the pane's bottom: grows upward.
    bottom = POINT{previewArea.rangeBottomHandle.left + 5, previewArea.rangeBottomHandle.top + 5};
    Drag(dialog, bottom, {POINT{bottom.x, pane.bottom + 20}});
    ASSERT_EQ(previewArea.prescanRange.bottom, pane.bottom);
    const POINT top{previewArea.rangeTopHandle.left + 5, previewArea.rangeTopHandle.top + 5};
    Drag(dialog, top, {POINT{top.x, pane.bottom - 1}});
    EXPECT_EQ(previewArea.prescanRange.bottom, pane.bottom);
    EXPECT_EQ(previewArea.prescanRange.top, pane.bottom - m);
    EXPECT_TRUE(SameRect(FullScreen(), freeScreen));
    // The scan area is untouched by range drags.
    EXPECT_EQ(previewArea.selectionDragging, 0);
}

TEST_F(PreviewPaneTest, AZeroWidthAreaGivesAOnePixelFrame)
{
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    SetArea(dialog, 300, 300, 0, 600);
    EXPECT_EQ(previewArea.selection.right - previewArea.selection.left, 1);
}

// A paint of part of the pane during a drag renews the picture there only, so
// it draws the inverted frame there only: elsewhere the frame stays as the
// drag drew it, for the next step to remove.
TEST_F(PreviewPaneTest, APartialPaintDuringADragLeavesTheRestOfTheFrameAlone)
{
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    SetArea(dialog, 600, 600, 900, 900);
    const RECT before = previewArea.selection;
    const POINT corner{before.right, before.bottom};
    Drag(dialog, corner, {POINT{corner.x + 6, corner.y + 6}}, false);
    const RECT& frame = previewArea.selection;
    const POINT onLeftEdge{frame.left, (frame.top + frame.bottom) / 2};
    HDC dc = GetDC(dialog);
    const COLORREF drawn = GetPixel(dc, onLeftEdge.x, onLeftEdge.y);
    RECT elsewhere{frame.right - 10, frame.top + 5, frame.right + 4, frame.top + 15};
    InvalidateRect(dialog, &elsewhere, FALSE);
    UpdateWindow(dialog);
    EXPECT_EQ(GetPixel(dc, onLeftEdge.x, onLeftEdge.y), drawn);
    ReleaseDC(dialog, dc);
    Send(dialog, WM_LBUTTONUP, POINT{corner.x + 6, corner.y + 6});
}

// Auto Size frames the document of the prescan file once per prescan: the
// second run answers from the cache without the file.
TEST_F(PreviewPaneTest, AutoSizeFramesTheDocumentAndKeepsTheAnswer)
{
    prescan.Write(GrayBmp(255, 351, [](int c, int r) { return (c >= 60 && c < 180 && r >= 80 && r < 260) ? 20 : 250; }));
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    previewArea.autoSizeOn = 1;
    previewArea.autoSizeCacheValid = 0;
    ComputeAutoSize(&dialogSettings, previewImage);
    // 10 units a pixel: the document spans columns 60 to 179 and rows 80 to 259.
    EXPECT_NEAR(dialogSettings.x, 600, 30);
    EXPECT_NEAR(dialogSettings.cx, 1200, 40);
    EXPECT_NEAR(dialogSettings.y, 800, 30);
    EXPECT_NEAR(dialogSettings.cy, 1800, 40);
    ASSERT_EQ(previewArea.autoSizeCacheValid, 1);
    const ScanSettings found = dialogSettings;

    prescan.Remove();
    dialogSettings.x = dialogSettings.y = dialogSettings.cx = dialogSettings.cy = 5;
    ComputeAutoSize(&dialogSettings, previewImage);
    EXPECT_EQ(dialogSettings.x, found.x);
    EXPECT_EQ(dialogSettings.cy, found.cy);

    previewArea.autoSizeOn = 0;
    ComputeAutoSize(&dialogSettings, previewImage);
    EXPECT_EQ(dialogSettings.x, 0);
    EXPECT_EQ(dialogSettings.cx, 2550);
    EXPECT_EQ(dialogSettings.cy, 3508);
}
