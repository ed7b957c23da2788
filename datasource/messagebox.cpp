#include "messagebox.h"

#include <vector>

MessageBoxHook messageBoxHook;

namespace {

BOOL CALLBACK DisableOne(HWND window, LPARAM list)
{
    if (IsWindowVisible(window) && IsWindowEnabled(window)) {
        EnableWindow(window, FALSE);
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    }
    return TRUE;
}

// Most of the boxes have no owner, or the application's window as owner,
// while the scanning dialog is open: without this, a key meant for the box
// could reach the dialog and start what the box is about a second time.
// Every window of the thread is disabled while a box is up, as a task-modal
// box does, and given back enabled, with the focus, afterwards.
struct ThreadWindowsDisabled {
    ThreadWindowsDisabled() : focus(GetFocus())
    {
        EnumThreadWindows(GetCurrentThreadId(), DisableOne, reinterpret_cast<LPARAM>(&windows));
    }
    ~ThreadWindowsDisabled()
    {
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
            if (IsWindow(*it))
                EnableWindow(*it, TRUE);
        }
        if (focus && IsWindow(focus) && IsWindowEnabled(focus))
            SetFocus(focus);
    }
    ThreadWindowsDisabled(const ThreadWindowsDisabled&) = delete;
    ThreadWindowsDisabled& operator=(const ThreadWindowsDisabled&) = delete;

    HWND focus;
    std::vector<HWND> windows;
};

} // namespace

int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT flags)
{
    ThreadWindowsDisabled modal;
    if (messageBoxHook)
        return messageBoxHook(owner, text, caption, flags);
    return MessageBoxA(owner, text, caption, flags);
}
