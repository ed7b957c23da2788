/*
 * Exported entry points through which the UI plug-in and the data source reach the bound scanner
 * driver, forwarding to function pointers in `driver`. Most return kResultNotBound when the driver
 * lacks the function; TestScanner, GetEOPStatus and GetAbilityForUIEx return 0 instead.
 * GetAbilityForUIEx refreshes the shared basicAbility and scannerAbility records. FlatbedOrTrans
 * and GetEOPStatus pick between two driver functions by scannerAbility.driverFlags, so they act on
 * whatever that refresh last left there. The pre-scan entry points refuse to run while the print
 * queue is busy.
 */
#include "services.h"

#include <cstring>

#include "driver.h"
#include "printqueue.h"
#include "state.h"

namespace {

// Bit of scannerAbility.driverFlags that makes FlatbedOrTrans call the byte-valued switch instead
// of passing the settings record.
constexpr DWORD kDriverUsesFlatbedTransSwitch = 1u << 24;
// Bit of scannerAbility.driverFlags that makes GetEOPStatus read the status through the
// out-parameter call.
constexpr DWORD kDriverUsesEOPStatusEx = 1u << 23;

int LowByte(int value)
{
    // A BYTE argument travels as a 32-bit value whose low byte counts, so only that byte is kept;
    // for example, 0x1FF is passed as 0xFF.
    return value & 0xFF;
}

int CallPlain(PlainDriverProc function)
{
    // An unbound function yields kResultNotBound (706), which lies outside the values the driver
    // itself returns here.
    return function ? function() : kResultNotBound;
}

int CallByte(ByteDriverProc function, int value)
{
    return function ? function(LowByte(value)) : kResultNotBound;
}

// The basic record says all the driver knows; the rest keeps its contents.
void BuildAbilityFromBasic()
{
    // The counts match the basic record's field widths (8 and 4 bytes), so the reads stay inside
    // the source fields.
    std::strncpy(scannerAbility.modelName, basicAbility.modelName, 8);
    std::strncpy(scannerAbility.firmwareVersion, basicAbility.firmwareVersion, 4);
    // Both names are padded with zeros to the full field size.
    std::strncpy(scannerAbility.interfaceName, "None", sizeof scannerAbility.interfaceName);
    std::strncpy(scannerAbility.auxiliaryName, "None", sizeof scannerAbility.auxiliaryName);
    // The basic record has no option or driver flags, so zeroing keeps FlatbedOrTrans and
    // GetEOPStatus on their plain driver calls.
    scannerAbility.optionFlags = 0;
    scannerAbility.driverFlags = 0;
    scannerAbility.flatbedWidth = basicAbility.flatbedWidth;
    scannerAbility.flatbedLength = basicAbility.flatbedLength;
    scannerAbility.feederWidth = basicAbility.feederWidth;
    scannerAbility.feederLength = basicAbility.feederLength;
    scannerAbility.opticalResolution = basicAbility.opticalResolution;
    scannerAbility.maxXResolution = basicAbility.maxXResolution;
    scannerAbility.maxYResolution = basicAbility.maxYResolution;
    // The basic record has no separate colour maxima, so the colour limits take the plain X and Y
    // maxima.
    scannerAbility.maxColorXResolution = basicAbility.maxXResolution;
    scannerAbility.maxColorYResolution = basicAbility.maxYResolution;
    scannerAbility.colorFlags = basicAbility.colorFlags;
    scannerAbility.scannerType = basicAbility.scannerType;
    scannerAbility.modelFlags = basicAbility.modelFlags;
}

int PreScan(PreScanFileProc function, HWND owner, ScanSettings* scanSettings, LPARAM value1,
            LPARAM value2)
{
    if (!function)
        return kResultNotBound;
    // It returns kResultOk after showing the message itself, so the caller does not report a
    // second error.
    if (!PrintQueueIdle()) {
        ShowPrintJobsMessage();
        return kResultOk; // already reported
    }
    // The driver always sees the record the last ability refresh produced.
    return function(owner, scanSettings, &scannerAbility, value1, value2);
}

} // namespace

