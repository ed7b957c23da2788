#include "progress.h"

#include <cstdio>

#include "pace.h"
#include "progressres.h"

namespace {

// How long the end of a work waits for a held Esc key to come up, taking its
// repeats out of the queue, before it gives the queue back.
constexpr DWORD kEscapeReleaseWaitMs = 5000;
// The longest sleep between two looks at the queue while the pace holds.
constexpr DWORD kLookIntervalMs = 40;
// Paint messages dispatched in one look, so that a window that never stops
// asking cannot hold the work.
constexpr int kPaintsPerLook = 64;

// This library's module: the progress window's template is among its
// resources (each library of the scanner links progress.rc).
HMODULE ThisModule()
{
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&ThisModule), &module);
    return module;
}

bool IsEscapeKey(const MSG& msg)
{
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        return msg.wParam == VK_ESCAPE;
    case WM_CHAR:
        return msg.wParam == 0x1B;
    default:
        return false;
    }
}

bool IsKeyUp(const MSG& msg)
{
    return msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP;
}

// The work in progress on this thread, for the message hook. The scanner is
// used by one thread at a time.
ScannerWork* hookedWork;

} // namespace

ScannerWork::ScannerWork(HWND owner, WorkKind kind, uint32_t lines, double secondsPerLine)
    : owner_(owner), kind_(kind), lines_(lines), secondsPerLine_(secondsPerLine)
{
    QueryPerformanceCounter(&start_);
    if (!hookedWork) {
        hook_ = SetWindowsHookExA(WH_GETMESSAGE, MessageHook, nullptr, GetCurrentThreadId());
        if (hook_)
            hookedWork = this;
    }
}

ScannerWork::~ScannerWork()
{
    if (hook_) {
        UnhookWindowsHookEx(hook_);
        hookedWork = nullptr;
    }
    looking_ = true;
    TakeKeys();
    if (stoppedByEscape_)
        WaitForEscapeRelease();
    // As a modal dialog ends: the owner first, so that it is activated again.
    if (ownerDisabled_)
        EnableWindow(owner_, TRUE);
    if (window_)
        DestroyWindow(window_);
    for (const MSG& msg : keptKeys_) {
        if (msg.hwnd && !IsWindow(msg.hwnd))
            continue;
        if (msg.hwnd)
            PostMessageA(msg.hwnd, msg.message, msg.wParam, msg.lParam);
        else
            PostThreadMessageA(GetCurrentThreadId(), msg.message, msg.wParam, msg.lParam);
    }
}

double ScannerWork::Elapsed() const
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(now.QuadPart - start_.QuadPart) / static_cast<double>(frequency.QuadPart);
}

bool ScannerWork::Advance(uint32_t done)
{
    const double due = DueSeconds(secondsPerLine_, done);
    looking_ = true;
    struct LookingEnds {
        bool& looking;
        ~LookingEnds() { looking = false; }
    } lookingEnds{looking_};
    for (;;) {
        TakeKeys();
        if (window_)
            Pump();
        if (stopped_)
            return false;
        const double elapsed = Elapsed();
        const double left = due - elapsed;
        if (left <= 0)
            break;
        if (!window_ && elapsed >= kProgressShowsAfterSeconds)
            Show();
        // The lines the scanner has passed by now, at its pace.
        ShowProgress(static_cast<uint32_t>(elapsed / secondsPerLine_));
        const DWORD wait = left * 1000 < kLookIntervalMs ? static_cast<DWORD>(left * 1000) + 1 : kLookIntervalMs;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT);
    }
    ShowProgress(done);
    return true;
}

// Every key message of the thread: Esc stops the work; those for the
// progress window are its own; the others wait for the end of the work.
void ScannerWork::TakeKeys()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
        if (IsEscapeKey(msg)) {
            if (!IsKeyUp(msg)) {
                stopped_ = true;
                stoppedByEscape_ = true;
            }
            continue;
        }
        if (window_ && (msg.hwnd == window_ || IsChild(window_, msg.hwnd))) {
            if (!IsDialogMessageA(window_, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            continue;
        }
        keptKeys_.push_back(msg);
    }
}

