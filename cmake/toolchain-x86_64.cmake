# 64-bit Windows: runs under wine64.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TOVRIN_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
