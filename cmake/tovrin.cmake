# Helpers shared by the project's CMake files.

# A Windows DLL with a fixed file name (name.ext) and exports from a .def file.
# The names it exports are its property TOVRIN_EXPORTS, which the export
# checks of tests/ read.
# Every DLL gives back what its statically linked runtime takes at a load
# when it is released, so loading it again and again costs nothing: its
# entry point is dllruntime.cpp's, and the thread functions its runtime
# calls are dllthreads.cpp's rather than the thread library's, which would
# keep a storage index and memory per load (-no-pthread leaves it out).
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(TOVRIN_DLL_ENTRY _TovrinDllEntry@12)
else()
  set(TOVRIN_DLL_ENTRY TovrinDllEntry)
endif()
function(tovrin_dll target file_name def_file)
  get_filename_component(_ext ${file_name} EXT)
  get_filename_component(_base ${file_name} NAME_WE)
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${_base} SUFFIX ${_ext})
  target_sources(${target} PRIVATE ${def_file} ${CMAKE_SOURCE_DIR}/cmake/dllruntime.cpp
    ${CMAKE_SOURCE_DIR}/cmake/dllthreads.cpp)
  target_link_options(${target} PRIVATE -no-pthread -Wl,--entry=${TOVRIN_DLL_ENTRY})
  tovrin_def_exports(_names ${def_file})
  set_target_properties(${target} PROPERTIES TOVRIN_EXPORTS "${_names}")
endfunction()

# The names a .def file exports: the first word of each line after EXPORTS.
function(tovrin_def_exports out def_file)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${def_file})
  file(STRINGS ${def_file} _lines)
  set(_names "")
  set(_exports FALSE)
  foreach(_line IN LISTS _lines)
    string(STRIP "${_line}" _line)
    if(_line STREQUAL "EXPORTS")
      set(_exports TRUE)
    elseif(_exports AND NOT _line STREQUAL "" AND NOT _line MATCHES "^;")
      string(REGEX REPLACE "[ \t=].*" "" _name "${_line}")
      list(APPEND _names ${_name})
    endif()
  endforeach()
  set(${out} ${_names} PARENT_SCOPE)
endfunction()

# Wine is reached through the project's scripts alone (tools/wine-env.sh
# knows where it is): a program runs in a prefix through wine-run.sh.
set(TOVRIN_WINE ${CMAKE_SOURCE_DIR}/tools/wine-run.sh)
set(TOVRIN_UNIT_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)