// The window's own messages, and paint for every window of the thread.
void ScannerWork::Pump()
{
    MSG msg;
    while (window_ && PeekMessageA(&msg, window_, 0, 0, PM_REMOVE)) {
        if (!IsDialogMessageA(window_, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    for (int i = 0; i < kPaintsPerLook && PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++i)
        DispatchMessageA(&msg);
}

void ScannerWork::Show()
{
    window_ = CreateDialogParamA(ThisModule(), MAKEINTRESOURCEA(IDD_SCANNER_PROGRESS), owner_, WindowProcedure,
                                 reinterpret_cast<LPARAM>(this));
    if (!window_)
        return;
    SetDlgItemTextA(window_, IDC_PROGRESS_WHAT, kind_ == WorkKind::Prescan ? "Prescanning..." : "Scanning...");
    if (owner_ && IsWindowEnabled(owner_)) {
        EnableWindow(owner_, FALSE);
        ownerDisabled_ = true;
    }
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    SetFocus(GetDlgItem(window_, IDCANCEL));
    UpdateWindow(window_);
}

void ScannerWork::ShowProgress(uint32_t done)
{
    if (!window_ || lines_ == 0)
        return;
    const int percent = static_cast<int>(static_cast<uint64_t>(done < lines_ ? done : lines_) * 100 / lines_);
    // The bar only moves forward (a block may finish behind the pace).
    if (percent < percentShown_)
        return;
    if (percent == percentShown_)
        return;
    percentShown_ = percent;
    char text[16];
    std::snprintf(text, sizeof text, "%d %%", percent);
    SetDlgItemTextA(window_, IDC_PROGRESS_PERCENT, text);
    InvalidateRect(GetDlgItem(window_, IDC_PROGRESS_BAR), nullptr, FALSE);
    UpdateWindow(window_);
}

void ScannerWork::WaitForEscapeRelease()
{
    const DWORD start = GetTickCount();
    while ((GetAsyncKeyState(VK_ESCAPE) & 0x8000) && GetTickCount() - start < kEscapeReleaseWaitMs) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kLookIntervalMs, QS_ALLINPUT);
        TakeKeys();
    }
}

// Between the calls of a work the caller's loop retrieves the messages: an
// Esc among them is taken (it becomes WM_NULL) and stops the work.
LRESULT CALLBACK ScannerWork::MessageHook(int code, WPARAM wParam, LPARAM lParam)
{
    ScannerWork* work = hookedWork;
    if (code == HC_ACTION && wParam == PM_REMOVE && work && !work->looking_) {
        MSG* msg = reinterpret_cast<MSG*>(lParam);
        if (IsEscapeKey(*msg)) {
            if (!IsKeyUp(*msg)) {
                work->stopped_ = true;
                work->stoppedByEscape_ = true;
            }
            msg->message = WM_NULL;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

INT_PTR CALLBACK ScannerWork::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* work = reinterpret_cast<ScannerWork*>(GetWindowLongPtrA(window, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(window, DWLP_USER, lParam);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL && work)
            work->stopped_ = true;
        return TRUE;
    case WM_CLOSE:
        if (work)
            work->stopped_ = true;
        return TRUE;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item->CtlID != IDC_PROGRESS_BAR || !work)
            return FALSE;
        RECT frame = item->rcItem;
        DrawEdge(item->hDC, &frame, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        const int percent = work->percentShown_ < 0 ? 0 : work->percentShown_;
        RECT filled = frame;
        filled.right = frame.left + (frame.right - frame.left) * percent / 100;
        RECT rest = frame;
        rest.left = filled.right;
        FillRect(item->hDC, &filled, GetSysColorBrush(COLOR_HIGHLIGHT));
        FillRect(item->hDC, &rest, GetSysColorBrush(COLOR_WINDOW));
        return TRUE;
    }
    default:
        return FALSE;
    }
}
