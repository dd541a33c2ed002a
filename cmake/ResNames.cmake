# The packer writes the four resource enumerations into one file, src/core/res/ResName.h
# (`asset_packer --write-enums`). Code includes each enumeration from a header of its own,
# <build>/generated/src/core/res/names/<Enumeration>.h, copied out of that file here: a header is
# rewritten only when its enumeration changes, so a new sprite rebuilds only the code that names
# sprites. A change to ResName.h runs this again at the next build.
set(_res_name_file ${PROJECT_SOURCE_DIR}/src/core/res/ResName.h)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_res_name_file})
file(READ ${_res_name_file} _res_names)
foreach(_enum PrefabName AudioName SpriteName TextureName)
  string(FIND "${_res_names}" "enum class ${_enum} {" _begin)
  if(_begin LESS 0)
    message(FATAL_ERROR "${_res_name_file} has no enumeration ${_enum}: run the write_enums target")
  endif()
  string(SUBSTRING "${_res_names}" ${_begin} -1 _rest)
  string(FIND "${_rest}" "\n};" _end)
  if(_end LESS 0)
    message(FATAL_ERROR "${_res_name_file}: the enumeration ${_enum} does not end")
  endif()
  math(EXPR _end "${_end} + 3")
  string(SUBSTRING "${_rest}" 0 ${_end} _body)
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/generated/src/core/res/names/${_enum}.h
    CONTENT "#pragma once\n// ${_enum}, copied by cmake/ResNames.cmake from src/core/res/ResName.h. Do not edit.\n// Value n is entry n of its ResMgr list.\n\n${_body}\n"
    @ONLY)
endforeach()
