// Files of the Windows directory.
#pragma once

#include <string>
#include <string_view>

// The Windows directory followed by name (which begins with a backslash);
// empty when the directory cannot be had.
std::string WindowsPath(std::string_view name);
