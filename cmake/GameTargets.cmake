# Shared compile settings for every target of the project.
add_library(game_options INTERFACE)
target_include_directories(game_options INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
target_compile_options(game_options INTERFACE -Wall -Wextra -Wno-unused-parameter)
# The checkout's and the build folder's paths are in a generated header (BuildPaths.h) that only the
# units that need them include, not on every unit's command line: a compile definition that names the
# checkout makes every unit's compiler cache key differ between two clones of the same sources.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/generated/BuildPaths.h CONTENT
"// Written by CMake: the source checkout and the build folder this build was configured for.
#pragma once
#define GAME_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\"
#define GAME_BINARY_DIR \"${PROJECT_BINARY_DIR}\"
")
if(GAME_SANITIZE)
  # float-cast-overflow is not part of "undefined" in GCC: a float too large for its integer type.
  target_compile_options(game_options INTERFACE -fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined,float-cast-overflow)
  target_link_options(game_options INTERFACE -fsanitize=address,undefined,float-cast-overflow)
  # Sanitized test programs link the whole game with its debug information; compressed debug
  # sections keep the build folder to a fraction of that. The test preset builds line tables only
  # (-g1): the sanitizers' reports keep their functions, files and lines, at a quarter less compile
  # time and a third of the object size of full debug information (-g, for a debugger's locals).
  # The libraries compile at -Og there (CMakePresets.json), not -O1. Measured with the compiler cache
  # off on six of the heaviest units (backend services, races, tools, local backend, backend client),
  # side by side, machine busy (load 12-17): 367 s of CPU at -O1, 235 s at -Og (-36%), 227 s at -O0
  # with objects 1.7 times the size. The game runs a little slower under the tests: app_play 47.9 ->
  # 51.3 s, GuidesPlay 121.5 -> 123.1 s, the level audit's L41 (the scripted player alone, no drawing)
  # 93.5 -> 121.5 s; 257 -> 289 s of CPU for the three, less than the build saves. The sanitizers'
  # reports keep their files and lines at every level.
  target_link_options(game_options INTERFACE -Wl,--compress-debug-sections=zlib)
endif()

# Precompiled headers: the third-party and standard headers that most translation units include
# (nlohmann/json alone reaches more than half of them) are parsed once per kind of target instead of
# once per unit. They also hold cmake/JsonExtern.h, which has the JSON library's reader and writer
# compiled once (in engine_core) instead of in every unit that reads or writes JSON. GCC uses a PCH
# only in units compiled with the flags and the definitions of the system headers it was made with
# (-Winvalid-pch says when not), so there is one per set of them: game_pch_engine for the engine's
# libraries and the platform layer (SDL's definitions), game_pch_lib for the libraries above them
# (ALSA's as well, through engine_audio) and game_pch_test for the tests' own code (at -O0,
# with GoogleTest); every other target reuses one of these (REUSE_FROM). GCC only: the fuzz build
# (clang) compiles without. ccache caches units that use a PCH only with the sloppiness
# pch_defines,time_macros (without it they all compile uncached): when ccache is the compiler
# launcher, it runs with them added to its own configuration's.
option(GAME_PCH "Precompile the heavy third-party and standard headers (GCC)" ON)
if(GAME_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "(^|/)ccache$")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER_LAUNCHER} --get-config sloppiness
    OUTPUT_VARIABLE _game_sloppiness OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  string(REGEX REPLACE "[ ,]+" "," _game_sloppiness "${_game_sloppiness},pch_defines,time_macros")
  string(REGEX REPLACE "^,+" "" _game_sloppiness "${_game_sloppiness}")
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=${_game_sloppiness}
      ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()
set(GAME_PCH_HEADERS
  <algorithm> <array> <chrono> <cstdint> <functional> <map> <memory> <optional> <set> <sstream>
  <string> <string_view> <unordered_map> <unordered_set> <utility> <variant> <vector>
  <fmt/format.h> <glm/glm.hpp> <nlohmann/json.hpp> ${PROJECT_SOURCE_DIR}/cmake/JsonExtern.h)

