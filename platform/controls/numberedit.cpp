// The number edit PICSNumEdit32: a frame window hosting an EDIT that takes
// only a whole number. Hosting (instead of being the EDIT) lets it tell the
// parent about typing only, not about values it was told to show.
#include <string>

#include "controlclass.h"
#include "numberedit.h"
#include "numbertext.h"
#include "pics32.h"

namespace {

constexpr IntRange kFullRange{-999999999, 999999999};

struct NumberEditState {
    HWND edit = nullptr;
    WNDPROC editProc = nullptr;
    IntRange range = kFullRange;
    int value = 0;              // the last number the text held, pulled into the range
    bool showing = false;       // the text is being set by the control itself
};

ATOM editClass = 0;

NumberEditState* StateOf(HWND window)
{
    return ControlState<NumberEditState>(window, editClass);
}

std::string TextOf(HWND edit)
{
    char text[64] = "";
    GetWindowTextA(edit, text, sizeof text);
    return text;
}

void NotifyParent(HWND host, WORD code)
{
    if (HWND parent = GetParent(host))
        SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(host), code),
                     reinterpret_cast<LPARAM>(host));
}

// Shows v (already in range) without telling the parent.
void ShowValue(NumberEditState& s, int v)
{
    s.value = v;
    const std::string text = std::to_string(v);
    if (!s.edit || TextOf(s.edit) == text)
        return;  // unchanged: no repaint, no flicker
    s.showing = true;
    SetWindowTextA(s.edit, text.c_str());
    s.showing = false;
}

// Leaving the edit: whatever it holds becomes a number in the range.
void Commit(HWND host, NumberEditState& s)
{
    const std::string before = TextOf(s.edit);
    ShowValue(s, s.value);
    if (TextOf(s.edit) != before)
        NotifyParent(host, EN_CHANGE);
}

// The edit may hold a number on the way to being typed; take it when it is one.
void TakeText(NumberEditState& s)
{
    if (const auto typed = ParseWholeNumber(TextOf(s.edit)))
        s.value = ClampToRange(*typed, s.range);
}

bool WouldAccept(const NumberEditState& s, std::string_view insert)
{
    DWORD start = 0, end = 0;
    CallWindowProcA(s.editProc, s.edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                    reinterpret_cast<LPARAM>(&end));
    const std::string after = ReplaceSelection(TextOf(s.edit), start, end, insert);
    return IsNumberBeingTyped(after, s.range.minimum < 0);
}

std::string ClipboardText(HWND owner)
{
    std::string text;
    if (!IsClipboardFormatAvailable(CF_TEXT) || !OpenClipboard(owner))
        return text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const char* chars = static_cast<const char*>(GlobalLock(data))) {
            text.assign(chars, strnlen(chars, GlobalSize(data)));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

// The hosted EDIT: keys and pasted text that would make no number are refused.
LRESULT CALLBACK FilterProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND host = GetParent(edit);
    NumberEditState* s = StateOf(host);
    if (!s || !s->editProc)
        return DefWindowProcA(edit, message, wParam, lParam);
    const WNDPROC editProc = s->editProc;
    switch (message) {
    case WM_CHAR:
        // Control characters (Backspace, Ctrl+C, Ctrl+V ...) keep their meaning.
        if (wParam >= 0x20) {
            const char typed = char(wParam);
            if (!WouldAccept(*s, std::string_view(&typed, 1))) {
                MessageBeep(MB_OK);
                return 0;
            }
        }
        break;
    case WM_PASTE: {
        const auto number = PastedNumberText(ClipboardText(edit));
        if (number && WouldAccept(*s, *number))
            CallWindowProcA(editProc, edit, EM_REPLACESEL, TRUE,
                            reinterpret_cast<LPARAM>(number->c_str()));
        else
            MessageBeep(MB_OK);
        return 0;
    }
    case WM_KEYDOWN:
        // Up and Down step the value, as if typed.
        if (wParam == VK_UP || wParam == VK_DOWN) {
            const long long next = (long long)s->value + (wParam == VK_UP ? 1 : -1);
            SetWindowTextA(edit, std::to_string(ClampToRange(next, s->range)).c_str());
            CallWindowProcA(editProc, edit, EM_SETSEL, 0, -1);
            return 0;
        }
        break;
    case WM_NCDESTROY:
        SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editProc));
        s->editProc = nullptr;
        break;
    default:
        break;
    }
    return CallWindowProcA(editProc, edit, message, wParam, lParam);
}

// The EDIT one line high in the middle of the frame, so the number sits on
// its middle as in Windows' own edits, not at its top.
void PlaceEdit(HWND host, HWND edit)
{
    RECT client;
    GetClientRect(host, &client);
    HDC dc = GetDC(edit);
    TEXTMETRICA metrics{};
    if (dc) {
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(edit, WM_GETFONT, 0, 0)));
        GetTextMetricsA(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(edit, dc);
    }
    RECT frame{};
    AdjustWindowRectEx(&frame, GetWindowLongA(edit, GWL_STYLE), FALSE, GetWindowLongA(edit, GWL_EXSTYLE));
    const LONG line = metrics.tmHeight + 2 + (frame.bottom - frame.top);
    const LONG height = line > 0 && line < client.bottom ? line : client.bottom;
    MoveWindow(edit, 0, (client.bottom - height) / 2, client.right, height, TRUE);
}

