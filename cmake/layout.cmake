# installer/layout.txt, the list of the driver's installed files, as CMake
# reads it: the installer lays the files out from it, and scan_targets
# builds what it names.
set(TOVRIN_LAYOUT ${CMAKE_SOURCE_DIR}/installer/layout.txt)

# The files of the layout, in the list named out: one entry a file, its five
# fields (name, target, from, to, when) joined by "|".
function(tovrin_layout_entries out)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TOVRIN_LAYOUT})
  file(STRINGS ${TOVRIN_LAYOUT} _lines)
  set(_entries "")
  foreach(_line IN LISTS _lines)
    string(STRIP "${_line}" _line)
    if(_line STREQUAL "" OR _line MATCHES "^#")
      continue()
    endif()
    string(REGEX REPLACE "[ \t]+" ";" _fields "${_line}")
    list(LENGTH _fields _count)
    if(NOT _count EQUAL 5)
      message(FATAL_ERROR "${TOVRIN_LAYOUT}: not five fields: ${_line}")
    endif()
    list(JOIN _fields "|" _entry)
    list(APPEND _entries "${_entry}")
  endforeach()
  set(${out} "${_entries}" PARENT_SCOPE)
endfunction()
