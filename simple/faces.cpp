/*
 * Gives the scanning dialog's picture buttons their faces through the bound button library, paints
 * the owner-drawn buttons on WM_DRAWITEM, creates the balloon tip and supplies its text.
 * ApplyButtonFaces passes each row of kFaceTable to the library's setters. It skips any setter the
 * library lacks and any picture numbered 0. DrawItemHandler makes one memory context for each
 * draw, and SelectedBitmap loads each bitmap from the module into that context for the duration of
 * one scope. Balloon texts are read from the texts file in the current language, by a key for each
 * control id. The service information line is built from the scanner's ability record instead.
 */
#include "faces.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "binding.h"
#include "dialogstate.h"
#include "profile.h"
#include "simpleres.h"

namespace {

// One picture button's face: pictures (0 = leave unset), shape and
// behaviour, group (0 = none).
struct FaceRow {
    int id;
    DWORD up;
    DWORD down;
    DWORD disabled;
    int segmentShape;
    int pictureStyle;
    int buttonType; // 0 push button, 1 stays down until set up
    int downEffect;
    // Rows that share a nonzero group are tied together: the five image-type buttons share 1, and
    // speed and quality share 2.
    int group;
    int groupSelect;
};

// Applied in this order.
constexpr FaceRow kFaceTable[] = {
    {IDC_LINEART, 159, 159, 159, 0, 1, 1, 1, 1, 3},
    {IDC_DIFFUSION, 160, 160, 160, 0, 1, 1, 1, 1, 3},
    {IDC_HALFTONE, 161, 161, 161, 0, 1, 1, 1, 1, 3},
    {IDC_GRAY, 162, 162, 162, 0, 1, 1, 1, 1, 3},
    {IDC_COLOR, 163, 163, 250, 0, 1, 1, 1, 1, 3},
    {IDC_AUTORANGE, 221, 221, 238, 4, 0, 1, 1, 0, 3},
    {IDC_AUTOSIZE, 222, 222, 222, 4, 0, 1, 1, 0, 3},
    {IDC_DESCREEN, 229, 230, 239, 4, 0, 1, 1, 0, 3},
    {IDC_COLORMATCH, 220, 220, 236, 4, 0, 1, 1, 0, 3},
    {IDC_RESET, 233, 233, 233, 1, 0, 0, 1, 0, 3},
    {IDC_CALIBRATION, 243, 243, 249, 0, 0, 0, 1, 0, 3},
    {IDC_INVERT, 110, 232, 110, 0, 1, 1, 1, 0, 3},
    {IDC_SPEED, 244, 244, 253, 0, 0, 1, 1, 2, 3},
    {IDC_QUALITY, 245, 245, 248, 0, 0, 1, 1, 2, 3},
    {IDC_SOURCE, 0, 0, 0, 0, 0, 0, 1, 0, 3},
    {IDC_GAMMA, 246, 246, 247, 0, 0, 0, 1, 0, 3},
    {IDC_UNIT, 240, 240, 240, 0, 0, 0, 1, 0, 3},
};

using SetPictureFn = decltype(&::vaBtnSetPicture);

void SetPicture(SetPictureFn set, HWND control, DWORD bitmap)
{
    // A picture number of 0 leaves the library's own picture in place, so the IDC_SOURCE row, with
    // all three at 0, gets no pictures here.
    if (!set || bitmap == 0)
        return;
    const PictureDescriptor picture{kPictureResource, 0, bitmap};
    set(control, &picture);
}

// Calls a bound button function, or nothing when the library lacks it.
template <typename Fn, typename... Args>
void CallBound(Fn function, HWND control, Args... args)
{
    if (function)
        function(control, args...);
}

// Owner-drawn buttons and their bitmaps.
constexpr DWORD kUserFigureNormal = 164;
// The USER figure is drawn with this bitmap when the screen reports kLargeFontDpi or more;
// otherwise kUserFigureNormal is used.
constexpr DWORD kUserFigureLarge = 235;
// For example, a LOGPIXELSY of 96 picks the normal figure, and 120 or more picks the large one.
constexpr int kLargeFontDpi = 120;

struct ButtonBitmaps {
    int id;
    DWORD up;
    DWORD pressed; // 0: looks the same pressed
};

// EXIT, SCAN and PRESCAN switch to their pressed bitmap while held; the two bar ends have 0 there,
// so they always show their up bitmap.
constexpr ButtonBitmaps kBarBitmaps[] = {
    {IDC_EXIT, 201, 206},
    {IDC_SCAN, 202, 207},
    {IDC_PRESCAN, 203, 208},
    {IDC_BAR_LEFT, 204, 0},
    {IDC_BAR_RIGHT, 205, 0},
};

// Both card tabs show label 213; DrawPaperTab reads only the up bitmap of these rows.
constexpr ButtonBitmaps kPaperLabels[] = {
    {IDC_PAPER_CARD, 213, 0},   {IDC_PAPER_CARD_LANDSCAPE, 213, 0},
    {IDC_PAPER_B5, 214, 0},     {IDC_PAPER_A5, 215, 0},
    {IDC_PAPER_A4, 216, 0},     {IDC_PAPER_LETTER, 218, 0},
    {IDC_PAPER_LEGAL, 219, 0},
};

// Searches linearly and returns the first row with the id, or nullptr when the id is not in the
// table.
template <size_t N>
const ButtonBitmaps* FindBitmaps(const ButtonBitmaps (&rows)[N], int id)
{
    for (const ButtonBitmaps& row : rows) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

// A bitmap of Simple selected into a memory context, released on scope exit.
struct SelectedBitmap {
    HDC memory;
    HBITMAP bitmap;
    HGDIOBJ previous = nullptr;
    BITMAP info{};
    // Loading with size 0 keeps the bitmap at its own size. If the load fails, bitmap stays null,
    // nothing is selected and info stays zeroed, so callers check bitmap before drawing.
    SelectedBitmap(HDC memoryDc, DWORD id)
        : memory(memoryDc),
          bitmap(static_cast<HBITMAP>(LoadImageA(moduleInstance, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, 0)))
    {
        if (bitmap) {
            GetObjectA(bitmap, sizeof info, &info);
            previous = SelectObject(memory, bitmap);
        }
    }
    ~SelectedBitmap()
    {
        if (bitmap) {
            // The previous object is selected back first, because GDI does not delete a bitmap
            // that is still selected into a context.
            SelectObject(memory, previous);
            DeleteObject(bitmap);
        }
    }
    // Copies are refused, so that the destructor of a copy cannot delete the same bitmap a second
    // time.
    SelectedBitmap(const SelectedBitmap&) = delete;
    SelectedBitmap& operator=(const SelectedBitmap&) = delete;
};

void DrawPaperTab(const DRAWITEMSTRUCT& item, HDC memory, DWORD label)
{
    const RECT& r = item.rcItem;
    HGDIOBJ oldBrush = SelectObject(item.hDC, GetStockObject(WHITE_BRUSH));
    HGDIOBJ oldPen = SelectObject(item.hDC, GetStockObject(BLACK_PEN));
    // Draws a white tab with its top-right corner cut. For rcItem (0,0)-(40,20) the points run
    // (39,6), (34,0), (0,0), (0,19), (39,19) and close back to (39,6).
    const POINT outline[] = {{r.right - 1, r.top + 6}, {r.right - 6, r.top}, {r.left, r.top},
                             {r.left, r.bottom - 1}, {r.right - 1, r.bottom - 1}};
    Polygon(item.hDC, outline, 5);
    {
        // The label is drawn inside this block, so its bitmap is deleted before the corner fold is
        // drawn over it.
        SelectedBitmap bitmap(memory, label);
        if (bitmap.bitmap)
            BitBlt(item.hDC, r.left + 3, r.top + 2, r.right - r.left - 2, r.bottom - r.top - 2, memory, 0, 0,
                   SRCCOPY);
    }
    // The fold triangle is filled with the white brush that is still selected, and it is outlined
    // in black over the label.
    const POINT corner[] = {{r.right - 1, r.top + 6}, {r.right - 6, r.top}, {r.right - 6, r.top + 6}};
    Polygon(item.hDC, corner, 3);
    // The context's own pen and brush are restored, because the context belongs to the button's
    // draw message.
    SelectObject(item.hDC, oldPen);
    SelectObject(item.hDC, oldBrush);
}

// The dotted focus mark inside a button that has the keyboard focus.
void DrawFocusMark(const DRAWITEMSTRUCT& item, int inset)
{
    // The mark is drawn only when the item state carries ODS_FOCUS.
    if (!(item.itemState & ODS_FOCUS))
        return;
    RECT mark = item.rcItem;
    InflateRect(&mark, -inset, -inset);
    // Setting black text on white fixes the colours of the dots, whatever colours the context held
    // before.
    SetTextColor(item.hDC, RGB(0, 0, 0));
    SetBkColor(item.hDC, RGB(255, 255, 255));
    DrawFocusRect(item.hDC, &mark);
}

void DrawOwnerButton(const DRAWITEMSTRUCT& item, HDC memory)
{
    const RECT& r = item.rcItem;
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    if (item.CtlID == IDC_USER) {
        // The dpi is read from the memory context, which was made compatible with the button's
        // context.
        const DWORD figure = GetDeviceCaps(memory, LOGPIXELSY) < kLargeFontDpi ? kUserFigureNormal : kUserFigureLarge;
        SelectedBitmap bitmap(memory, figure);
        // The figure is centred. For example, a 40-pixel-wide button with a 32-pixel bitmap gets
        // an offset of 4. std::max keeps the offset at 0 when the bitmap is larger than the
        // button.
        if (bitmap.bitmap)
            BitBlt(item.hDC, r.left + std::max(0L, width - bitmap.info.bmWidth) / 2,
                   r.top + std::max(0L, height - bitmap.info.bmHeight) / 2, width, height, memory, 0, 0, SRCCOPY);
        return;
    }
    if (const ButtonBitmaps* bar = FindBitmaps(kBarBitmaps, item.CtlID)) {
        // The pressed bitmap is used only while the button is held down (ODS_SELECTED) and its row
        // has a nonzero pressed number.
        const DWORD id = (item.itemState & ODS_SELECTED) && bar->pressed ? bar->pressed : bar->up;
        SelectedBitmap bitmap(memory, id);
        if (bitmap.bitmap) {
            // The bar bitmap is stretched to the button's size. COLORONCOLOR drops the pixels that
            // do not fit instead of blending them.
            SetStretchBltMode(item.hDC, COLORONCOLOR);
            StretchBlt(item.hDC, r.left, r.top, width, height, memory, 0, 0, bitmap.info.bmWidth,
                       bitmap.info.bmHeight, SRCCOPY);
        }
        DrawFocusMark(item, 3);
        return;
    }
    if (const ButtonBitmaps* paper = FindBitmaps(kPaperLabels, item.CtlID)) {
        DrawPaperTab(item, memory, paper->up);
        DrawFocusMark(item, 1);
        return;
    }
    // The balloon-tip targets and the service buttons show nothing: they
    // take the dialog's grey, which the platform's button would otherwise
    // have erased in its own colour.
    FillRect(item.hDC, &r, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
}

} // namespace

void ApplyButtonFaces(HWND dialog)
{
    for (const FaceRow& row : kFaceTable) {
        HWND control = GetDlgItem(dialog, row.id);
        if (!control)
            continue;
        SetPicture(bound.vaBtnSetPicture, control, row.up);
        SetPicture(bound.vaBtnSetPictureDown, control, row.down);
        SetPicture(bound.vaBtnSetPictureDisabled, control, row.disabled);
        // Each setter runs only if the library exports it. Every face gets the dialog's grey as
        // its background, and a group is set only when the row has one.
        CallBound(bound.vaBtnSetBorderShowDefault, control, 0);
        CallBound(bound.vaBtnSetBackColor, control, kDialogGrey);
        CallBound(bound.vaBtnSetSegmentShape, control, row.segmentShape);
        CallBound(bound.vaBtnSetPictureStyle, control, row.pictureStyle);
        CallBound(bound.vaBtnSetButtonType, control, row.buttonType);
        CallBound(bound.vaBtnSetButtonDownEffect, control, row.downEffect);
        if (row.group) {
            CallBound(bound.vaBtnSetGroupID, control, row.group);
            CallBound(bound.vaBtnSetGroupSelect, control, row.groupSelect);
        }
    }
}

void CreateBalloon(HWND dialog)
{
    HWND reset = GetDlgItem(dialog, IDC_RESET);
    // Rounds the corners of the RESET button with the two values 50.0f, passed through as float.
    CallBound(bound.vaBtnSetSegmentRoundWidth, reset, 50.0f);
    CallBound(bound.vaBtnSetSegmentRoundHeight, reset, 50.0f);

    // The balloon is created hidden (without WS_VISIBLE) and gets IDC_BALLOON as its id. If
    // creation fails, the balloon's settings below are skipped.
    HWND balloon = CreateWindowExA(0, "vaBln10", "", WS_CHILD, 50, 50, 10, 10, dialog,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_BALLOON)), moduleInstance,
                                   nullptr);
    if (!balloon)
        return;
    CallBound(bound.vaBlnSetShape, balloon, 3);
    CallBound(bound.vaBlnSetTailType, balloon, 2);
    CallBound(bound.vaBlnSetAutoSize, balloon, 1);
    CallBound(bound.vaBlnSetInterval, balloon, 500);
    CallBound(bound.vaBlnSetIntervalNext, balloon, 1000);
}

