# The game's subsystem list (GAME_SUBSYSTEMS in the top-level CMakeLists.txt) turned into names and
# into the start-up's install table.

# game_subsystem_name(<folder> <out>): src/ui/level -> ui_level (the library is game_<out>, its
# Install is <out>::Install).
function(game_subsystem_name folder out)
  string(REGEX REPLACE "^src/" "" stem ${folder})
  string(REPLACE "/" "_" stem ${stem})
  set(${out} ${stem} PARENT_SCOPE)
endfunction()

# game_write_subsystem_table(<file> <folder>...): a source file with GameSubsystems::All(), every
# built subsystem's name and Install in the list's order.
function(game_write_subsystem_table file)
  set(includes "")
  set(entries "")
  foreach(dir IN LISTS ARGN)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      continue()
    endif()
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${dir}/Install.h)
      message(FATAL_ERROR "subsystem ${dir} has no ${dir}/Install.h")
    endif()
    game_subsystem_name(${dir} stem)
    string(APPEND includes "#include \"${dir}/Install.h\"\n")
    string(APPEND entries "      {\"${dir}\", &${stem}::Install},\n")
  endforeach()
  file(CONFIGURE OUTPUT ${file} CONTENT "// Written by cmake/Subsystems.cmake from GAME_SUBSYSTEMS; not to be edited.
#include \"src/startup/GameSubsystems.h\"

${includes}
const std::vector<GameSubsystems::Entry>& GameSubsystems::All() {
  static const std::vector<Entry> all = {
${entries}  };
  return all;
}
" @ONLY)
endfunction()

# game_write_port_table(<file> <folder>...): a source file with GameSubsystems::Ports(), one row
# for every Port<X> that the code below the folders names (cmake/write_port_table.py), written at
# build time, again whenever a header or source below them changes.
function(game_write_port_table file)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(globs "")
  foreach(dir IN LISTS ARGN)
    list(APPEND globs ${PROJECT_SOURCE_DIR}/${dir}/*.h ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  endforeach()
  file(GLOB_RECURSE scanned CONFIGURE_DEPENDS ${globs})
  set(script ${PROJECT_SOURCE_DIR}/cmake/write_port_table.py)
  add_custom_command(
    OUTPUT ${file}
    COMMAND Python3::Interpreter ${script} --root ${PROJECT_SOURCE_DIR} --out ${file} ${ARGN}
    DEPENDS ${script} ${scanned}
    COMMENT "Writing the table of ports"
    VERBATIM)
endfunction()
