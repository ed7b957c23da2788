// Facts about the running Windows that some handlers choose by.
#pragma once

#include <string>
#include <windows.h>

// VER_PLATFORM_WIN32_NT (2) on the NT family. Tests set the override to see
// the other family's behaviour; 0 asks the system.
extern DWORD platformIdOverride;
DWORD PlatformId();
inline bool IsWindowsNT() { return PlatformId() == VER_PLATFORM_WIN32_NT; }

// The file is a Windows module (a DLL or a program) of this build's
// architecture; false for a missing or unreadable file and for anything else.
bool IsModuleOfOwnArchitecture(const std::string& path);
