// Simple's INI files: paths in the Windows directory and typed profile reads
// with defaults. Texts are read into buffers of the sizes the dialog uses, so
// longer values are cut as the platform's profile functions cut them.
#pragma once

#include <string>

#include "windowsdirectory.h"

constexpr const char* kSectionScanner = "Kelmora Scanner";
constexpr const char* kSectionDS = "DS";
constexpr const char* kSectionLanguage = "LANGUAGE";
constexpr const char* kTextsFileName = "\\easy.ini";

// The buffer the dialog reads the Windows directory into.
constexpr UINT kDirectoryBufferSize = 128;
// The folder of the button library, read the same way: the Windows directory
// (the 64-bit build: the system folder, see architecture.h).
std::string SharedLibraryDirectory(int bufferSize);
// The Windows directory followed by name (which begins with a backslash).
std::string WindowsPath(const std::string& name);
// Windows directory + string-table text 9002 ("\kmscan32.ini").
std::string SettingsFilePath();
// Windows directory + [Kelmora Scanner] "Interface IniFile" of kmscan32.ini.
std::string InterfaceFilePath();
// A resource string of Simple (bufferSize bytes at most), or empty.
std::string ModuleString(unsigned id, int bufferSize = 128);

// At most bufferSize - 1 characters.
std::string ReadText(const std::string& file, const char* section, const char* key,
                     const char* defaultValue, int bufferSize);
int ReadInt(const std::string& file, const char* section, const char* key, int defaultValue);
void WriteText(const std::string& file, const char* section, const char* key, const char* value);
