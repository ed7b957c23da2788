#include "windowsdir.h"

#include <windows.h>

std::string WindowsPath(std::string_view name)
{
    char buffer[MAX_PATH];
    const UINT length = GetWindowsDirectoryA(buffer, sizeof buffer);
    if (length == 0 || length >= sizeof buffer)
        return {};
    std::string path(buffer, length);
    path.append(name);
    return path;
}
