/*
 * Defines the dialog-wide variables that dialogstate.h declares, which start zeroed as globals,
 * and releases the resources among them that the dialog itself creates.
 */
#include "dialogstate.h"

#include "imaging.h"

ScanSettings dialogSettings;
ScannerAbility dialogAbility;
int maxResolution;
DWORD lastChangeTick;
int prescanInProgress;
int scanInProgress;
int displayPaletteSize;
HPALETTE displayPalette;
BYTE displayPaletteColours[256][4];
HMENU userLevelMenu;
char infoLabels[kInfoLabelCount][kInfoLabelSize];
HCURSOR cursorArrow;
HCURSOR cursorBusy;
HCURSOR cursorMove;
HCURSOR cursorSizeNS;
HCURSOR cursorSizeWE;
HCURSOR cursorSizeNWSE;
HCURSOR cursorSizeNESW;
HCURSOR cursorCross;
PreviewArea previewArea;
PreviewImage previewImage;

namespace {

// The handle is nulled after it is destroyed, so a later ReleaseDialogResources call, such as the
// one on EXIT after WM_DESTROY, skips it.
void DestroyOwnCursor(HCURSOR& cursor)
{
    if (cursor)
        DestroyCursor(cursor);
    cursor = nullptr;
}

} // namespace

void ReleaseDialogResources()
{
    if (previewImage.bitmap.allocated)
        L_FreeBitmap(&previewImage.bitmap);
    // The palette is deleted and then nulled; the bitmap is freed only while its allocated mark is
    // set.
    if (previewImage.palette)
        DeleteObject(previewImage.palette);
    previewImage.palette = nullptr;

    // The system's arrow and cross are shared and never destroyed.
    DestroyOwnCursor(cursorBusy);
    DestroyOwnCursor(cursorMove);
    DestroyOwnCursor(cursorSizeNS);
    DestroyOwnCursor(cursorSizeWE);
    DestroyOwnCursor(cursorSizeNWSE);
    DestroyOwnCursor(cursorSizeNESW);
    if (userLevelMenu)
        DestroyMenu(userLevelMenu);
    userLevelMenu = nullptr;
}
