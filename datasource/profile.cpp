/*
 * Reads and writes INI-style settings through the Windows profile API, using a private file when
 * one is named and the system profile when the file is null. Paths to the model and settings files
 * are built under the Windows directory from module string resources, with a built-in table used
 * when the module lacks them. ReadLanguage chains on ModelFilePath to find the language name.
 */
#include "profile.h"

#include <array>
#include <vector>
#include <windows.h>

#include "state.h"

namespace {

// Pairs a string resource id with the text used when LoadStringA finds none.
struct BuiltInString {
    unsigned id;
    const char* text;
};

// Same texts as the string table in the resources, for a module without them.
constexpr std::array<BuiltInString, 3> kBuiltInStrings{{
    {kStringCompany, "Kelmora"},
    {kStringSettingsFile, "\\kmscan32.ini"},
    {kStringModelFile, "\\7d32.ini"},
}};

} // namespace

std::string ModuleString(unsigned id)
{
    char buffer[256];
    // LoadStringA returns 0 for an absent id and cuts longer texts to 255 characters.
    int length = LoadStringA(moduleInstance, id, buffer, sizeof buffer);
    if (length > 0)
        return std::string(buffer, length);
    for (const auto& entry : kBuiltInStrings)
        if (entry.id == id)
            return entry.text;
    // An id found in neither place yields an empty string, so WindowsPath returns the bare
    // directory.
    return {};
}

std::string WindowsPath(std::string_view name)
{
    std::string path = WindowsDirectory();
    path.append(name);
    return path;
}

std::string ModelFilePath()
{
    return WindowsPath(ModuleString(kStringModelFile));
}

std::string SettingsFilePath()
{
    return WindowsPath(ModuleString(kStringSettingsFile));
}

int ReadInt(const char* file, const char* section, const char* key, int defaultValue)
{
    UINT value = file ? GetPrivateProfileIntA(section, key, defaultValue, file)
                      : GetProfileIntA(section, key, defaultValue);
    return static_cast<int>(value);
}

std::string ReadText(const char* file, const char* section, const char* key,
                     const char* defaultValue, int maxChars)
{
    if (maxChars < 0)
        maxChars = 0;
    // One extra slot for the terminator; a negative maxChars becomes 0 and gives an empty result.
    std::vector<char> buffer(maxChars + 1);
    DWORD length = file ? GetPrivateProfileStringA(section, key, defaultValue, buffer.data(),
                                                   static_cast<DWORD>(buffer.size()), file)
                        : GetProfileStringA(section, key, defaultValue, buffer.data(),
                                            static_cast<DWORD>(buffer.size()));
    // Keeps the result at most maxChars long, e.g. 8 characters from a buffer of 9.
    if (length > static_cast<DWORD>(maxChars))
        length = maxChars;
    return std::string(buffer.data(), length);
}

bool WriteText(const char* file, const char* section, const char* key, const char* value)
{
    BOOL done = file ? WritePrivateProfileStringA(section, key, value, file)
                     : WriteProfileStringA(section, key, value);
    return done != FALSE;
}

bool WriteInt(const char* file, const char* section, const char* key, int value)
{
    char text[16];
    // Sixteen characters hold any 32-bit value, e.g. "-2147483648" is 11 plus the terminator.
    wsprintfA(text, "%d", value);
    return WriteText(file, section, key, text);
}

std::string ReadLanguage(const char* defaultValue)
{
    return ReadText(ModelFilePath(), kSectionLanguage, kSectionLanguage, defaultValue,
                    kLanguageMax);
}

bool FileExists(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    // A directory and a missing path both count as absent.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}