# _game_pch(<target> engine|lib|test): <target> compiles with the precompiled headers of its kind.
function(_game_pch target kind)
  if(NOT GAME_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  set(pch game_pch_${kind})
  if(NOT TARGET ${pch})
    add_library(${pch} STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
    target_link_libraries(${pch} PRIVATE game_options fmt::fmt glm::glm nlohmann_json::nlohmann_json
                                         PkgConfig::SDL2 Threads::Threads)
    set(headers ${GAME_PCH_HEADERS})
    if(NOT kind STREQUAL "engine" AND ALSA_FOUND)
      target_link_libraries(${pch} PRIVATE PkgConfig::ALSA)
    endif()
    if(kind STREQUAL "test")
      target_link_libraries(${pch} PRIVATE GTest::gtest GTest::gmock)
      target_compile_options(${pch} PRIVATE $<$<CONFIG:Debug>:-O0>)
      list(APPEND headers <gmock/gmock.h> <gtest/gtest.h>)
    endif()
    target_precompile_headers(${pch} PRIVATE ${headers})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${pch})
endfunction()

# Unity builds: with GAME_UNITY, the libraries' and the tests' .cpp files compile GAME_UNITY_BATCH at
# a time as one unit each (CMake's UNITY_BUILD), so the headers and template instantiations that
# they share (JSON above all) are compiled once per batch instead of once per file. A one-file
# change then recompiles its batch: the `test` preset (make test, CI) turns it on, the `dev` preset
# leaves it off. Measured on the sanitized build (game_levels and its tests, 15 files, machine busy):
# 188 s of CPU one file a unit, 153 s in batches of 4, 119 s of 8, 106 s of 16; a batch of 8 costs
# some 40 s to recompile against 12 s for one file, and 16 would double that for a tenth less. A file that cannot share a unit (file-local names that clash with another file's)
# is left out with SKIP_UNITY_BUILD_INCLUSION in its folder's CMakeLists.txt.
option(GAME_UNITY "Compile the libraries and tests in unity batches of GAME_UNITY_BATCH files" OFF)
set(GAME_UNITY_BATCH 8 CACHE STRING "The .cpp files per unit of a unity build (GAME_UNITY)")

# GCC takes the .cpp files that a unity unit includes for headers, and warns of every class there
# that holds a file-local type (a coroutine's frame does, -Wsubobject-linkage): harmless when each
# file is included once. On every target, so that the precompiled headers see the same options.
if(GAME_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(game_options INTERFACE -Wno-subobject-linkage)
endif()

function(_game_unity target)
  if(GAME_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${GAME_UNITY_BATCH})
  endif()
endfunction()

# game_unity_skip(<files>...): these .cpp files of the calling folder compile on their own in a unity
# build (their file-local names clash with another file's of their batch).
function(game_unity_skip)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# game_add_library(<name> [DEPS <targets>...] [EXCLUDE <regex>])
# A static library of every .cpp below the calling folder that is not in a subfolder owning its own CMakeLists.txt
# nor matches the EXCLUDE pattern.
function(game_add_library name)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DEPS;SOURCES" ${ARGN})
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
    if(ARG_EXCLUDE)
      list(FILTER srcs EXCLUDE REGEX "${ARG_EXCLUDE}")
    endif()
  endif()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC game_options ${ARG_DEPS})
    _game_unity(${name})
    # The engine's libraries other than the audio layer, and the platform layer, do not see
    # ALSA's definitions.
    if((name MATCHES "^engine_" AND NOT name STREQUAL "engine_audio") OR name STREQUAL "platform")
      _game_pch(${name} engine)
    else()
      _game_pch(${name} lib)
    endif()
    # The JSON reader and writer that the precompiled headers declare made elsewhere
    # (cmake/JsonExtern.h) are made here, in the library that every program links.
    if(name STREQUAL "engine_core" AND GAME_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/JsonInstances.cpp)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE game_options ${ARG_DEPS})
  endif()
endfunction()

