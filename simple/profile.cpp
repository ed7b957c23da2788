/*
 * Builds the paths of the program's INI files in the Windows directory and wraps the platform's
 * ANSI private-profile functions that read and write them. SettingsFilePath takes its file name
 * from the module's string table. InterfaceFilePath reads a further file name out of that settings
 * file, so both paths rest on WindowsPath and ModuleString. Each read fills a fixed-size buffer
 * and keeps only the characters the platform reports as copied.
 */
#include "profile.h"

#include <vector>
#include <windows.h>

#include "architecture.h"
#include "binding.h"
#include "simpleres.h"

std::string SharedLibraryDirectory(int bufferSize)
{
    return FolderIn(GetSharedLibraryDirectory, bufferSize);
}

std::string WindowsPath(const std::string& name)
{
    return WindowsDirectory(kDirectoryBufferSize) + name;
}

std::string ModuleString(unsigned id, int bufferSize)
{
    std::vector<char> buffer(bufferSize, '\0');
    // LoadStringA returns zero when the id has no string, so the result is empty rather than built
    // from the zero-filled buffer.
    const int length = LoadStringA(moduleInstance, id, buffer.data(), bufferSize);
    return length > 0 ? std::string(buffer.data(), length) : std::string();
}

std::string SettingsFilePath()
{
    return WindowsPath(ModuleString(IDS_SETTINGS_FILE));
}

std::string InterfaceFilePath()
{
    return WindowsPath(ReadText(SettingsFilePath(), kSectionScanner, "Interface IniFile", "", 128));
}

std::string ReadText(const std::string& file, const char* section, const char* key,
                     const char* defaultValue, int bufferSize)
{
    std::vector<char> buffer(bufferSize, '\0');
    const DWORD length = GetPrivateProfileStringA(section, key, defaultValue, buffer.data(),
                                                  static_cast<DWORD>(bufferSize), file.c_str());
    return std::string(buffer.data(), length);
}

int ReadInt(const std::string& file, const char* section, const char* key, int defaultValue)
{
    return static_cast<int>(GetPrivateProfileIntA(section, key, defaultValue, file.c_str()));
}

void WriteText(const std::string& file, const char* section, const char* key, const char* value)
{
    WritePrivateProfileStringA(section, key, value, file.c_str());
}
