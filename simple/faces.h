// The faces of the picture buttons, the owner-drawn buttons and the balloon
// tip with its texts.
#pragma once

#include <windows.h>

// Applies the face table to the picture buttons.
void ApplyButtonFaces(HWND dialog);
// After the first faces at dialog start: RESET's rounded corners and the
// balloon-tip window (a child of the dialog).
void CreateBalloon(HWND dialog);

INT_PTR DrawItemHandler(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR BalloonTextHandler(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
