#include "parameters.h"

#include "binding.h"
#include "dialogstate.h"
#include "simpleres.h"

// The buttons' own work comes with the scan parameters; until then a press
// changes nothing.
INT_PTR ImageTypeCommand(HWND, UINT, WPARAM, LPARAM) { return 1; }
INT_PTR PaperSizeCommand(HWND, UINT, WPARAM, LPARAM) { return 1; }
INT_PTR UnitCommand(HWND, UINT, WPARAM, LPARAM) { return 1; }
INT_PTR ToggleCommand(HWND, UINT, WPARAM, LPARAM) { return 1; }
INT_PTR ResetCommand(HWND, UINT, WPARAM, LPARAM) { return 1; }
INT_PTR CalibrationCommand(HWND, UINT, WPARAM, LPARAM) { return 1; }
INT_PTR SpeedQualityCommand(HWND, UINT, WPARAM, LPARAM) { return 1; }
INT_PTR ScanSourceCommand(HWND, UINT, WPARAM, LPARAM) { return 1; }
INT_PTR ServiceCommand(HWND, UINT, WPARAM, LPARAM) { return 1; }

namespace {

constexpr DWORD kSourceSheetFeeder = 255;
constexpr DWORD kSourceFlatbed = 256;
constexpr DWORD kSourceTransparency = 257;

} // namespace

// For now only the picture of the source the settings name; choosing
// another source comes with the scan parameters.
void EvaluateScanSource(HWND dialog)
{
    if (!bound.vaBtnSetPicture)
        return;
    PictureDescriptor picture{kPictureResource, 0, kSourceFlatbed};
    if (dialogSettings.scanMethod < 2)
        picture.resourceId = kSourceSheetFeeder;
    else if (dialogSettings.useTransparence)
        picture.resourceId = kSourceTransparency;
    bound.vaBtnSetPicture(GetDlgItem(dialog, IDC_SOURCE), &picture);
}
