// The balloon tip vaBln10: a hidden child of a dialog that watches the mouse
// over the dialog's controls. The controls, not the balloon, receive the
// mouse messages, so it polls the cursor on a timer. When the mouse has
// rested on a control long enough it asks the dialog for the text
// (kBalloonTextRequest) and shows it beside the control.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "btn32d10.h"
#include "buttonlibrary.h"
#include "controlclass.h"
#include "controllayout.h"
#include "gdiguard.h"
#include "offscreen.h"

namespace {

constexpr UINT_PTR kPollTimer = 1;
constexpr UINT kPollMilliseconds = 50;
constexpr int kMaxTextWidth = 240;   // longer texts wrap
constexpr int kPaddingX = 6;
constexpr int kPaddingY = 4;
constexpr int kCornerSize = 10;
constexpr std::size_t kMaxText = 1024;

struct BalloonState {
    std::string text;
    int shape = 3;
    int tail = 2;
    bool autoSize = true;
    SIZE fixedSize{};          // the body without auto size: the window's created size
    DWORD interval = 500;      // rest on a first control
    DWORD intervalNext = 1000; // rest on a further control after a balloon was shown
    HWND hot = nullptr;        // the control under the mouse
    DWORD since = 0;           // when the mouse came onto it
    bool asked = false;        // the text of hot was asked for (or a click dismissed it)
    bool shown = false;
    bool chained = false;      // a balloon was shown since the mouse came onto the controls
    BalloonLayout layout{};
};

ATOM balloonClass = 0;

BalloonState* StateOf(HWND window)
{
    return ControlState<BalloonState>(window, balloonClass);
}

bool HasTail(const BalloonState& s)
{
    return s.tail != 0;
}

HFONT FontOf(HWND balloon)
{
    HWND parent = GetParent(balloon);
    HFONT font = parent ? reinterpret_cast<HFONT>(SendMessageA(parent, WM_GETFONT, 0, 0)) : nullptr;
    return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// The balloon's outline in its own coordinates: the body, rounded unless
// shape 0, joined with the tail.
HRGN OutlineRegion(const BalloonState& s)
{
    const RECT& b = s.layout.body;
    HRGN body = s.shape == 0 ? CreateRectRgn(b.left, b.top, b.right, b.bottom)
                             : CreateRoundRectRgn(b.left, b.top, b.right + 1, b.bottom + 1,
                                                  kCornerSize, kCornerSize);
    if (body && HasTail(s)) {
        GdiObject<HRGN> tail(CreatePolygonRgn(s.layout.tail.data(), 3, WINDING));
        if (tail)
            CombineRgn(body, body, tail.get(), RGN_OR);
    }
    return body;
}

// The smallest visible child of parent with a control id under the mouse,
// when the mouse is over parent and parent is not covered there. Group
// frames hold the controls inside them: the smallest is the one meant. A
// disabled parent has a modal window over it, which is where the user is.
HWND ControlUnderMouse(HWND parent, HWND balloon, POINT screen)
{
    if (!parent || !IsWindowVisible(parent) || !IsWindowEnabled(parent))
        return nullptr;
    HWND top = WindowFromPoint(screen);
    if (!top || (top != parent && !IsChild(parent, top)))
        return nullptr;
    POINT point = screen;
    ScreenToClient(parent, &point);
    HWND best = nullptr;
    long long bestArea = LLONG_MAX;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(child);
        if (child == balloon || !IsWindowVisible(child) || id == 0 || id == -1 || id == 0xFFFF)
            continue;
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
        if (!PtInRect(&r, point))
            continue;
        const long long area = (long long)(r.right - r.left) * (r.bottom - r.top);
        if (area < bestArea) {
            best = child;
            bestArea = area;
        }
    }
    return best;
}

void Hide(HWND balloon, BalloonState& s)
{
    if (s.shown) {
        s.shown = false;
        ShowWindow(balloon, SW_HIDE);
    }
}

// Places the balloon beside control, sized to its text, and shows it.
void Show(HWND balloon, BalloonState& s, HWND control)
{
    HWND parent = GetParent(balloon);
    if (!parent || !control || s.text.empty()) {
        Hide(balloon, s);
        return;
    }
    SIZE body = s.fixedSize;
    if (s.autoSize || body.cx <= 0 || body.cy <= 0) {
        HDC dc = GetDC(balloon);
        if (!dc)
            return;
        RECT text{0, 0, kMaxTextWidth, 0};
        {
            SelectGuard font(dc, FontOf(balloon));
            DrawTextA(dc, s.text.c_str(), int(s.text.size()), &text,
                      DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
        }
        ReleaseDC(balloon, dc);
        body = SIZE{text.right - text.left + 2 * kPaddingX, text.bottom - text.top + 2 * kPaddingY};
    }
    RECT controlRect, area;
    GetWindowRect(control, &controlRect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&controlRect), 2);
    GetClientRect(parent, &area);
    s.layout = PlaceBalloon(controlRect, body, area, HasTail(s));
    const RECT& w = s.layout.window;
    SetWindowRgn(balloon, OutlineRegion(s), FALSE);  // the window owns the region now
    SetWindowPos(balloon, HWND_TOP, w.left, w.top, w.right - w.left, w.bottom - w.top,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(balloon, nullptr, FALSE);
    s.shown = true;
    s.chained = true;
}

// Asks the parent for the text of control and shows it.
void Ask(HWND balloon, BalloonState& s, HWND control, POINT screen)
{
    HWND parent = GetParent(balloon);
    if (!parent)
        return;
    POINT point = screen;
    ScreenToClient(parent, &point);
    BalloonRequest request{};
    request.size = sizeof request;
    request.balloonId = GetDlgCtrlID(balloon);
    request.control = HandleTo32(control);
    request.controlId = GetDlgCtrlID(control);
    request.x = point.x;
    request.y = point.y;
    // No answer means no balloon, not the last control's text.
    s.text.clear();
    SendMessageA(parent, kBalloonTextRequest, reinterpret_cast<WPARAM>(balloon),
                 reinterpret_cast<LPARAM>(&request));
    // The parent may have destroyed either window meanwhile.
    if (StateOf(balloon) != &s || !IsWindow(control) || s.hot != control)
        return;
    Show(balloon, s, control);
}

void Poll(HWND balloon, BalloonState& s)
{
    POINT screen;
    if (!GetCursorPos(&screen))
        return;
    HWND control = ControlUnderMouse(GetParent(balloon), balloon, screen);
    const DWORD now = GetTickCount();
    if (control != s.hot) {
        Hide(balloon, s);
        s.hot = control;
        s.since = now;
        s.asked = false;
        if (!control)
            s.chained = false;
        return;
    }
    if (!control)
        return;
    if (GetAsyncKeyState(VK_LBUTTON) < 0 || GetAsyncKeyState(VK_RBUTTON) < 0) {
        // A click dismisses the balloon until the mouse moves to another control.
        Hide(balloon, s);
        s.asked = true;
        return;
    }
    const DWORD wait = s.chained ? s.intervalNext : s.interval;
    if (!s.asked && now - s.since >= wait) {
        s.asked = true;
        Ask(balloon, s, control, screen);
    }
}

void Paint(HWND balloon, HDC target)
{
    BalloonState* s = StateOf(balloon);
    if (!s)
        return;
    PaintOffScreen(balloon, target, [&](HDC dc, const RECT& client) {
        FillRect(dc, &client, GetSysColorBrush(COLOR_INFOBK));
        GdiObject<HRGN> outline(OutlineRegion(*s));
        if (outline)
            FrameRgn(dc, outline.get(), GetSysColorBrush(COLOR_INFOTEXT), 1, 1);
        RECT text = s->layout.body;
        InflateRect(&text, -kPaddingX, -kPaddingY);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
        SelectGuard font(dc, FontOf(balloon));
        DrawTextA(dc, s->text.c_str(), int(s->text.size()), &text,
                  DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    });
}

LRESULT CALLBACK BalloonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    BalloonState* s = message == WM_NCCREATE ? nullptr : StateOf(window);
    switch (message) {
    case WM_NCCREATE: {
        auto* state = new BalloonState;
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        state->fixedSize = SIZE{create->cx, create->cy};
        SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(state));
        break;
    }
    case WM_CREATE:
        SetTimer(window, kPollTimer, kPollMilliseconds, nullptr);
        return 0;
    case WM_DESTROY:
        KillTimer(window, kPollTimer);
        return 0;
    case WM_NCDESTROY:
        delete s;
        SetWindowLongPtrA(window, 0, 0);
        break;
    case WM_TIMER:
        if (s && wParam == kPollTimer)
            Poll(window, *s);
        return 0;
    case WM_NCHITTEST:
        return HTTRANSPARENT;  // the mouse belongs to the control underneath
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        if (dc)
            Paint(window, dc);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        Paint(window, reinterpret_cast<HDC>(wParam));
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

template <typename Change>
BOOL Update(HWND window, Change change)
{
    BalloonState* s = StateOf(window);
    if (!s)
        return FALSE;
    change(*s);
    return TRUE;
}

DWORD Milliseconds(int value)
{
    return DWORD(std::clamp(value, 0, 60 * 60 * 1000));
}

} // namespace

bool RegisterBalloonClass(HINSTANCE library)
{
    balloonClass = RegisterControlClass(library, kBalloonClass, CS_HREDRAW | CS_VREDRAW, BalloonProc,
                                        MAKEINTRESOURCEA(32512)); // IDC_ARROW
    return balloonClass != 0;
}

void UnregisterBalloonClass(HINSTANCE library)
{
    UnregisterControlClass(library, kBalloonClass, balloonClass);
}

extern "C" {

BOOL WINAPI vaBlnSetShape(HWND balloon, int shape)
{
    return Update(balloon, [&](BalloonState& s) { s.shape = shape; });
}

BOOL WINAPI vaBlnSetTailType(HWND balloon, int tail)
{
    return Update(balloon, [&](BalloonState& s) { s.tail = tail; });
}

BOOL WINAPI vaBlnSetText(HWND balloon, const char* text)
{
    BalloonState* s = StateOf(balloon);
    if (!s)
        return FALSE;
    s->text = text ? std::string(text, strnlen(text, kMaxText)) : std::string();
    // A new text while shown: the balloon follows it.
    if (s->shown)
        Show(balloon, *s, s->hot);
    return TRUE;
}

BOOL WINAPI vaBlnSetAutoSize(HWND balloon, BOOL autoSize)
{
    return Update(balloon, [&](BalloonState& s) { s.autoSize = autoSize != FALSE; });
}

BOOL WINAPI vaBlnSetInterval(HWND balloon, int milliseconds)
{
    return Update(balloon, [&](BalloonState& s) { s.interval = Milliseconds(milliseconds); });
}

BOOL WINAPI vaBlnSetIntervalNext(HWND balloon, int milliseconds)
{
    return Update(balloon, [&](BalloonState& s) { s.intervalNext = Milliseconds(milliseconds); });
}

} // extern "C"
