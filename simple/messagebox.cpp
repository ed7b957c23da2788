/*
 * Sends every message box through simpleMessageBoxHook when one is set, otherwise to MessageBoxA.
 */
#include "messagebox.h"

SimpleMessageBoxHook simpleMessageBoxHook;

int ShowSimpleMessageBox(HWND owner, const char* text, const char* caption, UINT flags)
{
    if (simpleMessageBoxHook)
        return simpleMessageBoxHook(owner, text, caption, flags);
    return MessageBoxA(owner, text, caption, flags);
}
