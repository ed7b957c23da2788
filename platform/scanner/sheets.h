// The sheets in the feeder. The device library keeps the count: [Bed]
// "Sheets" is read once when it is loaded and counted down in memory. The
// transfer library reaches the count through internal exports of the device
// library, found by module name, and tells it when an image found the
// feeder empty: the scanner's status then says so (kStatusNoPaper) until an
// image goes through, as a scanner's status register does.
#pragma once

constexpr const char* kDeviceLibraryName = "morlin.dll";
constexpr const char* kSheetsLeftExport = "VirtualSheetsLeft";
constexpr const char* kUseSheetExport = "VirtualUseSheet";
constexpr const char* kFeederEmptyExport = "VirtualFeederEmpty";

// The status code the scanner reports after it found the feeder empty
// (its text is Err6 of the model file).
constexpr long kStatusNoPaper = 6;

typedef int(__stdcall* SheetCounterProc)();
typedef int(__stdcall* FeederEmptyProc)(int empty);

// In the transfer library: the sheets left (0 when the device library is
// not loaded), one sheet used, and whether the last image found the feeder
// empty.
int FeederSheetsLeft();
void UseFeederSheet();
void ReportFeederEmpty(bool empty);
