// SaveReportFileEx: a plain-text service report of the settings and the
// scanner's abilities, Windows directory + "\kmreport.txt".
#include <cstring>
#include <fstream>
#include <string>

#include "pradel.h"
#include "windowsdir.h"

namespace {

// How FieldText prints a field: Number as an unsigned integer of the field's width, Text as quoted
// characters, Bytes as hex pairs.
enum class Kind { Number, Text, Bytes };

// One report line: the member's name as its label, and its offset and size in the record, taken by
// the macros below from the record's own declaration.
struct ReportField {
    const char* name;
    size_t offset;
    size_t width;
    Kind kind;
};

// The #name turns the member's identifier into the label printed in the report.
#define FIELD_NUMBER(record, name) {#name, offsetof(record, name), sizeof(record::name), Kind::Number}
#define FIELD_TEXT(record, name) {#name, offsetof(record, name), sizeof(record::name), Kind::Text}
#define FIELD_BYTES(record, name) {#name, offsetof(record, name), sizeof(record::name), Kind::Bytes}

// The report prints the fields in this order, and a member not listed here does not appear in it.
constexpr ReportField kSettingsFields[] = {
    FIELD_NUMBER(ScanSettings, scanPage), FIELD_TEXT(ScanSettings, modelName),
    FIELD_NUMBER(ScanSettings, onePassColor), FIELD_NUMBER(ScanSettings, spareA),
    FIELD_NUMBER(ScanSettings, sharpenMode), FIELD_NUMBER(ScanSettings, descreenMode),
    FIELD_NUMBER(ScanSettings, colorFilter), FIELD_NUMBER(ScanSettings, imageType),
    FIELD_NUMBER(ScanSettings, halftonePatternCode), FIELD_NUMBER(ScanSettings, resolution),
    FIELD_NUMBER(ScanSettings, xScaleFactor), FIELD_NUMBER(ScanSettings, yScaleFactor),
    FIELD_NUMBER(ScanSettings, masterBrightness), FIELD_NUMBER(ScanSettings, masterContrast),
    FIELD_NUMBER(ScanSettings, masterHighlight), FIELD_NUMBER(ScanSettings, masterShadow),
    FIELD_NUMBER(ScanSettings, masterGammaValue), FIELD_NUMBER(ScanSettings, redBrightness),
    FIELD_NUMBER(ScanSettings, redContrast), FIELD_NUMBER(ScanSettings, redHighlight),
    FIELD_NUMBER(ScanSettings, redShadow), FIELD_NUMBER(ScanSettings, redGammaValue),
    FIELD_NUMBER(ScanSettings, greenBrightness), FIELD_NUMBER(ScanSettings, greenContrast),
    FIELD_NUMBER(ScanSettings, greenHighlight), FIELD_NUMBER(ScanSettings, greenShadow),
    FIELD_NUMBER(ScanSettings, greenGammaValue), FIELD_NUMBER(ScanSettings, blueBrightness),
    FIELD_NUMBER(ScanSettings, blueContrast), FIELD_NUMBER(ScanSettings, blueHighlight),
    FIELD_NUMBER(ScanSettings, blueShadow), FIELD_NUMBER(ScanSettings, blueGammaValue),
    FIELD_NUMBER(ScanSettings, angle), FIELD_NUMBER(ScanSettings, intensity),
    FIELD_NUMBER(ScanSettings, saturation), FIELD_NUMBER(ScanSettings, scanSpeed),
    FIELD_NUMBER(ScanSettings, halftone), FIELD_NUMBER(ScanSettings, diffusion),
    FIELD_NUMBER(ScanSettings, colorMagician), FIELD_NUMBER(ScanSettings, autoSize),
    FIELD_NUMBER(ScanSettings, unit), FIELD_NUMBER(ScanSettings, x), FIELD_NUMBER(ScanSettings, y),
    FIELD_NUMBER(ScanSettings, cx), FIELD_NUMBER(ScanSettings, cy), FIELD_NUMBER(ScanSettings, lockSize),
    FIELD_NUMBER(ScanSettings, lockScale), FIELD_NUMBER(ScanSettings, scanMethod),
    FIELD_NUMBER(ScanSettings, prescanY), FIELD_NUMBER(ScanSettings, prescanX),
    FIELD_NUMBER(ScanSettings, prescanLength), FIELD_NUMBER(ScanSettings, prescanWidth),
    FIELD_NUMBER(ScanSettings, invertImage), FIELD_NUMBER(ScanSettings, useTransparence),
    FIELD_NUMBER(ScanSettings, functions), FIELD_NUMBER(ScanSettings, extraScanOptions), FIELD_NUMBER(ScanSettings, tet),
    FIELD_NUMBER(ScanSettings, bitsPerPixel),
};

// Spare areas and the halftone codes print as raw hex bytes; the name, firmware and interface
// fields print as text.
constexpr ReportField kAbilityFields[] = {
    FIELD_BYTES(ScannerAbility, spareA), FIELD_TEXT(ScannerAbility, modelName),
    FIELD_TEXT(ScannerAbility, firmwareVersion), FIELD_TEXT(ScannerAbility, interfaceName),
    FIELD_TEXT(ScannerAbility, auxiliaryName), FIELD_BYTES(ScannerAbility, halftoneCodes),
    FIELD_NUMBER(ScannerAbility, optionFlags), FIELD_NUMBER(ScannerAbility, driverFlags),
    FIELD_NUMBER(ScannerAbility, recordFlags), FIELD_NUMBER(ScannerAbility, flatbedWidth),
    FIELD_NUMBER(ScannerAbility, flatbedLength), FIELD_NUMBER(ScannerAbility, feederWidth),
    FIELD_NUMBER(ScannerAbility, feederLength), FIELD_NUMBER(ScannerAbility, opticalResolution),
    FIELD_NUMBER(ScannerAbility, maxXResolution), FIELD_NUMBER(ScannerAbility, maxYResolution),
    FIELD_NUMBER(ScannerAbility, maxColorXResolution), FIELD_NUMBER(ScannerAbility, maxColorYResolution),
    FIELD_NUMBER(ScannerAbility, colorFlags), FIELD_NUMBER(ScannerAbility, scannerType),
    FIELD_BYTES(ScannerAbility, spareB), FIELD_NUMBER(ScannerAbility, modelFlags),
    FIELD_NUMBER(ScannerAbility, spareC), FIELD_NUMBER(ScannerAbility, lineArtWidthAlign),
    FIELD_NUMBER(ScannerAbility, grayWidthAlign), FIELD_NUMBER(ScannerAbility, colorWidthAlign),
    FIELD_NUMBER(ScannerAbility, halftoneWidthAlign), FIELD_NUMBER(ScannerAbility, diffusionWidthAlign),
    FIELD_BYTES(ScannerAbility, spareD),
};

#undef FIELD_NUMBER
#undef FIELD_TEXT
#undef FIELD_BYTES

// One field as text: numbers in decimal (and hex for flag words), text up
// to its first NUL or its width (printable characters only), bytes in hex.
std::string FieldText(const BYTE* record, const ReportField& field)
{
    const BYTE* p = record + field.offset;
    char buffer[32];
    std::string text;
    switch (field.kind) {
    case Kind::Number: {
        unsigned long value = 0;
        // Copies just the field's width into a zeroed value, so on little-endian Windows a 2-byte
        // field holding 300 reads as 300.
        std::memcpy(&value, p, field.width);
        // Only 4-byte fields add hex, e.g. 4096 prints as "4096 (0x00001000)"; the longest such
        // text, 23 characters, fits the 32-byte buffer.
        wsprintfA(buffer, field.width == 4 ? "%lu (0x%08lX)" : "%lu", value, value);
        text = buffer;
        break;
    }
    case Kind::Text:
        text += '"';
        // The width bound ends the text when it fills its whole member with no NUL.
        for (size_t i = 0; i < field.width && p[i]; ++i)
            text += p[i] >= 0x20 && p[i] < 0x7F ? static_cast<char>(p[i]) : '?';
        text += '"';
        break;
    case Kind::Bytes:
        for (size_t i = 0; i < field.width; ++i) {
            // Bytes are separated by single spaces with none before the first, e.g. "01 A0 FF".
            wsprintfA(buffer, i ? " %02X" : "%02X", p[i]);
            text += buffer;
        }
        break;
    }
    return text;
}

// N comes from the array itself, so the loop covers every entry of the table passed in.
template <size_t N>
void WriteRecord(std::string& report, const char* title, const void* record,
                 const ReportField (&fields)[N])
{
    report += "[";
    report += title;
    report += "]\r\n";
    // A null record still gets its heading and a placeholder line, so both sections are always
    // present.
    if (!record) {
        report += "(not given)\r\n\r\n";
        return;
    }
    for (const ReportField& field : fields) {
        report += field.name;
        const size_t length = std::strlen(field.name);
        // Pads each name to a 24-character column; "masterGammaValue" (16 characters) gets 8
        // spaces, and a name of 24 or more gets one.
        report.append(length < 24 ? 24 - length : 1, ' ');
        report += FieldText(static_cast<const BYTE*>(record), field);
        report += "\r\n";
    }
    report += "\r\n";
}

} // namespace

