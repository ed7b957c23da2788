// A window with the controls of btn32d10.dll and Pics32.dll in their
// states, for a look under a real X server (tools/controls-screenshot.sh):
// picture buttons up, down, disabled (with and without a
// disabled picture), rounded shapes, a focused button, two number edits and
// a balloon shown over a button. Closes itself after the given seconds (4).
#include <windows.h>

#include <cstdlib>

#include "btn32d10.h"
#include "pics32.h"

namespace {

// Created in WinMain and shared by every control. Each child gets it through WM_SETFONT, and the
// window hands it out on WM_GETFONT. It is deleted only after the window and its children are
// destroyed.
HFONT font = nullptr;
HWND balloon = nullptr;

// Every picture in the demo is a kPictureResource descriptor for a resource id, with the middle
// field left 0.
PictureDescriptor Picture(UINT id)
{
    return PictureDescriptor{kPictureResource, 0, id};
}

LRESULT CALLBACK DemoProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // wParam is the balloon window and lParam points to the request. The text names the asking
    // control's id, and the embedded newline gives the balloon a second line. The formatted text
    // stays well inside the 128 bytes.
    case kBalloonTextRequest: {
        const auto* request = reinterpret_cast<const BalloonRequest*>(lParam);
        char text[128];
        wsprintfA(text, "Control %d: the mouse rests on it.\nA second line wraps here.",
                  request->controlId);
        vaBlnSetText(reinterpret_cast<HWND>(wParam), text);
        return 1;
    }
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font);
    // The light grey brush matches the class background, so buttons blend into the window.
    case WM_CTLCOLORBTN:
        return reinterpret_cast<LRESULT>(GetStockObject(LTGRAY_BRUSH));
    // Static labels also set their text background to 192 grey, so no differently coloured box
    // shows around the letters.
    case WM_CTLCOLORSTATIC:
        SetBkColor(reinterpret_cast<HDC>(wParam), RGB(192, 192, 192));
        return reinterpret_cast<LRESULT>(GetStockObject(LTGRAY_BRUSH));
    // Timer 1 from WinMain ends the demo: the quit message makes GetMessageA return 0 and leaves
    // the loop.
    case WM_TIMER:
        PostQuitMessage(0);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// Each child is visible, takes its id as the HMENU and is a tab stop unless a style is passed. It
// gets the shared font without a redraw, since it has not painted yet.
HWND Child(HWND parent, const char* cls, int id, int x, int y, int w, int h, DWORD style = WS_TABSTOP)
{
    HWND child = CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 GetModuleHandleA(nullptr), nullptr);
    SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return child;
}

// A picture id of 0 is skipped, so a button can go without a down or a disabled picture. A nonzero
// group joins the button to that group with group select 3.
HWND Button(HWND parent, int id, int x, int y, int w, int h, UINT up, UINT down, UINT disabled,
            int type, int group, int shape, int style)
{
    HWND b = Child(parent, kPictureButtonClass, id, x, y, w, h);
    const PictureDescriptor pu = Picture(up), pd = Picture(down), px = Picture(disabled);
    if (up)
        vaBtnSetPicture(b, &pu);
    if (down)
        vaBtnSetPictureDown(b, &pd);
    if (disabled)
        vaBtnSetPictureDisabled(b, &px);
    vaBtnSetBorderShowDefault(b, 0);
    vaBtnSetBackColor(b, RGB(192, 192, 192));
    vaBtnSetSegmentShape(b, shape);
    vaBtnSetPictureStyle(b, style);
    vaBtnSetButtonType(b, type);
    vaBtnSetButtonDownEffect(b, 1);
    if (group) {
        vaBtnSetGroupID(b, group);
        vaBtnSetGroupSelect(b, 3);
    }
    return b;
}

