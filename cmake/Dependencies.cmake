# System libraries (Debian 12 packages, see scripts/deps.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(fmt REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(CURL REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Protobuf REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(glm REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
# The asset packer rasterises the SVG sprite sources and draws the word sprites.
pkg_check_modules(RSVG REQUIRED IMPORTED_TARGET librsvg-2.0)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo cairo-ft)
# Optional: lets the audio layer silence ALSA's own error lines when there is no sound card.
pkg_check_modules(ALSA IMPORTED_TARGET alsa)

# Header-only libraries.
add_library(msgpack_headers INTERFACE)
target_compile_definitions(msgpack_headers INTERFACE MSGPACK_NO_BOOST)
# cpp-httplib: Debian's is a split build whose definitions live in libcpp-httplib.so, compiled with
# the feature macros that its cpp-httplib.pc names (they change the classes' layout, so every user
# of the header must see them too). A header-only copy without the .pc is used as it is.
pkg_check_modules(CPP_HTTPLIB IMPORTED_TARGET cpp-httplib)
add_library(httplib_headers INTERFACE)
if(CPP_HTTPLIB_FOUND)
  target_link_libraries(httplib_headers INTERFACE PkgConfig::CPP_HTTPLIB)
  message(STATUS "cpp-httplib ${CPP_HTTPLIB_VERSION} from pkg-config: ${CPP_HTTPLIB_CFLAGS}")
else()
  find_path(HTTPLIB_INCLUDE_DIR httplib.h REQUIRED)
  target_include_directories(httplib_headers INTERFACE ${HTTPLIB_INCLUDE_DIR})
endif()
target_link_libraries(httplib_headers INTERFACE OpenSSL::SSL OpenSSL::Crypto Threads::Threads)
