// The dialog-wide state: module-wide variables that every handler of the
// scanning dialog shares. The display palette lives as long as the process;
// everything else is set afresh by each WM_INITDIALOG.
#pragma once

#include <windows.h>

#include "pradel.h"
#include "preview/geometry.h"
#include "preview/infopanel.h"
#include "records.h"

// The preview pane's geometry and switches (1/300 inch in the settings,
// dialog client pixels here).
struct PreviewArea {
    RECT previewRect;   // the preview pane
    int previewWidth;
    int previewHeight;
    RECT infoPanelRect; // the information panel
    RECT prescanRange;  // the range the next prescan covers
    RECT imageRect;     // where the last prescan lies in the pane
    RECT selection;     // the scan area frame
    int autoRangeOn;
    int autoSizeOn;
    int areaChanged;
    int autoSizeCacheValid;
    // The scan-area editor and the prescan range's drag.
    RECT rangeTopHandle;    // 10 x 10 hit squares on the range's diamonds
    RECT rangeBottomHandle;
    HitZones hitZones;      // of selection, rebuilt when an operation ends
    BYTE dragZone;          // zone at button down; kZoneNone outside all
    POINT dragLast;         // last mouse position of a move drag
    RECT cursorClip;        // cursor confinement during a drag, screen coordinates
    int selectionDragging;
    int newSelectionPending; // a plain click outside the frame, until the first move
    int rangeDragging;
    BYTE rangeHandle;       // 0 top diamond, 1 bottom diamond
    WORD autoSizeCache[4];  // x, y, cx, cy of the last Auto Size
};

extern ScanSettings dialogSettings;   // what all controls edit
extern ScannerAbility dialogAbility;
extern int maxResolution;             // upper bound of the resolution controls
extern DWORD lastChangeTick;          // 0 until the first timer tick
extern int prescanInProgress;
extern int scanInProgress;

// 0 = not yet determined; 256 or 16 = palette display with displayPalette;
// -1 = no palette handling.
extern int displayPaletteSize;
extern HPALETTE displayPalette;
extern BYTE displayPaletteColours[256][4]; // blue, green, red, 0

extern HMENU userLevelMenu; // loaded and destroyed with the dialog; never shown
// kInfoLabelCount: the nine labels of preview/infopanel.h.
constexpr int kInfoLabelSize = 25;
extern char infoLabels[kInfoLabelCount][kInfoLabelSize];

extern HCURSOR cursorArrow;
extern HCURSOR cursorBusy;
extern HCURSOR cursorMove;
extern HCURSOR cursorSizeNS;
extern HCURSOR cursorSizeWE;
extern HCURSOR cursorSizeNWSE;
extern HCURSOR cursorSizeNESW;
extern HCURSOR cursorCross;

extern PreviewArea previewArea;
extern PreviewImage previewImage;

// Timers of the dialog window.
constexpr UINT_PTR kTimerPaperFeed = 1040;   // 1500 ms while the sheet feeder is chosen
constexpr UINT_PTR kTimerPolling = 1041;     // 250 ms, 200 ms after a prescan
constexpr UINT_PTR kTimerScanLock = 1042;    // 3000 ms after SCAN
constexpr UINT kPaperFeedPeriod = 1500;
constexpr UINT kFirstPollingPeriod = 250;

// The dialog's background: light grey.
constexpr COLORREF kDialogGrey = RGB(192, 192, 192);

// Releases what the dialog owns (cursors of the module, the menu, the
// preview image and its palette); each is cleared, so a second call
// releases nothing.
void ReleaseDialogResources();
