/*
 * Joins the Windows directory and a file name, keeping an empty result empty.
 */
#include "windowsdir.h"

#include "windowsdirectory.h"

std::string WindowsPath(std::string_view name)
{
    std::string path = WindowsDirectory();
    if (!path.empty())
        path.append(name);
    return path;
}