// The instance and dialog are not used; settings and ability may each be null, and buffer, when
// given, receives the path of the written file.
extern "C" int WINAPI SaveReportFileEx(HINSTANCE, HWND, ScanSettings* settings,
                                       ScannerAbility* ability, char* buffer)
{
    // The path buffer is emptied first, so a caller sees an empty string on every path that
    // returns 0.
    if (buffer)
        buffer[0] = '\0';
    const std::string path = WindowsPath("\\kmreport.txt");
    // An empty path ends the call with 0 before anything is written.
    if (path.empty())
        return 0;

    std::string report = "Kelmora scanner service report\r\n\r\n";
    SYSTEMTIME now;
    GetLocalTime(&now);
    char date[64];
    // Every field is zero-padded to a fixed width, so the line stays well within the 64-byte
    // buffer.
    wsprintfA(date, "Written %04u-%02u-%02u %02u:%02u:%02u\r\n\r\n", now.wYear, now.wMonth, now.wDay,
              now.wHour, now.wMinute, now.wSecond);
    report += date;
    WriteRecord(report, "Scan settings", settings, kSettingsFields);
    WriteRecord(report, "Scanner abilities", ability, kAbilityFields);

    // Binary mode keeps the \r\n line ends exactly as written; trunc replaces any earlier report.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << report;
    // Closing before the check means a failed final flush also counts, so 0 is returned when the
    // file could not be opened or fully written.
    file.close();
    if (!file)
        return 0;
    if (buffer)
        lstrcpynA(buffer, path.c_str(), kReportPathSize);
    return 1;
}