# game_add_test(<name> SOURCES <files>... DEPS <targets>... [LABELS <labels>...])
# A suite that links the whole game (its DEPS hold game_startup or every subsystem) is compiled on
# its own but linked into its area's program, <area>_game_tests, with the area's other such suites:
# one link of the whole game per area instead of one per suite. The area is the folder below tests/
# (tests/app: app) or below tests/src, up to its first "_" (tests/src/ui_main: ui). A suite whose
# sources define process hooks (extern "C", such as the sanitizers' options) keeps a program of its
# own. Either way the suite's name stays a target (compile definitions, include folders and
# dependencies are set on it as before) and its cases, and only those, run as the suite's shuffled
# shards (see _game_test_register).
function(game_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  _game_test_area(area)
  set(whole_game FALSE)
  if(game_startup IN_LIST ARG_DEPS)
    set(whole_game TRUE)
  elseif(GAME_SUBSYSTEM_TARGETS)
    set(whole_game TRUE)
    foreach(t IN LISTS GAME_SUBSYSTEM_TARGETS)
      if(NOT t IN_LIST ARG_DEPS)
        set(whole_game FALSE)
      endif()
    endforeach()
  endif()
  if(whole_game AND area)
    foreach(src IN LISTS ARG_SOURCES)
      get_filename_component(src ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      file(READ ${src} text)
      if(text MATCHES "extern \"C\"")
        set(area "")
      endif()
    endforeach()
  endif()
  if(whole_game AND area)
    add_library(${name} OBJECT ${ARG_SOURCES})
    _game_test_compile(${name} ${ARG_DEPS})
    _game_test_filter(filter ${ARG_SOURCES})
    if(NOT filter)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}: no test cases found in ${ARG_SOURCES}")
    endif()
    set_property(GLOBAL APPEND PROPERTY GAME_TEST_AREAS ${area})
    set_property(GLOBAL APPEND PROPERTY GAME_TEST_AREA_${area} ${name})
    set_target_properties(${name} PROPERTIES GAME_TEST_DEPS "${ARG_DEPS}" GAME_TEST_LABELS "${ARG_LABELS}"
                                             GAME_TEST_FILTER "${filter}")
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  _game_test_compile(${name} ${ARG_DEPS})
  _game_test_link(${name} ${ARG_DEPS})
  _game_test_filter(cases ${ARG_SOURCES})
  _game_test_register(${name} ${name} "${ARG_LABELS}" "" "${cases}")
endfunction()

# The links of a test program: tests/support (built once: the environment, the sanitizer defaults,
# the shared log capture), the suites' libraries and GoogleTest.
function(_game_test_link target)
  target_link_libraries(${target} PRIVATE game_options game_test_support ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endfunction()

function(_game_test_compile target)
  target_link_libraries(${target} PRIVATE game_options game_test_support ${ARGN} GTest::gtest GTest::gmock)
  # The tests' own code compiles without optimisation: at -O1 under the sanitizers their long case
  # bodies took half of the build's compile time, for no gain. The libraries under test keep the
  # build's flags.
  target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:-O0>)
  _game_pch(${target} test)
  _game_unity(${target})
endfunction()

option(GAME_TEST_EACH "Register every test case as a CTest test of its own (one process per case, for debugging) instead of each suite's shuffled shards" OFF)

# _game_test_register(<program> <suite> <labels> <filter> <cases>): the suite's cases in <program>
# (those <filter> selects, all without one) as CTest tests. <cases> is the filter of the suite's
# own cases (their number seeds the cost of a suite without timings).
#
# By default a suite runs as <suite>.shard<i>: GoogleTest's shards (GTEST_TOTAL_SHARDS,
# GTEST_SHARD_INDEX) of its cases, each shard one process that runs its cases in shuffled order, so
# every case runs once per run beside other cases of its suite, and a case that leaves state behind
# for the next, or needs a fresh process, fails. The seed is in the output ("Randomizing tests'
# orders with a seed of N"): GTEST_RANDOM_SEED=N in the environment of `ctest -R` repeats it. The
# number of shards and their expected times come from tests/ctest_costs.txt (one line per shard,
# `make test-costs` renews it from the last run's case times, which each shard writes to
# Testing/gtest/<shard>.json); a suite not in it runs as one shard. With GAME_TEST_EACH every case
# is a CTest test of its own instead (`make test-each`), one process per case.
function(_game_test_register program suite labels filter cases)
  set_property(GLOBAL APPEND PROPERTY GAME_TEST_SUITE_LINES "${suite} $<TARGET_FILE:${program}> ${filter}")
  if(GAME_TEST_EACH)
    include(GoogleTest)
    set(args "")
    if(filter)
      set(args TEST_FILTER "${filter}")
    endif()
    # The rest of the test environment (audio driver, assets folder, sanitizer options) is set by
    # tests/support/test_environment.cpp, linked into every test: CTest's ENVIRONMENT list does not
    # survive test discovery whole.
    gtest_discover_tests(${program} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 ${args}
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      PROPERTIES LABELS "${labels}" ENVIRONMENT "SDL_VIDEODRIVER=offscreen")
    return()
  endif()
  _game_test_seed_costs(shard_costs ${suite})
  list(LENGTH shard_costs shards)
  if(shards EQUAL 0)
    string(REGEX MATCHALL "[^:]+" case_list "${cases}")
    list(LENGTH case_list shard_costs)
    set(shards 1)
  endif()
  math(EXPR last "${shards} - 1")
  foreach(i RANGE ${last})
    set(name ${suite}.shard${i})
    set(command ${program} --gtest_shuffle "--gtest_output=json:${CMAKE_BINARY_DIR}/Testing/gtest/${name}.json")
    if(filter)
      list(APPEND command "--gtest_filter=${filter}")
    endif()
    list(GET shard_costs ${i} cost)
    add_test(NAME ${name} COMMAND ${command} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES LABELS "${labels}" COST ${cost}
      ENVIRONMENT "SDL_VIDEODRIVER=offscreen;GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i}")
  endforeach()
endfunction()

# The expected times of <suite>'s shards in tests/ctest_costs.txt (lines "<suite>.shard<i> 1
# <seconds>"), in shard order; empty when the suite has none.
function(_game_test_seed_costs out suite)
  get_property(loaded GLOBAL PROPERTY GAME_TEST_COSTS_LOADED)
  if(NOT loaded)
    set_property(GLOBAL PROPERTY GAME_TEST_COSTS_LOADED TRUE)
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
      ${PROJECT_SOURCE_DIR}/tests/ctest_costs.txt)
    file(STRINGS ${PROJECT_SOURCE_DIR}/tests/ctest_costs.txt lines REGEX "^[A-Za-z0-9_]+\\.shard[0-9]+ ")
    foreach(line IN LISTS lines)
      if(line MATCHES "^([A-Za-z0-9_]+)\\.shard([0-9]+) [0-9]+ ([0-9.]+)")
        set(s ${CMAKE_MATCH_1})
        set(i ${CMAKE_MATCH_2})
        set_property(GLOBAL PROPERTY GAME_TEST_COST_${s}_${i} ${CMAKE_MATCH_3})
        get_property(count GLOBAL PROPERTY GAME_TEST_SHARDS_${s})
        if(NOT count OR count LESS_EQUAL i)
          math(EXPR count "${i} + 1")
          set_property(GLOBAL PROPERTY GAME_TEST_SHARDS_${s} ${count})
        endif()
      endif()
    endforeach()
  endif()
  set(costs "")
  get_property(count GLOBAL PROPERTY GAME_TEST_SHARDS_${suite})
  if(count)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      get_property(cost GLOBAL PROPERTY GAME_TEST_COST_${suite}_${i})
      if(NOT cost)
        set(cost 1)
      endif()
      list(APPEND costs ${cost})
    endforeach()
  endif()
  set(${out} "${costs}" PARENT_SCOPE)
