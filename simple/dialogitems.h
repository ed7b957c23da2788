// Setting the dialog's controls by id, as the command handlers do.
#pragma once

#include <windows.h>

#include "binding.h"
#include "dialogstate.h"

// The grey of the scanning dialog and the gamma dialog behind their text
// and controls: the answer to their WM_CTLCOLOR messages.
inline INT_PTR GreyBackground(HDC dc)
{
    SetBkColor(dc, kDialogGrey);
    return reinterpret_cast<INT_PTR>(GetStockObject(LTGRAY_BRUSH));
}

inline void Enable(HWND dialog, int id, bool enabled)
{
    EnableWindow(GetDlgItem(dialog, id), enabled ? TRUE : FALSE);
}

// Gives control a procedure of ours in front of its own, which is kept in
// saved. Controls of one class share one saved procedure, so a second
// control of the class does not overwrite it with ours.
inline void Subclass(HWND control, WNDPROC procedure, WNDPROC* saved)
{
    if (!control)
        return;
    const auto previous =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
    if (previous != procedure)
        *saved = previous;
}

// Whether a picture button is down, asked of the button library while it
// is bound.
inline bool IsDown(HWND dialog, int id)
{
    return bound.vaBtnGetValue && bound.vaBtnGetValue(GetDlgItem(dialog, id)) != 0;
}

// A picture button down (nonzero) or up, through the button library while
// it is bound.
inline void SetButton(HWND dialog, int id, int down)
{
    if (bound.vaBtnSetValue)
        bound.vaBtnSetValue(GetDlgItem(dialog, id), down ? 1 : 0);
}
