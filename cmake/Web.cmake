# The libraries of the web build: built for WebAssembly by scripts/web, each into its own
# prefix (CUPIDORE_WEB_PREFIXES), and offered under the same target names as on the desktop.
set(CUPIDORE_WEB_PREFIXES "" CACHE STRING "Prefixes of the libraries built for the web")
set(CUPIDORE_WEB_FONT_INDEX "" CACHE FILEPATH "Index of the fallback font slices served beside the app")

function(cupidore_web_library target lib include_suffix)
  # Found afresh at each configure: a library's prefix changes with its recipe.
  string(REPLACE "::" "_" _var ${target})
  unset(_lib_${target} CACHE)
  unset(_inc_${_var} CACHE)
  find_library(_lib_${target} NAMES ${lib} PATHS ${CUPIDORE_WEB_PREFIXES} PATH_SUFFIXES lib
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  find_path(_inc_${_var} NAMES ${ARGN} PATHS ${CUPIDORE_WEB_PREFIXES}
    PATH_SUFFIXES include/${include_suffix} include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_link_libraries(${target} INTERFACE ${_lib_${target}})
  target_include_directories(${target} INTERFACE ${_inc_${_var}})
endfunction()

cupidore_web_library(web_zlib libz.a "" zlib.h)
cupidore_web_library(PNG::PNG libpng16.a "" png.h)
target_link_libraries(PNG::PNG INTERFACE web_zlib)
# Built with PNG, for the colour emoji font's glyphs.
cupidore_web_library(PkgConfig::FREETYPE libfreetype.a freetype2 ft2build.h)
target_link_libraries(PkgConfig::FREETYPE INTERFACE PNG::PNG web_zlib)
cupidore_web_library(PkgConfig::SDL2 libSDL2.a SDL2 SDL.h)
cupidore_web_library(PkgConfig::HARFBUZZ libharfbuzz.a harfbuzz hb.h)
cupidore_web_library(PkgConfig::FRIBIDI libfribidi.a fribidi fribidi.h)
cupidore_web_library(SQLite::SQLite3 libsqlite3.a "" sqlite3.h)
cupidore_web_library(PkgConfig::TURBOJPEG libturbojpeg.a "" turbojpeg.h)
cupidore_web_library(PkgConfig::LIBJPEG libjpeg.a "" jpeglib.h)
cupidore_web_library(PkgConfig::EXIF libexif.a "" libexif/exif-data.h)

# nlohmann-json is header-only: its folder alone, not the host's whole include tree.
find_path(_nlohmann_dir nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(_nlohmann_copy ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${_nlohmann_copy})
file(CREATE_LINK ${_nlohmann_dir}/nlohmann ${_nlohmann_copy}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${_nlohmann_copy})

# Emscripten's inline JavaScript ($0, $1) is not pedantic C++.
add_compile_options(-Wno-dollar-in-identifier-extension)

# Threads come from -pthread, set for every file of the web build.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# The density sets of the pictures packed beside the program (folders of
# assets/permanentassets); the app takes the nearest above its scale among those it finds.
set(CUPIDORE_WEB_ATLAS_SETS "1.5x" CACHE STRING "Density sets of the pictures packed for the web")
file(GLOB _atlas_sets RELATIVE ${CMAKE_SOURCE_DIR}/assets/permanentassets
  ${CMAKE_SOURCE_DIR}/assets/permanentassets/*x)
set(_atlas_excluded "")
foreach(_set ${_atlas_sets})
  if(NOT _set IN_LIST CUPIDORE_WEB_ATLAS_SETS)
    list(APPEND _atlas_excluded "--exclude-file ${CMAKE_SOURCE_DIR}/assets/permanentassets/${_set}")
  endif()
endforeach()

# How the program is linked for the page: the browser's fetch for HTTP, browser storage for
# the data folder, a pool of workers for the threads (decoding, file reads), no WebGL
# extensions switched on (the renderer needs none, and each costs a slow phone milliseconds
# at the start), the install folder packed beside the program, the wasm heap growing as
# pictures need.
string(JOIN " " CUPIDORE_WEB_LINK_FLAGS
  -sFETCH=1 -lidbfs.js -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sPTHREAD_POOL_SIZE=6 -sEXIT_RUNTIME=0 -sENVIRONMENT=web,worker
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  "-sEXPORTED_FUNCTIONS=_main,_malloc,_free,_pf_web_back,_pf_web_text,_pf_web_editing,_pf_web_key,_pf_web_page_hidden,_pf_web_fetched,_pf_web_picked,_pf_web_shared,_pf_web_dump,_pf_web_frames,_pf_web_resize,_pf_web_state,_pf_web_access_on,_pf_web_access_activate,_pf_web_access_focus,_pf_web_access_stats,_pf_web_reduced_motion"
  "-sEXPORTED_RUNTIME_METHODS=FS,callMain,stringToUTF8,lengthBytesUTF8,UTF8ToString,addRunDependency,removeRunDependency"
  "--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets" "--exclude-file ${CMAKE_SOURCE_DIR}/assets/tour" ${_atlas_excluded}
  -Wno-pthreads-mem-growth)
if(CUPIDORE_WEB_FONT_INDEX)
  string(APPEND CUPIDORE_WEB_LINK_FLAGS " --preload-file ${CUPIDORE_WEB_FONT_INDEX}@/fonts/index.txt")
endif()
# Install-folder files fetched after the start (an index of path, served name, picture size):
# left out of the packed folder, their index packed in their place.
set(CUPIDORE_WEB_STREAM_INDEX "" CACHE FILEPATH "Index of the install-folder files streamed in after the start")
if(CUPIDORE_WEB_STREAM_INDEX)
  file(STRINGS ${CUPIDORE_WEB_STREAM_INDEX} _streamed)
  foreach(_line ${_streamed})
    string(REGEX MATCH "^[^ ]+" _path "${_line}")
    string(APPEND CUPIDORE_WEB_LINK_FLAGS " --exclude-file ${CMAKE_SOURCE_DIR}/assets/${_path}")
  endforeach()
  string(APPEND CUPIDORE_WEB_LINK_FLAGS " --preload-file ${CUPIDORE_WEB_STREAM_INDEX}@/stream/index.txt")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CUPIDORE_WEB_STREAM_INDEX})
endif()
# The fonts' licences, which the app never reads, are served beside the program instead.
file(GLOB _licences ${CMAKE_SOURCE_DIR}/assets/fonts/*.txt)
foreach(_licence ${_licences})
  string(APPEND CUPIDORE_WEB_LINK_FLAGS " --exclude-file ${_licence}")
endforeach()
set(CMAKE_EXE_LINKER_FLAGS "${CMAKE_EXE_LINKER_FLAGS} ${CUPIDORE_WEB_LINK_FLAGS}")

# Sized for a phone's link: the whole program optimised for size, across its files at link time
# (which also drops the code of what the build's settings switch off, such as the database).
option(CUPIDORE_WEB_LTO "Optimise the web build across its files at link time" ON)
add_compile_options(-Oz)
add_link_options(-Oz)
if(CUPIDORE_WEB_LTO)
  add_compile_options(-flto)
  add_link_options(-flto)
endif()
