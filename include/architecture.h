// What the 64-bit build does differently so that it can be installed beside
// the 32-bit one on 64-bit Windows, where 32-bit and 64-bit applications
// scan on one machine and share the Windows directory and its INI files.
// The 32-bit build keeps the places of the product's own design.
#pragma once

#include <windows.h>

// The model file's key of the folder below the Windows directory that holds
// the data source, the driver libraries and the dialog.
#ifdef _WIN64
constexpr const char* kDriverFolderKey = "PATH64";
#else
constexpr const char* kDriverFolderKey = "PATH";
#endif

// The folder of the libraries that exist in both architectures under one
// name (the button, number-edit and imaging libraries): the Windows
// directory for the 32-bit build; for the 64-bit build the system folder,
// which 64-bit programs search before the Windows directory and 32-bit
// programs never see (they are shown the 32-bit system folder under that
// name). The length as GetWindowsDirectoryA gives it.
inline UINT GetSharedLibraryDirectory(char* buffer, UINT size)
{
#ifdef _WIN64
    return GetSystemDirectoryA(buffer, size);
#else
    return GetWindowsDirectoryA(buffer, size);
#endif
}

// The machine field of this build's modules.
#ifdef _WIN64
constexpr WORD kOwnMachine = IMAGE_FILE_MACHINE_AMD64;
#else
constexpr WORD kOwnMachine = IMAGE_FILE_MACHINE_I386;
#endif
