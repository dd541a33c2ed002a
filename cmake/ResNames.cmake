# The packer writes the four resource enumerations into one file, src/core/res/ResName.h
# (`asset_packer --write-enums`); value n of an enumeration is entry n of its ResMgr list. Code
# names a value through a header of its own, <build>/generated/src/core/res/names/<Enum>/<VALUE>.h
# (`PrefabNames::UI_MAIN`), written here out of that file. A header is rewritten only when its
# number changes, so a new sprite rebuilds only the code that names it. A change to ResName.h
# runs this again at the next build.
set(_res_name_file ${PROJECT_SOURCE_DIR}/src/core/res/ResName.h)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_res_name_file})
file(READ ${_res_name_file} _res_names)
set(_names_dir ${PROJECT_BINARY_DIR}/generated/src/core/res/names)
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
  string(SUBSTRING "${_rest}" 0 ${_end} _body)
  # The whole-list header of earlier builds: gone, so that nothing compiles against it.
  file(REMOVE ${_names_dir}/${_enum}.h)
  string(REGEX MATCHALL "\n[ \t]*[A-Za-z_][A-Za-z0-9_]*" _entries "${_body}")
  set(_number -1)
  set(_written "")
  foreach(_entry IN LISTS _entries)
    string(STRIP "${_entry}" _value)
    if(_number GREATER_EQUAL 0)
      list(APPEND _written ${_value}.h)
      file(CONFIGURE OUTPUT ${_names_dir}/${_enum}/${_value}.h
        CONTENT "#pragma once\n// Written by cmake/ResNames.cmake from src/core/res/ResName.h. Do not edit.\n#include \"src/core/res/ResNameFwd.h\"\n\nnamespace ${_enum}s {\ninline constexpr ${_enum} ${_value}{${_number}};\n}  // namespace ${_enum}s\n"
        @ONLY)
    endif()
    math(EXPR _number "${_number} + 1")
  endforeach()
  # A value taken out of the list loses its header, so code that still names it does not compile.
  file(GLOB _present RELATIVE ${_names_dir}/${_enum} ${_names_dir}/${_enum}/*.h)
  foreach(_file IN LISTS _present)
    if(NOT _file IN_LIST _written)
      file(REMOVE ${_names_dir}/${_enum}/${_file})
    endif()
  endforeach()
endforeach()