endfunction()

# tests/suites.txt: every suite as "<suite> <program> <filter>" (no filter: the program's cases), for
# scripts/test_costs.py and the areas' .parts checks (both read it through scripts/test_suites.py).
function(game_write_test_suites)
  get_property(lines GLOBAL PROPERTY GAME_TEST_SUITE_LINES)
  list(JOIN lines "\n" text)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/tests/suites.txt CONTENT "${text}\n")
endfunction()

# The area of a whole-game suite in the calling folder, empty outside tests/.
function(_game_test_area out)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  set(area "")
  if(rel MATCHES "^\\.\\.")
    # not below tests/
  elseif(rel MATCHES "^src/([A-Za-z0-9]+)")
    set(area ${CMAKE_MATCH_1})
  elseif(rel MATCHES "^([A-Za-z0-9]+)")
    set(area ${CMAKE_MATCH_1})
  endif()
  set(${out} ${area} PARENT_SCOPE)
endfunction()

# A GoogleTest filter that selects exactly the cases the sources define.
function(_game_test_filter out)
  set(ws "[ \t\r\n]*")
  set(id "[A-Za-z0-9_]+")
  set(cases "")
  foreach(src IN LISTS ARGN)
    get_filename_component(src ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(READ ${src} text)
    string(REGEX MATCHALL "\n[ \t]*(TYPED_TEST_P|TYPED_TEST|TEST_F|TEST_P|TEST)\\(${ws}${id}${ws},${ws}${id}" found "\n${text}")
    foreach(f IN LISTS found)
      string(REGEX REPLACE "^\n[ \t]*([A-Z_]+)\\(${ws}(${id})${ws},${ws}(${id})$" "\\1;\\2;\\3" parts "${f}")
      list(GET parts 0 kind)
      list(GET parts 1 suite)
      list(GET parts 2 case)
      if(kind STREQUAL "TEST_P")
        list(APPEND cases "*/${suite}.${case}/*")
      elseif(kind MATCHES "^TYPED_TEST")
        list(APPEND cases "${suite}/*.${case}")
      else()
        list(APPEND cases "${suite}.${case}")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES cases)
  string(JOIN ":" filter ${cases})
  set(${out} "${filter}" PARENT_SCOPE)
