// The user-level switch: asks whether to change to the expert interface,
// records the choice for the data source, which reloads its user
// interface, and closes this dialog.
#pragma once

#include <windows.h>

INT_PTR UserLevelCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// How a person reaches the switch: the USER figure is disabled and the
// USERLEVEL menu is shown nowhere else, so a right click on the figure
// opens that menu (JUNIOR and EXPERT switch; EASY is this interface).
INT_PTR ContextMenuHandler(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The texts of the question.
constexpr const char* kChangeQuestionDefault = "This UI will be changed to EXPERT version. ";
constexpr const char* kChangeCaptionDefault = "Change UI";
