/*
 * Reads the scanner configuration file in the Windows directory, one key at a time, so that every
 * missing or unreadable key falls back to a built-in default. Text goes through ReadText, numbers
 * through ReadNumber and ParseNumber, and byte lists through ReadByteList. Nothing is cached:
 * every call of ReadConfig or ReadSheetCount reads the file anew.
 */
#include "config.h"

#include <cstdlib>
#include <cstring>

#include "records.h"
#include "windowsdirectory.h"

namespace {

constexpr const char* kSectionScanner = "Scanner";
constexpr const char* kSectionBed = "Bed";
constexpr const char* kSectionFaults = "Faults";

// By default the scanner has a transparency unit, calibrates on the sheet and
// offers both modes.
constexpr DWORD kDefaultOptionFlags = kAbilityTransparencyUnit | kAbilityCalibrates | kAbilityCalibratesOnSheet |
                                      kAbilityQualityMode | kAbilitySpeedMode;
// These two lists are used whole only when their key is absent or empty; a key that is given but
// short fills the rest with 0, not with these.
constexpr BYTE kDefaultHalftoneCodes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
constexpr BYTE kDefaultAlign[5] = {8, 2, 4, 8, 8};

std::string ReadText(const std::string& file, const char* section, const char* key,
                     const char* defaultValue)
{
    // A value longer than the buffer comes back cut to MAX_PATH characters rather than failing.
    char text[MAX_PATH + 1];
    GetPrivateProfileStringA(section, key, defaultValue, text, sizeof text, file.c_str());
    return text;
}

// A key that is missing, or whose value is no number, takes the default.
long long ReadNumber(const std::string& file, const char* section, const char* key,
                     long long defaultValue)
{
    char text[64];
    // With an empty default, a missing key reaches ParseNumber as empty text, which it rejects, so
    // both cases end at defaultValue.
    GetPrivateProfileStringA(section, key, "", text, sizeof text, file.c_str());
    long long value;
    return ParseNumber(text, &value) ? value : defaultValue;
}

// A comma-separated list of up to n numbers; missing entries are 0, a
// missing key gives the defaults.
template <size_t N>
void ReadByteList(const std::string& file, const char* section, const char* key,
                  const BYTE (&defaults)[N], BYTE (&out)[N])
{
    char text[128];
    GetPrivateProfileStringA(section, key, "", text, sizeof text, file.c_str());
    if (!text[0]) {
        std::memcpy(out, defaults, N);
        return;
    }
    // Once the key has text, entries that are unlisted or unparsable are 0, and entries beyond N
    // are ignored: with N of 5, "4,x,9" gives 4, 0, 9, 0, 0.
    std::memset(out, 0, N);
    const char* p = text;
    for (size_t i = 0; i < N && *p; ++i) {
        char item[32] = {};
        size_t length = std::strcspn(p, ",");
        std::memcpy(item, p, length < sizeof item - 1 ? length : sizeof item - 1);
        long long value;
        // Only the low byte is kept, so 300 is stored as 44.
        if (ParseNumber(item, &value))
            out[i] = static_cast<BYTE>(value);
        p += length;
        if (*p == ',')
            ++p;
    }
}

} // namespace

bool ParseNumber(const char* text, long long* value)
{
    // Blanks and one minus sign come off before the base is chosen, so "-0x10" gives -16; without
    // "0x" the base is 10, so "010" is 10, not octal.
    while (*text == ' ' || *text == '\t')
        ++text;
    bool negative = *text == '-';
    if (negative)
        ++text;
    int base = 10;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text += 2;
    }
    // Text that is empty after the prefixes, such as "-" or "0x", is no number.
    if (!*text)
        return false;
    char* end;
    unsigned long long magnitude = std::strtoull(text, &end, base);
    while (*end == ' ' || *end == '\t')
        ++end;
    // Only blanks may follow the digits; the sign test rejects a second sign that strtoull would
    // accept, as in "--5", and a plus sign, as in "+5".
    if (*end || *text == '-' || *text == '+')
        return false;
    *value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    return true;
}