# The test programs run under Wine: the 64-bit build in 64-bit prefixes
# (which run 32-bit programs too where Wine's 32-bit half is installed, as
# 64-bit Windows does), the 32-bit build in 32-bit prefixes, where the
# machine can run 32-bit programs at all (tools/probe-32bit.sh); elsewhere
# it is only built and its exports checked, and the test run says why.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(TOVRIN_WINE_ARCH win32)
  execute_process(COMMAND sh ${CMAKE_SOURCE_DIR}/tools/probe-32bit.sh --wine
    RESULT_VARIABLE _probe OUTPUT_VARIABLE TOVRIN_CANNOT_RUN OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(_probe EQUAL 0)
    set(TOVRIN_CAN_RUN ON)
  else()
    set(TOVRIN_CAN_RUN OFF)
    message(STATUS "The 32-bit test programs will not run: ${TOVRIN_CANNOT_RUN}")
  endif()
else()
  set(TOVRIN_WINE_ARCH win64)
  set(TOVRIN_CAN_RUN ON)
endif()

# A path of this machine as the Windows programs under Wine see it (the whole
# file system is drive Z:), in the variable named out.
function(tovrin_windows_path out path)
  set(${out} "Z:${path}" PARENT_SCOPE)
endfunction()

# A Wine prefix for a group of tests, as a ctest fixture: the setup command
# lays it out before the group, and its wineserver is stopped after it.
function(tovrin_wine_fixture fixture prefix)
  add_test(NAME ${fixture}_prefix COMMAND ${ARGN})
  set_tests_properties(${fixture}_prefix PROPERTIES FIXTURES_SETUP ${fixture} RUN_SERIAL ON)
  add_test(NAME ${fixture}_server_stop COMMAND sh ${CMAKE_SOURCE_DIR}/tools/wine-stop.sh ${prefix})
  set_tests_properties(${fixture}_server_stop PROPERTIES FIXTURES_CLEANUP ${fixture} RUN_SERIAL ON)
endfunction()

# A test program run by ctest under Wine (its cross-compiling emulator), in
# the fixture's prefix; one program at a time.
function(tovrin_wine_test target fixture prefix)
  set_target_properties(${target} PROPERTIES
    CROSSCOMPILING_EMULATOR "${TOVRIN_WINE};--arch;${TOVRIN_WINE_ARCH};${prefix}")
  add_test(NAME ${target} COMMAND ${target})
  set_tests_properties(${target} PROPERTIES FIXTURES_REQUIRED ${fixture} RUN_SERIAL ON)
endfunction()

# A Windows DLL whose stdcall exports other binaries of the project link
# against through its import library. On i686 the import library must carry
# the decorated names (NAME@BYTES) that callers reference, while the DLL
# exports undecorated ones: the .def file is written per architecture, the DLL
# linked with --kill-at, and its import library made again by dlltool (the
# linker's own would hold the undecorated names). Each entry is NAME/BYTES or
# NAME/BYTES/ORDINAL, BYTES being the export's argument bytes on i686. The
# names exported and the NAME=ORDINAL pairs are left in _def_names and
# _def_ordinals.
function(tovrin_stdcall_def out_file library noname)
  set(_def "LIBRARY ${library}\nEXPORTS\n")
  set(_names "")
  set(_ordinals "")
  foreach(_entry ${ARGN})
    string(REPLACE "/" ";" _parts ${_entry})
    list(GET _parts 0 _name)
    list(GET _parts 1 _bytes)
    list(LENGTH _parts _count)
    set(_line "    ${_name}")
    list(APPEND _names ${_name})
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
      string(APPEND _line "@${_bytes}")
    endif()
    if(_count GREATER 2)
      list(GET _parts 2 _ordinal)
      string(APPEND _line " @${_ordinal}")
      list(APPEND _ordinals ${_name}=${_ordinal})
      if(noname)
        string(APPEND _line " NONAME")
      endif()
    endif()
    string(APPEND _def "${_line}\n")
  endforeach()
  # Rewritten only when it changes, so a configure run relinks nothing.
  set(_old "")
  if(EXISTS ${out_file})
    file(READ ${out_file} _old)
  endif()
  if(NOT _old STREQUAL _def)
    file(WRITE ${out_file} "${_def}")
  endif()
  set(_def_names ${_names} PARENT_SCOPE)
  set(_def_ordinals ${_ordinals} PARENT_SCOPE)
endfunction()

function(tovrin_stdcall_dll target file_name)
  set(_def ${CMAKE_CURRENT_BINARY_DIR}/${target}.def)
  tovrin_stdcall_def(${_def} ${file_name} FALSE ${ARGN})
  tovrin_dll(${target} ${file_name} ${_def})
  # Exported undecorated on both architectures, at their ordinals.
  set_target_properties(${target} PROPERTIES
    TOVRIN_EXPORTS "${_def_names}" TOVRIN_ORDINALS "${_def_ordinals}")
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    target_link_options(${target} PRIVATE -Wl,--kill-at)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_DLLTOOL} --input-def ${_def} --dllname ${file_name} --kill-at
              --output-lib $<TARGET_LINKER_FILE:${target}>)
  endif()
endfunction()

# An import library (imported target NAME) that binds the given exports of
# file_name by ordinal only, for programs that import them by number. Entries
# as for tovrin_stdcall_dll, each with its ordinal; the DLL and the
# NAME=ORDINAL pairs are the target's properties TOVRIN_DLL and
# TOVRIN_ORDINALS.
function(tovrin_ordinal_import_library name file_name)
  set(_def ${CMAKE_CURRENT_BINARY_DIR}/${name}.def)
  tovrin_stdcall_def(${_def} ${file_name} TRUE ${ARGN})
  set(_lib ${CMAKE_ARCHIVE_OUTPUT_DIRECTORY}/lib${name}.a)
  add_custom_command(OUTPUT ${_lib}
    COMMAND ${CMAKE_DLLTOOL} --input-def ${_def} --dllname ${file_name} --output-lib ${_lib}
    DEPENDS ${_def}
    COMMENT "Import library ${name} (by ordinal)")
  add_custom_target(${name}_implib DEPENDS ${_lib})
  add_library(${name} STATIC IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION ${_lib}
    TOVRIN_DLL ${file_name} TOVRIN_ORDINALS "${_def_ordinals}")
  add_dependencies(${name} ${name}_implib)
endfunction()
