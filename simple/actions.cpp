#include "actions.h"

#include "binding.h"
#include "dialogstate.h"

// Prescanning and scanning are not built yet: the buttons do nothing.
INT_PTR PrescanCommand(HWND, UINT, WPARAM, LPARAM)
{
    return 1;
}

INT_PTR ScanCommand(HWND, UINT, WPARAM, LPARAM)
{
    return 1;
}

INT_PTR ExitCommand(HWND dialog, UINT, WPARAM, LPARAM)
{
    TearDownDialog(dialog);
    if (bound.NotifyCloseDSReq)
        bound.NotifyCloseDSReq();
    return 1;
}

// Paper polling, number-edit polling and the deferred preview refresh come
// with the controls they serve.
INT_PTR TimerHandler(HWND, UINT, WPARAM, LPARAM)
{
    return 1;
}

void TearDownDialog(HWND dialog)
{
    if (prescanInProgress)
        return;
    if (dialogSettings.scanMethod < 2)
        KillTimer(dialog, kTimerPaperFeed);
    KillTimer(dialog, kTimerPolling);
    DestroyWindow(dialog);
    if (dialogWindow == dialog)
        dialogWindow = nullptr;
    // WM_DESTROY released what the dialog owned; this finds nothing left
    // unless the window was gone already.
    ReleaseDialogResources();
}