extern "C" {

// No driver function answers this; nothing calls it in the system.
int WINAPI Interface(int)
{
    return 0;
}

int WINAPI TestScanner(HWND owner, int interfaceNumber)
{
    // The interface number goes as its low byte; an unbound function returns 0, which EnableSource
    // treats as a scanner that did not answer.
    return driver.testScanner ? driver.testScanner(owner, LowByte(interfaceNumber)) : 0;
}

int WINAPI GetAbilityForUI(BasicAbility* out)
{
    // A null pointer skips the copy but still reports 1.
    if (out)
        *out = basicAbility;
    return 1;
}

int WINAPI GetAbilityForUIEx(ScannerAbility* out)
{
    if (!driver.getAbilityForUI)
        return 0;
    // The basic record comes first because its hasExtendedAbility byte decides how the full record
    // is obtained.
    driver.getAbilityForUI(&basicAbility);
    // Cleared on every refresh, so kRecordFilledByDriver only describes the record this call
    // produced.
    scannerAbility.recordFlags = 0;
    if (basicAbility.hasExtendedAbility && driver.getAbilityForUIEx) {
        driver.getAbilityForUIEx(&scannerAbility);
        scannerAbility.recordFlags |= kRecordFilledByDriver;
    } else {
        BuildAbilityFromBasic();
    }
    // EnableSource passes &scannerAbility itself, so the copy is skipped when out is the global.
    if (out && out != &scannerAbility)
        *out = scannerAbility;
    return 1;
}

int WINAPI FlatbedOrTrans(ScanSettings* scanSettings)
{
    if ((scannerAbility.driverFlags & kDriverUsesFlatbedTransSwitch) && driver.flatbedTransSwitch) {
        // Without a record, the global settings supply the transparency choice.
        const ScanSettings& chosen = scanSettings ? *scanSettings : settings;
        return driver.flatbedTransSwitch(LowByte(static_cast<int>(chosen.useTransparence)));
    }
    return driver.flatbedOrTrans ? driver.flatbedOrTrans(scanSettings) : kResultNotBound;
}

int WINAPI SelectScanner(int value)
{
    return driver.selectScanner ? driver.selectScanner(value) : kResultNotBound;
}

int WINAPI PreScanFile(HWND owner, ScanSettings* scanSettings, ScannerAbility*, LPARAM value1,
                       LPARAM value2)
{
    return PreScan(driver.preScanFile, owner, scanSettings, value1, value2);
}

int WINAPI PreScanFileEx(HWND owner, ScanSettings* scanSettings, ScannerAbility*, LPARAM value1,
                         LPARAM value2)
{
    return PreScan(driver.preScanFileEx, owner, scanSettings, value1, value2);
}

int WINAPI DoPaperFeed()
{
    return CallPlain(driver.paperFeed);
}

int WINAPI GetEOPStatus()
{
    if ((scannerAbility.driverFlags & kDriverUsesEOPStatusEx) && driver.eopStatusEx) {
        BYTE status = 0;
        // A false return from the driver reads as status 0, whatever was written into the byte.
        return driver.eopStatusEx(&status) ? status : 0;
    }
    return driver.eopStatus ? driver.eopStatus() : 0;
}

int WINAPI SlowDownScanSpeed()
{
    return CallPlain(driver.slowDownSpeed);
}

int WINAPI SpeedUpScanSpeed()
{
    return CallPlain(driver.speedUpSpeed);
}

int WINAPI SetSpeedMode(int mode)
{
    // Only the low byte of the mode reaches the driver.
    return CallByte(driver.changeSpeedMode, mode);
}

int WINAPI SetPrintPortMode(int mode)
{
    return CallByte(driver.changeParallPort, mode);
}

int WINAPI LampOn()
{
    return CallPlain(driver.trunOnLamp);
}

int WINAPI LampOff()
{
    return CallPlain(driver.trunOffLamp);
}

} // extern "C"