void Label(HWND parent, const char* text, int x, int y)
{
    HWND label = CreateWindowExA(0, "STATIC", text, WS_CHILD | WS_VISIBLE, x, y, 230, 16, parent,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
    SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int)
{
    // With an empty command line the demo stays up 4 seconds.
    const int seconds = commandLine && *commandLine ? std::atoi(commandLine) : 4;
    // The call binds Pics32.dll, whose loading registers the number edit.
    GetPICSVersion();
    // A height of -11 asks for an 11-pixel character height rather than cell height.
    font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    WNDCLASSA wc{};
    wc.lpfnWndProc = DemoProc;
    wc.hInstance = instance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    wc.lpszClassName = "ControlsDemo";
    RegisterClassA(&wc);
    // WS_CLIPCHILDREN keeps the parent's background painting off its controls.
    HWND w = CreateWindowExA(0, "ControlsDemo", "Controls", WS_POPUP | WS_VISIBLE | WS_BORDER | WS_CLIPCHILDREN, 20,
                             20, 480, 300, nullptr, nullptr, instance, nullptr);

    Label(w, "Image types (one group)", 16, 8);
    HWND types[5];
    // Five toggles in group 1, ids 1109 to 1113 at 36-pixel steps. Each uses picture 401 + i both
    // up and down, and only the fifth has a disabled picture (406).
    for (int i = 0; i < 5; ++i)
        types[i] = Button(w, 1109 + i, 16 + 36 * i, 28, 34, 36, 401 + i, 401 + i, i == 4 ? 406 : 0,
                          kButtonToggle, 1, kShapeRectangle, kPictureFitted);
    // The second type starts selected.
    vaBtnSetValue(types[1], 1);
    EnableWindow(types[3], FALSE);  // grey: no disabled picture of its own
    EnableWindow(types[4], FALSE);  // its own disabled picture

    Label(w, "Toggles (shape 4), RESET (shape 1)", 16, 76);
    HWND toggles[3];
    // Three ungrouped toggles with no down picture, ids 1101 to 1103.
    for (int i = 0; i < 3; ++i)
        toggles[i] = Button(w, 1101 + i, 16 + 34 * i, 96, 30, 30, 402 + i, 0, 0, kButtonToggle, 0,
                            kShapeRoundedSmall, kPictureCentred);
    vaBtnSetValue(toggles[0], 1);
    HWND reset = Button(w, 1114, 124, 98, 56, 26, 401, 0, 0, kButtonPush, 0, kShapeRounded,
                        kPictureCentred);
    // Round width and height of 50 are passed as floats.
    vaBtnSetSegmentRoundWidth(reset, 50.0f);
    vaBtnSetSegmentRoundHeight(reset, 50.0f);

    Label(w, "Number edits: resolution, brightness", 16, 140);
    Label(w, "disabled:", 186, 164);
    HWND resolution = Child(w, kNumberEditClass, 106, 16, 160, 70, 24);
    HWND brightness = Child(w, kNumberEditClass, 107, 96, 160, 70, 24);
    // The same range is reused: 0 to 9600 for resolution, then -50 to 50 for brightness and the
    // disabled contrast edit.
    NumEditRange range{};
    range.one = 1;
    range.minimum = 0.0;
    range.maximum = 9600.0;
    range.last = 1;
    SendMessageA(resolution, kNumEditSetRange, 1, reinterpret_cast<LPARAM>(&range));
    SendMessageA(resolution, kNumEditShowValue, 300, 0);
    range.minimum = -50.0;
    range.maximum = 50.0;
    SendMessageA(brightness, kNumEditSetRange, 1, reinterpret_cast<LPARAM>(&range));
    SendMessageA(brightness, kNumEditShowValue, WPARAM(-12), 0);
    HWND contrast = Child(w, kNumberEditClass, 108, 256, 160, 70, 24);
    SendMessageA(contrast, kNumEditSetRange, 1, reinterpret_cast<LPARAM>(&range));
    SendMessageA(contrast, kNumEditShowValue, 25, 0);
    EnableWindow(contrast, FALSE);

    Label(w, "Focused push button", 260, 8);
    HWND focused = Button(w, 1016, 260, 28, 60, 36, 405, 0, 0, kButtonPush, 0, kShapeRectangle,
                          kPictureCentred);
    // The button with focus draws its focused state for the screenshot.
    SetFocus(focused);

    // Starts hidden (no WS_VISIBLE) at 10 x 10; auto size lets it fit its text.
    balloon = CreateWindowExA(0, kBalloonClass, "", WS_CHILD, 50, 50, 10, 10, w,
                              reinterpret_cast<HMENU>(1020), instance, nullptr);
    vaBlnSetShape(balloon, 3);
    vaBlnSetTailType(balloon, 2);
    vaBlnSetAutoSize(balloon, 1);
    vaBlnSetInterval(balloon, 500);
    vaBlnSetIntervalNext(balloon, 1000);
    // The mouse rests on the first image type, so the balloon shows.
    RECT r;
    // GetWindowRect gives screen coordinates, which is what SetCursorPos takes.
    GetWindowRect(types[0], &r);
    SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);

    SetTimer(w, 1, seconds * 1000, nullptr);
    MSG msg;
    // The loop stops on quit (0) and on error (-1). IsDialogMessageA lets Tab move focus among the
    // tab-stop children.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageA(w, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    DestroyWindow(w);
    DeleteObject(font);
    return 0;
}
