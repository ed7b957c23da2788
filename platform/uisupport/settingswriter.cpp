// SetAllSettingToPrivateIni and ScanSettingToPrivateIni: the settings record
// written back where the data source's reader finds it, every value as "%d".
#include <cstring>

#include "pradel.h"
#include "settingkeys.h"

unsigned long SettingValue(const ScanSettings& settings, const SettingKey& key)
{
    unsigned long value = 0;
    // Little-endian: the field's bytes are the low bytes of the number.
    std::memcpy(&value, reinterpret_cast<const BYTE*>(&settings) + key.offset, key.width);
    return value;
}

namespace {

// Writes the keys of one section; 1 when every write succeeded.
int WriteSection(const char* path, SettingSection which, const char* section,
                 const ScanSettings& settings)
{
    int result = 1;
    for (const SettingKey& key : kSettingKeys) {
        if (key.section != which)
            continue;
        char text[16];
        // "%d" of the 32-bit value: a DWORD above 2^31 reads back through
        // the reader's signed parse to the same bits.
        wsprintfA(text, "%d", static_cast<int>(SettingValue(settings, key)));
        if (!WritePrivateProfileStringA(section, key.key, text, path))
            result = 0;
    }
    return result;
}

} // namespace

extern "C" int WINAPI SetAllSettingToPrivateIni(const char* path, ScanSettings* settings)
{
    if (!path || !*path || !settings)
        return 0;
    return WriteSection(path, SettingSection::Scanner, kScannerSection, *settings);
}

extern "C" int WINAPI ScanSettingToPrivateIni(const char* path, ScanSettings* settings, int page)
{
    if (!path || !*path || !settings)
        return 0;
    char section[16];
    wsprintfA(section, "%d", page);
    return WriteSection(path, SettingSection::Page, section, *settings);
}
