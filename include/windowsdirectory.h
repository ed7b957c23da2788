// The Windows directory, where every module of the product keeps its INI,
// log and picture files. Header only: each module is a binary of its own,
// linked with no library of another.
#pragma once

#include <string>
#include <vector>
#include <windows.h>

// The folder that read (GetWindowsDirectoryA or one of its kind) puts in a
// buffer of size characters; empty when it cannot be had or does not fit, as
// a part of it would name another folder.
template <typename Read>
std::string FolderIn(Read read, UINT size)
{
    std::vector<char> buffer(size, '\0');
    const UINT length = read(buffer.data(), size);
    if (length == 0 || length >= size)
        return std::string();
    return std::string(buffer.data(), length);
}

// The Windows directory, read into a buffer of size characters.
inline std::string WindowsDirectory(UINT size = MAX_PATH)
{
    return FolderIn(GetWindowsDirectoryA, size);
}
