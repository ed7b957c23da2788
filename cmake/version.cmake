# Version resources: every DLL, the data source and the programs carry the
# product's name, company and version (project(VERSION) of the root
# CMakeLists.txt, the one place it is kept) and a description of their own.
set(TOVRIN_PRODUCT "Tovrin")
set(TOVRIN_COMPANY "Kelmora Inc.")

# Adds a generated .rc with a VERSIONINFO to target, a DLL or a program whose
# file name is already set.
function(tovrin_version_resource target description)
  get_target_property(_type ${target} TYPE)
  get_target_property(_name ${target} OUTPUT_NAME)
  if(NOT _name)
    set(_name ${target})
  endif()
  get_target_property(_suffix ${target} SUFFIX)
  if(NOT _suffix)
    if(_type STREQUAL "EXECUTABLE")
      set(_suffix ".exe")
    else()
      set(_suffix ".dll")
    endif()
  endif()
  set(_file "${_name}${_suffix}")
  set(_internal "${_name}")
  set(_description "${description}")
  if(_type STREQUAL "EXECUTABLE")
    set(_type VFT_APP)
  else()
    set(_type VFT_DLL)
  endif()
  set(_numbers "")
  foreach(_part MAJOR MINOR PATCH TWEAK)
    set(_number "${PROJECT_VERSION_${_part}}")
    if(_number STREQUAL "")
      set(_number 0)
    endif()
    list(APPEND _numbers ${_number})
  endforeach()
  list(JOIN _numbers "," _numbers)
  set(_rc ${CMAKE_BINARY_DIR}/version/${target}_version.rc)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/version.rc.in ${_rc} @ONLY)
  target_sources(${target} PRIVATE ${_rc})
endfunction()

# Every binary of the product and what it is, as target/description. Called
# once at the end of the root CMakeLists.txt, when every target exists; a
# target not in the tree yet is passed over.
set(TOVRIN_VERSIONED_TARGETS
  "km7d32/Tovrin TWAIN data source"
  "tevran/Tovrin scanner transfer library"
  "morlin/Tovrin scanner device library"
  "Simple/Tovrin scanning dialog"
  "pradel/Tovrin scanning dialog support library"
  "vostel32/Tovrin companion program"
  "btn32d10/Tovrin picture button and balloon controls"
  "Pics32/Tovrin number edit control"
  "LTKRN60N/Tovrin imaging library"
  "LTFIL60N/Tovrin imaging file library"
  "twscan/Tovrin TWAIN test application"
  "makelogo/Tovrin logo writer")

function(tovrin_version_resources)
  foreach(_entry IN LISTS TOVRIN_VERSIONED_TARGETS)
    string(FIND "${_entry}" "/" _slash)
    string(SUBSTRING "${_entry}" 0 ${_slash} _target)
    math(EXPR _rest "${_slash} + 1")
    string(SUBSTRING "${_entry}" ${_rest} -1 _description)
    if(TARGET ${_target})
      tovrin_version_resource(${_target} "${_description}")
    endif()
  endforeach()
endfunction()
