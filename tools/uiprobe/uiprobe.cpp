// uiprobe: answers a script's questions about the scanning dialog from
// outside its process.
//   uiprobe wait SECONDS        waits for the dialog; prints its handle
//   uiprobe gone SECONDS        waits until no dialog is shown
//   uiprobe where ID            screen point in the middle of control ID
//   uiprobe at ID FX FY         screen point at fractions FX, FY (0..1) of control ID
//   uiprobe value ID            the value of number edit ID
//   uiprobe shown ID            whether control ID is visible (exit status 0 when it is)
//   uiprobe box SECONDS         waits for a message box; prints its text
//   uiprobe boxbutton ID        screen point in the middle of that box's button ID
//   uiprobe progress SECONDS    waits for the scanner's progress window; prints what it shows
//   uiprobe progressgone SECONDS  waits until the progress window has gone
//   uiprobe stop 0              screen point in the middle of the progress window's Stop
//   uiprobe focus 0             the id of the dialog's control with the keyboard focus
//   uiprobe enabled 0           whether the dialog takes input (exit status 0 when it does)
//   uiprobe responsive SECONDS  whether the dialog's thread answers within SECONDS (0 when no dialog)
//   uiprobe windows 0           the visible top-level windows of other processes: class and title
// Exit status 0 when the answer was found, 1 otherwise.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kScanButton = 1015;
constexpr UINT kNumEditGetValue = 1162;

struct Search {
    bool messageBox;
    HWND found;
};

BOOL CALLBACK FindWindowOfKind(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<Search*>(data);
    char name[32] = "";
    GetClassNameA(window, name, sizeof name);
    if (std::string(name) != "#32770" || !IsWindowVisible(window))
        return TRUE;
    const bool dialog = GetDlgItem(window, kScanButton) != nullptr;
    // A message box: a dialog with a static text (id 0xFFFF) and no scan button.
    const bool box = !dialog && GetDlgItem(window, 0xFFFF) != nullptr && GetDlgItem(window, IDOK) != nullptr;
    if ((search->messageBox && box) || (!search->messageBox && dialog)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// The virtual scanner's progress window, while it shows.
HWND FindProgress()
{
    HWND window = FindWindowA(nullptr, "Tovrin scanner");
    return window && IsWindowVisible(window) ? window : nullptr;
}

HWND Find(bool messageBox)
{
    Search search{messageBox, nullptr};
    EnumWindows(FindWindowOfKind, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitFor(bool messageBox, double seconds)
{
    for (DWORD waited = 0; waited <= DWORD(seconds * 1000); waited += 100) {
        if (HWND window = Find(messageBox))
            return window;
        Sleep(100);
    }
    return nullptr;
}

bool PrintPoint(HWND control, double fx, double fy)
{
    RECT rect;
    if (!control || !GetWindowRect(control, &rect))
        return false;
    std::printf("%ld %ld\n", rect.left + long((rect.right - rect.left) * fx),
                rect.top + long((rect.bottom - rect.top) * fy));
    return true;
}

// A window a program left on the screen: visible, top-level, of another
// process than this probe and Wine's desktop.
BOOL CALLBACK PrintForeignWindow(HWND window, LPARAM)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId() || !IsWindowVisible(window) || window == GetDesktopWindow())
        return TRUE;
    char name[64] = "", title[128] = "";
    GetClassNameA(window, name, sizeof name);
    GetWindowTextA(window, title, sizeof title);
    if (std::string(name) == "Shell_TrayWnd" || std::string(name) == "Progman")
        return TRUE;
    std::printf("%s \"%s\"\n", name, title);
    return TRUE;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: uiprobe wait|gone|where|at|value|box|boxbutton ARG...\n");
        return 2;
    }
    const std::string what = argv[1];
    const double number = std::atof(argv[2]);
    if (what == "wait") {
        HWND dialog = WaitFor(false, number);
        if (!dialog)
            return 1;
        std::printf("%p\n", static_cast<void*>(dialog));
        return 0;
    }
    if (what == "gone") {
        for (DWORD waited = 0; waited <= DWORD(number * 1000); waited += 100) {
            if (!Find(false))
                return 0;
            Sleep(100);
        }
        return 1;
    }
    if (what == "progress") {
        for (DWORD waited = 0; waited <= DWORD(number * 1000); waited += 50) {
            if (HWND progress = FindProgress()) {
                char doing[64] = "", percent[16] = "";
                GetDlgItemTextA(progress, 101, doing, sizeof doing);
                GetDlgItemTextA(progress, 102, percent, sizeof percent);
                std::printf("%s %s\n", doing, percent);
                return 0;
            }
            Sleep(50);
        }
        return 1;
    }
    if (what == "progressgone") {
        for (DWORD waited = 0; waited <= DWORD(number * 1000); waited += 50) {
            if (!FindProgress())
                return 0;
            Sleep(50);
        }
        return 1;
    }
    if (what == "stop") {
        HWND progress = FindProgress();
        return progress && PrintPoint(GetDlgItem(progress, IDCANCEL), 0.5, 0.5) ? 0 : 1;
    }
    if (what == "box") {
        HWND box = WaitFor(true, number);
        if (!box)
            return 1;
        char text[512] = "";
        GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
        std::printf("%s\n", text);
        return 0;
    }
    if (what == "boxbutton") {
        HWND box = Find(true);
        return box && PrintPoint(GetDlgItem(box, int(number)), 0.5, 0.5) ? 0 : 1;
    }
    if (what == "windows") {
        EnumWindows(PrintForeignWindow, 0);
        return 0;
    }
    HWND dialog = Find(false);
    if (what == "responsive") {
        DWORD_PTR answer = 0;
        return !dialog || SendMessageTimeoutA(dialog, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, DWORD(number * 1000),
                                              &answer) ? 0 : 1;
    }
    if (!dialog)
        return 1;
    if (what == "focus") {
        // The focus of another process's thread.
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        if (!GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info) || !info.hwndFocus)
            return 1;
        HWND focus = info.hwndFocus;
        // The number edit's inner edit has the focus for it.
        while (focus && GetParent(focus) && GetParent(focus) != dialog)
            focus = GetParent(focus);
        if (!focus || GetParent(focus) != dialog)
            return 1;
        std::printf("%d\n", GetDlgCtrlID(focus));
        return 0;
    }
    if (what == "enabled")
        return IsWindowEnabled(dialog) ? 0 : 1;
    HWND control = GetDlgItem(dialog, int(number));
    if (what == "where")
        return PrintPoint(control, 0.5, 0.5) ? 0 : 1;
    if (what == "at" && argc >= 5)
        return PrintPoint(control, std::atof(argv[3]), std::atof(argv[4])) ? 0 : 1;
    if (what == "shown")
        return control && IsWindowVisible(control) ? 0 : 1;
    if (what == "value" && control) {
        std::printf("%ld\n", long(SendMessageA(control, kNumEditGetValue, 0, 0)));
        return 0;
    }
    return 1;
}
