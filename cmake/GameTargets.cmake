# Shared compile settings for every target of the project.
add_library(game_options INTERFACE)
target_include_directories(game_options INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
target_compile_options(game_options INTERFACE -Wall -Wextra -Wno-unused-parameter)
target_compile_definitions(game_options INTERFACE
  GAME_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  GAME_BINARY_DIR="${PROJECT_BINARY_DIR}")
if(GAME_SANITIZE)
  # float-cast-overflow is not part of "undefined" in GCC: a float too large for its integer type.
  target_compile_options(game_options INTERFACE -fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined,float-cast-overflow)
  target_link_options(game_options INTERFACE -fsanitize=address,undefined,float-cast-overflow)
  # Sanitized test programs link the whole game with full debug information (hundreds of MB
  # each); compressed debug sections keep the build folder to a fraction of that.
  target_link_options(game_options INTERFACE -Wl,--compress-debug-sections=zlib)
endif()

# game_add_library(<name> [DEPS <targets>...] [EXCLUDE <regex>])
# A static library of every .cpp below the calling folder that is not in a subfolder owning its own CMakeLists.txt.
function(game_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  if(ARG_SOURCES)
    set(srcs ${ARG_SOURCES})
  else()
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    # Leave out subfolders that are libraries of their own.
    file(GLOB_RECURSE sublists ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
    foreach(sub IN LISTS sublists)
      get_filename_component(subdir ${sub} DIRECTORY)
      list(FILTER srcs EXCLUDE REGEX "^${subdir}/")
    endforeach()
  endif()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC game_options ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE game_options ${ARG_DEPS})
  endif()
endfunction()

# game_add_test(<name> SOURCES <files>... DEPS <targets>... [LABELS <labels>...])
function(game_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  # tests/support (built once): the environment, the sanitizer defaults, the shared log capture.
  target_link_libraries(${name} PRIVATE game_options game_test_support ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # The tests' own code compiles without optimisation: at -O1 under the sanitizers their long case
  # bodies took half of the build's compile time, for no gain. The libraries under test keep the
  # build's flags.
  target_compile_options(${name} PRIVATE $<$<CONFIG:Debug>:-O0>)
  include(GoogleTest)
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  # The rest of the test environment (audio driver, assets folder, sanitizer options) is set by
  # tests/support/test_environment.cpp, linked into every test: CTest's ENVIRONMENT list does not
  # survive test discovery whole.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES LABELS "${ARG_LABELS}" ENVIRONMENT "SDL_VIDEODRIVER=offscreen")
  # Besides one process per case, the whole binary runs once as one process in shuffled order, so a
  # case that leaves state behind for the next (or needs a fresh process) fails here. The seed is
  # in the output ("Randomizing tests' orders with a seed of N"): --gtest_random_seed=N repeats it.
  add_test(NAME ${name}.whole COMMAND ${name} --gtest_shuffle WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(${name}.whole PROPERTIES LABELS "whole" ENVIRONMENT "SDL_VIDEODRIVER=offscreen")
endfunction()

# game_add_bench(<name> SOURCES <files>... DEPS <targets>...)
function(game_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE game_options ${ARG_DEPS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# Adds every folder below <root> that holds a CMakeLists.txt, shallowest first.
function(game_add_subdirs_under root)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${root}/*CMakeLists.txt)
  list(SORT lists)
  foreach(l IN LISTS lists)
    get_filename_component(d ${l} DIRECTORY)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${d})
    string(REPLACE "/" "_" bin ${rel})
    add_subdirectory(${d} ${PROJECT_BINARY_DIR}/${rel})
  endforeach()
endfunction()