bool CreateEdit(HWND host, NumberEditState& s)
{
    RECT client;
    GetClientRect(host, &client);
    const LONG hostStyle = GetWindowLongA(host, GWL_STYLE);
    DWORD style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | ES_RIGHT;
    if (hostStyle & WS_TABSTOP)
        style |= WS_TABSTOP;
    if (hostStyle & WS_DISABLED)
        style |= WS_DISABLED;
    // The EDIT carries the frame's id: the dialog sees it under the mouse
    // (WM_SETCURSOR) and must recognise the control.
    // A sunken edge unless the frame was given a border of its own.
    const DWORD exStyle = (hostStyle & WS_BORDER) ? 0 : WS_EX_CLIENTEDGE;
    s.edit = CreateWindowExA(exStyle, "EDIT", "", style, 0, 0, client.right, client.bottom, host,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(GetDlgCtrlID(host))),
                             reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(host, GWLP_HINSTANCE)),
                             nullptr);
    if (!s.edit)
        return false;
    SendMessageA(s.edit, EM_LIMITTEXT, kMaxNumberDigits + 1, 0);
    s.editProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(s.edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FilterProc)));
    ShowValue(s, ClampToRange(0, s.range));
    return true;
}

LRESULT CALLBACK NumberEditProc(HWND host, UINT message, WPARAM wParam, LPARAM lParam)
{
    NumberEditState* s = message == WM_NCCREATE ? nullptr : StateOf(host);
    switch (message) {
    case WM_NCCREATE:
        SetWindowLongPtrA(host, 0, reinterpret_cast<LONG_PTR>(new NumberEditState));
        break;
    case WM_CREATE:
        if (!s || !CreateEdit(host, *s))
            return -1;
        // The hosted EDIT is the tab stop (it took the frame's above); the
        // frame is a container for the dialog manager.
        SetWindowLongA(host, GWL_STYLE, GetWindowLongA(host, GWL_STYLE) & ~WS_TABSTOP);
        SetWindowLongA(host, GWL_EXSTYLE, GetWindowLongA(host, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
        return 0;
    case WM_NCDESTROY:
        delete s;
        SetWindowLongPtrA(host, 0, 0);
        break;
    case WM_SIZE:
        if (s && s->edit)
            PlaceEdit(host, s->edit);
        return 0;
    case WM_ERASEBKGND: {
        // Above and below the EDIT, which holds one line in the middle.
        RECT client;
        GetClientRect(host, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client,
                 GetSysColorBrush(IsWindowEnabled(host) ? COLOR_WINDOW : COLOR_BTNFACE));
        return 1;
    }

    case WM_SETFOCUS:
        if (s && s->edit)
            SetFocus(s->edit);
        return 0;
    case WM_ENABLE:
        if (s && s->edit)
            EnableWindow(s->edit, BOOL(wParam));
        InvalidateRect(host, nullptr, TRUE);
        return 0;
    case WM_SETFONT:
        if (!s || !s->edit)
            return 0;
        SendMessageA(s->edit, message, wParam, lParam);
        PlaceEdit(host, s->edit);
        return 0;
    case WM_GETFONT:
        return s && s->edit ? SendMessageA(s->edit, message, wParam, lParam) : 0;
    case WM_SETTEXT:
        // Text set from outside (SetDlgItemInt) is shown, not reported.
        if (s && s->edit) {
            s->showing = true;
            const LRESULT result = SendMessageA(s->edit, WM_SETTEXT, wParam, lParam);
            s->showing = false;
            TakeText(*s);
            return result;
        }
        return FALSE;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
        return s && s->edit ? SendMessageA(s->edit, message, wParam, lParam) : 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        // The dialog colours the EDIT as if it were its own control.
        if (HWND parent = GetParent(host))
            return SendMessageA(parent, message, wParam, lParam);
        break;
    case WM_COMMAND:
        if (s && reinterpret_cast<HWND>(lParam) == s->edit && s->edit) {
            switch (HIWORD(wParam)) {
            case EN_CHANGE:
                TakeText(*s);
                if (!s->showing)
                    NotifyParent(host, EN_CHANGE);
                break;
            case EN_KILLFOCUS:
                Commit(host, *s);
                NotifyParent(host, EN_KILLFOCUS);
                break;
            case EN_SETFOCUS:
                NotifyParent(host, EN_SETFOCUS);
                break;
            default:
                break;
            }
            return 0;
        }
        break;
    case kNumEditSetRange: {
        const auto* record = reinterpret_cast<const NumEditRange*>(lParam);
        const auto range = record ? RangeFromBounds(record->minimum, record->maximum) : std::nullopt;
        if (!s || !range)
            return 0;
        s->range = *range;
        // While someone types, the text waits for the focus to leave.
        if (GetFocus() == s->edit)
            s->value = ClampToRange(s->value, s->range);
        else
            ShowValue(*s, ClampToRange(s->value, s->range));
        return 1;
    }
    case kNumEditGetValue:
        return s ? s->value : 0;
    case kNumEditShowValue: {
        if (!s)
            return 0;
        // The value the edit holds already, while someone types (the dialog
        // shows it again at every mouse move): the typed text stays until
        // the focus leaves.
        const int v = ClampToRange(int(wParam), s->range);
        if (GetFocus() == s->edit && v == s->value)
            return 1;
        ShowValue(*s, v);
        return 1;
    }
    default:
        break;
    }
    return DefWindowProcA(host, message, wParam, lParam);
}

} // namespace

bool RegisterNumberEditClass(HINSTANCE library)
{
    editClass = RegisterControlClass(library, kNumberEditClass, 0, NumberEditProc, MAKEINTRESOURCEA(32513), // IDC_IBEAM
                                     reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    return editClass != 0;
}

void UnregisterNumberEditClass(HINSTANCE library)
{
    UnregisterControlClass(library, kNumberEditClass, editClass);
}