INT_PTR DrawItemHandler(HWND, UINT, WPARAM, LPARAM lParam)
{
    // Returns TRUE in every case, including a null lParam and a failed memory context, so the
    // dialog treats the draw as handled.
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (!item)
        return TRUE;
    HDC memory = CreateCompatibleDC(item->hDC);
    if (!memory)
        return TRUE;
    DrawOwnerButton(*item, memory);
    // The memory context lives only for this one draw; each SelectedBitmap has already released
    // its bitmap by the time the context is deleted here.
    DeleteDC(memory);
    return TRUE;
}

namespace {

// Caps every balloon text, so the service information line is cut to 127 characters plus the
// ending zero.
constexpr int kBalloonTextSize = 128;

// A fixed-size name field of the ability record, which need not end in a zero.
template <size_t N>
std::string Field(const char (&field)[N])
{
    // strnlen stops at N, so a full field of N characters gives N characters and is never read
    // past its end.
    return std::string(field, strnlen(field, N));
}

std::string BalloonText(int id)
{
    const std::string texts = WindowsPath(kTextsFileName);
    if (id == IDC_SERVICE_INFO) {
        // Each request refreshes the ability record from the library when the call is bound;
        // otherwise the last record is shown.
        if (bound.GetAbilityForUIEx)
            bound.GetAbilityForUIEx(&dialogAbility);
        char text[kBalloonTextSize];
        // The line reads model, firmware, interface and auxiliary name, then "Speed mode" when
        // scanSpeed is 0 and "Quality mode" otherwise.
        std::snprintf(text, sizeof text, "%s %s %s %s  %s mode", Field(dialogAbility.modelName).c_str(),
                      Field(dialogAbility.firmwareVersion).c_str(), Field(dialogAbility.interfaceName).c_str(),
                      Field(dialogAbility.auxiliaryName).c_str(), dialogSettings.scanSpeed == 0 ? "Speed" : "Quality");
        return text;
    }
    if (id == IDC_SOURCE) {
        // A scanMethod below 2 gives the ADF text. Higher values give TRAN when useTransparence is
        // 1, and FLABED otherwise.
        if (dialogSettings.scanMethod < 2)
            return ReadText(texts, languageName, "ADF", "<ADF>", kBalloonTextSize);
        if (dialogSettings.useTransparence == 1)
            return ReadText(texts, languageName, "TRAN", "<Transparance>", kBalloonTextSize);
        return ReadText(texts, languageName, "FLABED", "<Flabed>", kBalloonTextSize);
    }
    const std::string key = ModuleString(id, 30);
    if (key.empty()) {
        // Only the service buttons without a key have the placeholder; the
        // pane, the panel and the bare dialog have no balloon.
        const bool placeholder = id == IDC_SERVICE_PORT || id == IDC_SERVICE_REPORT;
        return placeholder ? "......." : "";
    }
    // A key that the texts file lacks shows ",,,,".
    return ReadText(texts, languageName, key.c_str(), ",,,,", kBalloonTextSize);
}

} // namespace

INT_PTR BalloonTextHandler(HWND, UINT, WPARAM wParam, LPARAM lParam)
{
    // Answers 1 in every case, including a request with a null lParam.
    const auto* request = reinterpret_cast<const BalloonRequest*>(lParam);
    if (!request)
        return 1;
    // Window handles fit in 32 bits on 64-bit Windows too.
    HWND target = BalloonRequestControl(request);
    const std::string text = BalloonText(GetDlgCtrlID(target));
    // wParam is the balloon that asked for the text; the text is set only while the library
    // exports vaBlnSetText.
    if (bound.vaBlnSetText)
        bound.vaBlnSetText(reinterpret_cast<HWND>(wParam), text.c_str());
    return 1;
}
