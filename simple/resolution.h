// Resolution, brightness and contrast: sliders and number edits.
#pragma once

#include <windows.h>

// The number edit's messages and range record.
#include "pics32.h"
// The slider's mapping and stepping, as values.
#include "preview/resolutionslider.h"

// Sets a number edit's range (minimum and maximum as doubles).
void SetNumEditRange(HWND edit, double minimum, double maximum);

// DIFFUSION only up to the optical resolution; a chosen diffusion then
// shows as HALFTONE on the buttons (the settings keep diffusion).
void ApplyDiffusionRule(HWND dialog);

// A focused slider shows a dotted frame around it: AttachSliderFocus at
// dialog set-up, DrawSliderFocus from the dialog's paint.
void AttachSliderFocus(HWND dialog);
void DrawSliderFocus(HWND dialog, HDC dc);

INT_PTR NumberEditCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR SliderHandler(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR SetCursorHandler(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
