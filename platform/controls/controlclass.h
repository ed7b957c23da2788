// What the controls' window classes share: a global class whose windows keep
// a pointer to their state in their one extra slot, and the way back from a
// window handle to that state.
#pragma once

#include <windows.h>

// Registers the class; its atom, or 0 when registration failed.
inline ATOM RegisterControlClass(HINSTANCE library, const char* name, UINT style, WNDPROC proc, LPCSTR cursor,
                                 HBRUSH background = nullptr)
{
    WNDCLASSA wc{};
    wc.style = CS_GLOBALCLASS | style;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = sizeof(void*);
    wc.hInstance = library;
    wc.hCursor = LoadCursorA(nullptr, cursor);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    return RegisterClassA(&wc);
}

// Unregisters the class when it is registered and forgets its atom.
inline void UnregisterControlClass(HINSTANCE library, const char* name, ATOM& atom)
{
    if (atom)
        UnregisterClassA(name, library);
    atom = 0;
}

// The state of `window` when it is a window of class `atom` made in this
// process; null for anything else (a stale handle, another class, or a
// window of another process, whose slot means nothing here).
template <typename State>
State* ControlState(HWND window, ATOM atom)
{
    if (!atom || !window || !IsWindow(window) || GetClassLongPtrA(window, GCW_ATOM) != atom)
        return nullptr;
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId())
        return nullptr;
    return reinterpret_cast<State*>(GetWindowLongPtrA(window, 0));
}