endfunction()

# The areas' programs, once every test folder has been added: each links its suites' objects and
# libraries once. <area>_game_tests.parts checks (from tests/suites.txt) that every case of the
# program belongs to exactly one suite, so that no case escapes the per-suite runs.
function(game_add_test_areas)
  get_property(areas GLOBAL PROPERTY GAME_TEST_AREAS)
  list(REMOVE_DUPLICATES areas)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  foreach(area IN LISTS areas)
    get_property(suites GLOBAL PROPERTY GAME_TEST_AREA_${area})
    set(program ${area}_game_tests)
    add_executable(${program})
    foreach(suite IN LISTS suites)
      get_target_property(deps ${suite} GAME_TEST_DEPS)
      get_target_property(labels ${suite} GAME_TEST_LABELS)
      get_target_property(filter ${suite} GAME_TEST_FILTER)
      target_sources(${program} PRIVATE $<TARGET_OBJECTS:${suite}>)
      _game_test_link(${program} ${deps})
      _game_test_register(${program} ${suite} "${labels}" "${filter}" "${filter}")
    endforeach()
    add_test(NAME ${program}.parts
      COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/check_test_parts.py
              $<TARGET_FILE:${program}> ${CMAKE_BINARY_DIR}/tests/suites.txt)
    set_tests_properties(${program}.parts PROPERTIES LABELS unit)
  endforeach()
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

# game_add_protos(<target> <proto file>...): compiles the .proto files of the calling folder's proto/
# into the target (C++), their headers included by file name.
function(game_add_protos target)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/proto_gen)
  file(MAKE_DIRECTORY ${out})
  list(TRANSFORM ARGN PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/proto/ OUTPUT_VARIABLE protos)
  protobuf_generate(TARGET ${target} LANGUAGE cpp PROTOS ${protos} IMPORT_DIRS ${CMAKE_CURRENT_SOURCE_DIR}/proto
                    PROTOC_OUT_DIR ${out})
  # protoc writes below a folder named after the .proto file's folder.
  target_include_directories(${target} PRIVATE ${out} ${out}/proto)
endfunction()
