# The browser build: the game alone, compiled by Emscripten into
# vorp.js + vorp.wasm + vorp.data, and a page that loads them, in dist/.
# Run through `make web`, which first builds the native tree (its asset
# tools make the archives) and the wasm libraries from Debian's sources:
#   VORP_WEB_LIBS    directory with include/ and lib/ of zlib and libmodplug
#   VORP_WEB_DATA    directory holding gfx.zda, sfx.zda and maps.zda
if(NOT VORP_WEB_LIBS OR NOT VORP_WEB_DATA)
  message(FATAL_ERROR "The browser build needs -DVORP_WEB_LIBS=... and -DVORP_WEB_DATA=... (use make web)")
endif()

set(VORP_WARNINGS -Wall -Wextra -Wshadow -Wno-missing-field-initializers)

file(GLOB VORP_WEB_SOURCES CONFIGURE_DEPENDS src/*/*.cpp)
# The native sides of the seams and the native entry point stay out, and
# so do the PNG screenshots, which only the desktop tools and tests take. A
# source with a *_web.cpp beside it is replaced by that one.
list(FILTER VORP_WEB_SOURCES EXCLUDE REGEX "_native\\.cpp$")
list(REMOVE_ITEM VORP_WEB_SOURCES ${CMAKE_SOURCE_DIR}/src/frame/main.cpp
                                  ${CMAKE_SOURCE_DIR}/src/video/screenshot.cpp)
foreach(source ${VORP_WEB_SOURCES})
  string(REGEX REPLACE "_web\\.cpp$" ".cpp" desktop_side ${source})
  if(NOT desktop_side STREQUAL source)
    list(REMOVE_ITEM VORP_WEB_SOURCES ${desktop_side})
  endif()
endforeach()

# The level solver's search checks shared levels before they are played;
# the page has no SAT library, so the walk proof is the empty one.
list(APPEND VORP_WEB_SOURCES ${CMAKE_SOURCE_DIR}/tools/solve/solver.cpp
                             ${CMAKE_SOURCE_DIR}/tools/solve/walk_proof_none.cpp)

# What only shared levels and replays use is built for size: the page's
# weight is checked, and none of it runs per frame at speed.
set_source_files_properties(
  ${CMAKE_SOURCE_DIR}/tools/solve/solver.cpp ${CMAKE_SOURCE_DIR}/src/game/level_code.cpp
  ${CMAKE_SOURCE_DIR}/src/game/replay.cpp ${CMAKE_SOURCE_DIR}/src/game/replay_watch.cpp
  ${CMAKE_SOURCE_DIR}/src/game/json_reader.cpp ${CMAKE_SOURCE_DIR}/src/game/shared_level.cpp
  ${CMAKE_SOURCE_DIR}/src/frame/shared_verdict.cpp ${CMAKE_SOURCE_DIR}/src/frame/main_loop.cpp
  ${CMAKE_SOURCE_DIR}/src/game/code_deflate_web.cpp ${CMAKE_SOURCE_DIR}/src/game/level_check.cpp
  PROPERTIES COMPILE_OPTIONS -Oz)

# Everything but the entry point is shared with the editor's page
# (web/edit.cmake), compiled once.
# The game's codes come from the light packer (code_deflate_web.cpp); the
# editor makes codes to hand on and takes zlib's own.
set(VORP_WEB_SHARED_SOURCES ${VORP_WEB_SOURCES})
list(REMOVE_ITEM VORP_WEB_SHARED_SOURCES ${CMAKE_SOURCE_DIR}/src/frame/main_web.cpp
                                         ${CMAKE_SOURCE_DIR}/src/game/code_deflate_web.cpp)
add_library(vorp_web_shared OBJECT ${VORP_WEB_SHARED_SOURCES})
add_executable(vorp src/frame/main_web.cpp src/game/code_deflate_web.cpp)
target_link_libraries(vorp PRIVATE vorp_web_shared)
set_target_properties(vorp PROPERTIES SUFFIX ".js")
foreach(target vorp_web_shared vorp)
  target_include_directories(${target} PRIVATE src ${VORP_WEB_LIBS}/include ${CMAKE_SOURCE_DIR}/tools/solve)
  # The page's weight is what a phone waits for, and a frame here is mostly
  # the browser's drawing: the game is built for size, across files
  # (link-time optimisation lets the linker drop and fold what no path
  # reaches), with the smaller allocator. Together they take a fifth off
  # the code.
  target_compile_options(${target} PRIVATE ${VORP_WARNINGS} -Os -flto)
  # Emscripten's clang 14 refuses constinit on thread_local variables when
  # building without threads, although their initialisers are constant. The
  # keyword only asks the compiler to prove that, and the native build does.
  target_compile_definitions(${target} PRIVATE constinit= VORP_VERSION_TEXT="${VORP_VERSION}")
endforeach()
target_link_libraries(vorp PRIVATE ${VORP_WEB_LIBS}/lib/libmodplug.a ${VORP_WEB_LIBS}/lib/libz.a)

set(VORP_WEB_ARCHIVES ${VORP_WEB_DATA}/gfx.zda ${VORP_WEB_DATA}/sfx.zda ${VORP_WEB_DATA}/maps.zda)
target_link_options(vorp PRIVATE
  # The game's screen loops block; Asyncify lets each frame hand control
  # back to the browser from inside them.
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -Os -flto -sMALLOC=emmalloc
  # The solver's search never waits for the browser; left uninstrumented it
  # is smaller and quicker. (A pattern that no longer matches only warns.)
  "-sASYNCIFY_REMOVE=['*Search*','shared_level_verdict*']"
  -sUSE_SDL=1
  # Emscripten's SDL decodes BMP through stb_image, called from its JS side.
  -sSTB_IMAGE=1 "-sEXPORTED_FUNCTIONS=[_main,_stbi_load_from_memory,_stbi_image_free]"
  -sINITIAL_MEMORY=33554432 -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  -lidbfs.js
  --preload-file ${VORP_WEB_DATA}@/data)
set_property(TARGET vorp APPEND PROPERTY LINK_DEPENDS ${VORP_WEB_ARCHIVES})

# dist/: exactly what a web server needs.
set(VORP_DIST ${CMAKE_BINARY_DIR}/dist)
add_custom_command(TARGET vorp POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VORP_DIST}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different
          ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/share.js
          $<TARGET_FILE_DIR:vorp>/vorp.js $<TARGET_FILE_DIR:vorp>/vorp.wasm $<TARGET_FILE_DIR:vorp>/vorp.data
          ${VORP_DIST}
  COMMENT "Page in dist/")
# The page changes without the game being relinked.
add_custom_target(web_page ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VORP_DIST}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/share.js
          ${VORP_DIST}
  DEPENDS vorp)
include(${CMAKE_SOURCE_DIR}/web/app.cmake)
include(${CMAKE_SOURCE_DIR}/web/edit.cmake)