std::string ScannerWindowsPath(const char* name)
{
    return WindowsDirectory() + name;
}

VirtualScannerConfig ReadConfig()
{
    const std::string file = ScannerWindowsPath(kConfigFileName);
    VirtualScannerConfig config;
    ScannerConfig& s = config.scanner;
    auto number = [&](const char* section, const char* key, long long defaultValue) {
        return ReadNumber(file, section, key, defaultValue);
    };
    s.model = ReadText(file, kSectionScanner, "Model", "KM530C");
    s.firmware = ReadText(file, kSectionScanner, "Firmware", "1.10");
    s.interfaceName = ReadText(file, kSectionScanner, "Interface", "SCSI");
    s.auxiliaryName = ReadText(file, kSectionScanner, "Auxiliary", "None");
    // Each int field is narrowed from the 64-bit number with no range check.
    s.type = static_cast<int>(number(kSectionScanner, "Type", 160));
    s.optical = static_cast<int>(number(kSectionScanner, "Optical", 600));
    s.maxX = static_cast<int>(number(kSectionScanner, "MaxX", 1200));
    s.maxY = static_cast<int>(number(kSectionScanner, "MaxY", 1200));
    // MaxColorX and MaxColorY default to the MaxX and MaxY just read, so these lines must stay
    // after those.
    s.maxColorX = static_cast<int>(number(kSectionScanner, "MaxColorX", s.maxX));
    s.maxColorY = static_cast<int>(number(kSectionScanner, "MaxColorY", s.maxY));
    s.colorFlags = static_cast<int>(number(kSectionScanner, "ColorFlags", 32));
    s.flatbedWidth = static_cast<int>(number(kSectionScanner, "FlatbedWidth", 2550));
    s.flatbedLength = static_cast<int>(number(kSectionScanner, "FlatbedLength", 3508));
    s.feederWidth = static_cast<int>(number(kSectionScanner, "FeederWidth", 2550));
    s.feederLength = static_cast<int>(number(kSectionScanner, "FeederLength", 4200));
    s.extended = static_cast<int>(number(kSectionScanner, "Extended", 1));
    s.optionFlags = static_cast<DWORD>(number(kSectionScanner, "OptionFlags", kDefaultOptionFlags));
    s.driverFlags = static_cast<DWORD>(number(kSectionScanner, "DriverFlags", 0));
    ReadByteList(file, kSectionScanner, "HalftoneCodes", kDefaultHalftoneCodes, s.halftoneCodes);
    ReadByteList(file, kSectionScanner, "Align", kDefaultAlign, s.align);
    s.prescanSpeed = number(kSectionScanner, "PrescanSpeed", 0);
    s.scanSpeed = number(kSectionScanner, "ScanSpeed", 0);

    config.flatbedImage = ReadText(file, kSectionBed, "Flatbed", "");
    config.feederImage = ReadText(file, kSectionBed, "Feeder", "");

    FaultConfig& f = config.faults;
    f.testScanner = static_cast<int>(number(kSectionFaults, "TestScanner", 0));
    f.status = static_cast<long>(number(kSectionFaults, "Status", 0));
    f.prescan = static_cast<int>(number(kSectionFaults, "Prescan", 0));
    f.transfer = static_cast<int>(number(kSectionFaults, "Transfer", 0));
    f.calibrate = static_cast<int>(number(kSectionFaults, "Calibrate", 0));
    f.adfQuery = static_cast<int>(number(kSectionFaults, "ADFQuery", 0));
    return config;
}

int ReadSheetCount()
{
    const std::string file = ScannerWindowsPath(kConfigFileName);
    // An absent or non-numeric key gives 0 sheets; the count is then held to the int range, 0
    // below it and 0x7FFFFFFF above.
    long long sheets = ReadNumber(file, kSectionBed, "Sheets", 0);
    if (sheets < 0)
        return 0;
    return sheets > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(sheets);
}
