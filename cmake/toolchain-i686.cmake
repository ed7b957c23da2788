# 32-bit Windows, the product's own target: runs under Wine's 32-bit half
# where the machine has it (see tovrin.cmake).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TOVRIN_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
