#include "dialog.h"

#include "actions.h"
#include "dialogitems.h"
#include "dialogstate.h"
#include "faces.h"
#include "gamma.h"
#include "pane.h"
#include "parameters.h"
#include "resolution.h"
#include "setup.h"
#include "simpleres.h"
#include "userlevel.h"

namespace {

INT_PTR DialogBackground(HWND, UINT, WPARAM wParam, LPARAM)
{
    return GreyBackground(reinterpret_cast<HDC>(wParam));
}

// The corners a rounded picture button leaves show the dialog's grey; the
// platform's buttons keep their own colours.
INT_PTR ButtonBackground(HWND, UINT, WPARAM wParam, LPARAM lParam)
{
    char className[8] = "";
    GetClassNameA(reinterpret_cast<HWND>(lParam), className, sizeof className);
    return lstrcmpiA(className, "vaBtn10") == 0 ? GreyBackground(reinterpret_cast<HDC>(wParam)) : FALSE;
}

// A picture strip of the template (a static control with SS_BITMAP) loads
// its bitmap itself and leaves it behind when it is destroyed, so every
// dialog would keep one bitmap a strip: the dialog takes each one back and
// deletes it. The control holds none afterwards, so none is deleted twice.
BOOL CALLBACK ReleaseStripBitmap(HWND child, LPARAM)
{
    char className[8] = "";
    GetClassNameA(child, className, sizeof className);
    if (lstrcmpiA(className, "Static") == 0 &&
        (GetWindowLongPtrA(child, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP) {
        auto bitmap = reinterpret_cast<HGDIOBJ>(SendMessageA(child, STM_SETIMAGE, IMAGE_BITMAP, 0));
        if (bitmap)
            DeleteObject(bitmap);
    }
    return TRUE;
}

// A host that destroys the dialog when the application disables the source
// runs nothing but this: what the dialog still owns is released here, and
// the clean-up on EXIT finds it released. The children still exist here.
INT_PTR DialogDestroyed(HWND dialog, UINT, WPARAM, LPARAM)
{
    EnumChildWindows(dialog, ReleaseStripBitmap, 0);
    ReleaseDialogResources();
    return TRUE;
}

struct MessageRow {
    UINT message;
    DialogHandler handler;
};

// Searched from the top; the first match wins.
constexpr MessageRow kMessageTable[] = {
    {WM_TIMER, TimerHandler},
    {WM_SETCURSOR, SetCursorHandler},
    {WM_MOUSEMOVE, RouteMouse},
    {kBalloonTextRequest, BalloonTextHandler},
    {WM_CTLCOLORDLG, DialogBackground},
    {WM_CTLCOLORBTN, ButtonBackground},
    {WM_LBUTTONDOWN, RouteMouse},
    {WM_LBUTTONUP, RouteMouse},
    {WM_DRAWITEM, DrawItemHandler},
    {WM_LBUTTONDBLCLK, RouteMouse},
    {WM_CAPTURECHANGED, MouseTrackingLost},
    {WM_CANCELMODE, MouseTrackingLost},
    {WM_PAINT, PaintPreview},
    {WM_COMMAND, CommandDispatch},
    {WM_HSCROLL, SliderHandler},
    {WM_VSCROLL, SliderHandler},
    {WM_INITDIALOG, InitDialog},
    {WM_DESTROY, DialogDestroyed},
    // The way to the user-level switch (a right click on the USER figure).
    {WM_CONTEXTMENU, ContextMenuHandler},
};

struct CommandRow {
    WORD id;
    DialogHandler handler;
};

// Keyed by the low word of wParam, searched from the top.
constexpr CommandRow kCommandTable[] = {
    {IDC_EDIT_RESOLUTION, NumberEditCommand},
    {IDC_EDIT_BRIGHTNESS, NumberEditCommand},
    {IDC_EDIT_CONTRAST, NumberEditCommand},
    {IDC_LINEART, ImageTypeCommand},
    {IDC_HALFTONE, ImageTypeCommand},
    {IDC_DIFFUSION, ImageTypeCommand},
    {IDC_GRAY, ImageTypeCommand},
    {IDC_COLOR, ImageTypeCommand},
    {IDC_PAPER_A4, PaperSizeCommand},
    {IDC_PAPER_B5, PaperSizeCommand},
    {IDC_PAPER_CARD_LANDSCAPE, PaperSizeCommand},
    {IDC_PAPER_CARD, PaperSizeCommand},
    {IDC_PAPER_A5, PaperSizeCommand},
    {IDC_PAPER_LETTER, PaperSizeCommand},
    {IDC_PAPER_LEGAL, PaperSizeCommand},
    {IDC_UNIT, UnitCommand},
    {IDC_INVERT, ToggleCommand},
    {IDC_AUTORANGE, ToggleCommand},
    {IDC_AUTOSIZE, ToggleCommand},
    {IDC_COLORMATCH, ToggleCommand},
    {IDC_DESCREEN, ToggleCommand},
    {IDC_RESET, ResetCommand},
    {IDC_CALIBRATION, CalibrationCommand},
    {IDC_GAMMA, GammaCommand},
    {IDC_SPEED, SpeedQualityCommand},
    {IDC_QUALITY, SpeedQualityCommand},
    {IDC_PRESCAN, PrescanCommand},
    {IDC_SOURCE, ScanSourceCommand},
    {IDC_SCAN, ScanCommand},
    {IDC_SERVICE_INFO, ServiceCommand},
    {IDC_SERVICE_PORT, ServiceCommand},
    {IDC_SERVICE_REPORT, ServiceCommand},
    {IDC_USER, UserLevelCommand},
    {IDM_JUNIOR, UserLevelCommand},
    {IDM_EXPERT, UserLevelCommand},
    {IDOK, EnterCommand},
    {IDCANCEL, ExitCommand},
    {IDC_EXIT, ExitCommand},
};

} // namespace

INT_PTR CommandDispatch(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    const WORD id = LOWORD(wParam);
    for (const CommandRow& row : kCommandTable) {
        if (row.id == id)
            return row.handler(dialog, message, wParam, lParam);
    }
    return 0;
}

INT_PTR CALLBACK SimpleDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    for (const MessageRow& row : kMessageTable) {
        if (row.message == message)
            return row.handler(dialog, message, wParam, lParam);
    }
    return FALSE;
}
