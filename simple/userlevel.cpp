#include "userlevel.h"

#include <string>

#include "actions.h"
#include "binding.h"
#include "dialogstate.h"
#include "messagebox.h"
#include "profile.h"
#include "simpleres.h"

INT_PTR UserLevelCommand(HWND dialog, UINT, WPARAM, LPARAM)
{
    const std::string texts = WindowsPath(kTextsFileName);
    const std::string question = ReadText(texts, languageName, "CHANGEUI1", kChangeQuestionDefault, 128);
    const std::string caption = ReadText(texts, languageName, "CHANGEUI2", kChangeCaptionDefault, 32);
    if (ShowSimpleMessageBox(dialog, question.c_str(), caption.c_str(), MB_OKCANCEL) != IDOK)
        return 1;
    WriteText(SettingsFilePath(), kSectionScanner, "UI version", "1");
    // The data source's host watches this one-shot key and reloads its
    // user interface by "UI version".
    WriteProfileStringA(kSectionScanner, "UI change", "1");
    TearDownDialog(dialog);
    return 1;
}

INT_PTR ContextMenuHandler(HWND dialog, UINT, WPARAM, LPARAM lParam)
{
    if (!userLevelMenu)
        return FALSE;
    POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    if (lParam == -1) // from the keyboard: beside the figure
        point = POINT{0, 0};
    RECT figure{};
    HWND user = GetDlgItem(dialog, IDC_USER);
    if (!user)
        return FALSE;
    GetWindowRect(user, &figure);
    if (lParam == -1)
        point = POINT{figure.left, figure.bottom};
    else if (!PtInRect(&figure, point))
        return FALSE;
    HMENU popup = GetSubMenu(userLevelMenu, 0);
    if (!popup)
        return FALSE;
    // The choice arrives as WM_COMMAND through the command table.
    TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, point.x, point.y, 0, dialog, nullptr);
    return TRUE;
}
