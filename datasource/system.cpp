/*
 * Reports which Windows platform family is running, with an override for tests, and checks whether
 * a file's PE header names this build's machine type.
 */
#include "system.h"

#include "architecture.h"

DWORD platformIdOverride;

DWORD PlatformId()
{
    if (platformIdOverride)
        return platformIdOverride;
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    // If the version cannot be read, the NT family is assumed.
    if (!GetVersionExA(&version))
        return VER_PLATFORM_WIN32_NT;
    return version.dwPlatformId;
}

bool IsModuleOfOwnArchitecture(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    // The DOS header names where the PE header begins; its file header
    // follows the four-byte signature.
    IMAGE_DOS_HEADER dos{};
    DWORD signature = 0;
    IMAGE_FILE_HEADER header{};
    DWORD read = 0;
    // The chain stops at the first failing step; a short read, a missing MZ or PE signature, or a
    // header offset of zero or less leaves ok false.
    bool ok = ReadFile(file, &dos, sizeof dos, &read, nullptr) && read == sizeof dos &&
              dos.e_magic == IMAGE_DOS_SIGNATURE && dos.e_lfanew > 0 &&
              SetFilePointer(file, dos.e_lfanew, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
              ReadFile(file, &signature, sizeof signature, &read, nullptr) && read == sizeof signature &&
              signature == IMAGE_NT_SIGNATURE && ReadFile(file, &header, sizeof header, &read, nullptr) &&
              read == sizeof header;
    CloseHandle(file);
    // The file handle is closed before the machine is compared, whichever way the read chain
    // ended.
    return ok && header.Machine == kOwnMachine;
}
