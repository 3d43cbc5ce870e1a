# The level editor's page, edit.html beside the game's index.html: the
# desktop editor's window (tools/edit) on the game's shared code, with the
# browser sides of its seams (*_web.cpp there), and its live verdict in a
# module of its own (verdict.js + verdict.wasm) that a worker runs.
set(VORP_EDIT_DIR ${CMAKE_SOURCE_DIR}/tools/edit)

add_executable(vorp-edit
  ${VORP_EDIT_DIR}/main_web.cpp ${VORP_EDIT_DIR}/edit_model.cpp ${VORP_EDIT_DIR}/editor.cpp
  ${VORP_EDIT_DIR}/verdict_web.cpp ${VORP_EDIT_DIR}/verdict_wire.cpp ${VORP_EDIT_DIR}/level_shelf.cpp
  # Codes to hand on, as short as the desktop's and the same.
  ${CMAKE_SOURCE_DIR}/src/game/code_deflate.cpp)
set_target_properties(vorp-edit PROPERTIES SUFFIX ".js")
target_link_libraries(vorp-edit PRIVATE vorp_web_shared ${VORP_WEB_LIBS}/lib/libmodplug.a ${VORP_WEB_LIBS}/lib/libz.a)
target_include_directories(vorp-edit PRIVATE src ${VORP_EDIT_DIR} ${VORP_WEB_LIBS}/include ${CMAKE_SOURCE_DIR}/tools/solve)
target_compile_options(vorp-edit PRIVATE ${VORP_WARNINGS} -Os -flto)
target_compile_definitions(vorp-edit PRIVATE constinit= VORP_VERSION_TEXT="${VORP_VERSION}")
target_link_options(vorp-edit PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -Os -flto -sMALLOC=emmalloc
  -sUSE_SDL=1
  -sSTB_IMAGE=1 "-sEXPORTED_FUNCTIONS=[_main,_malloc,_free,_stbi_load_from_memory,_stbi_image_free]"
  "-sEXPORTED_RUNTIME_METHODS=[ccall]"
  -sINITIAL_MEMORY=33554432 -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  -lidbfs.js
  # The same package as the game's; the page loads the game's copy
  # (edit.html's locateFile), and the build checks the two are the same.
  --preload-file ${VORP_WEB_DATA}@/data)
set_property(TARGET vorp-edit APPEND PROPERTY LINK_DEPENDS ${VORP_WEB_ARCHIVES})

# The verdict module: the solver on the game's rules, built for speed (a
# search is what the author waits for), nothing to draw or play. Asyncify
# lets it hand the page its thread back when no worker can run it.
add_executable(verdict
  ${VORP_EDIT_DIR}/verdict_module_web.cpp ${VORP_EDIT_DIR}/verdict_wire.cpp
  ${CMAKE_SOURCE_DIR}/tools/solve/solver.cpp ${CMAKE_SOURCE_DIR}/tools/solve/walk_proof_none.cpp
  ${CMAKE_SOURCE_DIR}/src/core/game_state.cpp ${CMAKE_SOURCE_DIR}/src/game/field_rules.cpp
  ${CMAKE_SOURCE_DIR}/src/game/level.cpp ${CMAKE_SOURCE_DIR}/src/game/level_check.cpp ${CMAKE_SOURCE_DIR}/src/game/play_step.cpp
  ${CMAKE_SOURCE_DIR}/src/game/level_text.cpp ${CMAKE_SOURCE_DIR}/src/game/level_pack_web.cpp
  ${CMAKE_SOURCE_DIR}/src/data/archive.cpp ${CMAKE_SOURCE_DIR}/src/data/file_read.cpp)
set_target_properties(verdict PROPERTIES SUFFIX ".js")
target_include_directories(verdict PRIVATE src ${VORP_EDIT_DIR} ${VORP_WEB_LIBS}/include ${CMAKE_SOURCE_DIR}/tools/solve)
target_compile_options(verdict PRIVATE ${VORP_WARNINGS} -O2)
target_compile_definitions(verdict PRIVATE constinit= VORP_VERSION_TEXT="${VORP_VERSION}")
target_link_libraries(verdict PRIVATE ${VORP_WEB_LIBS}/lib/libz.a)
target_link_options(verdict PRIVATE
  -O2 -sASYNCIFY -sASYNCIFY_STACK_SIZE=1048576
  -sMODULARIZE=1 -sEXPORT_NAME=VorpVerdictModule
  -sENVIRONMENT=web,worker -sFILESYSTEM=0
  "-sEXPORTED_FUNCTIONS=[_verdict_solve]" "-sEXPORTED_RUNTIME_METHODS=[ccall]"
  -sALLOW_MEMORY_GROWTH=1)

set(VORP_EDIT_PAGE
  ${CMAKE_SOURCE_DIR}/web/edit.html ${CMAKE_SOURCE_DIR}/web/edit_page.js ${CMAKE_SOURCE_DIR}/web/edit.css
  ${CMAKE_SOURCE_DIR}/web/edit_verdict.js ${CMAKE_SOURCE_DIR}/web/verdict_worker.js)
add_custom_command(TARGET vorp-edit POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E compare_files $<TARGET_FILE_DIR:vorp-edit>/vorp-edit.data $<TARGET_FILE_DIR:vorp>/vorp.data
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VORP_DIST}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different
          $<TARGET_FILE_DIR:vorp-edit>/vorp-edit.js $<TARGET_FILE_DIR:vorp-edit>/vorp-edit.wasm ${VORP_DIST}
  COMMENT "Editor page in dist/")
add_dependencies(vorp-edit vorp)
add_custom_command(TARGET verdict POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VORP_DIST}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different
          $<TARGET_FILE_DIR:verdict>/verdict.js $<TARGET_FILE_DIR:verdict>/verdict.wasm ${VORP_DIST}
  COMMENT "Verdict module in dist/")
# The page's files change without anything being relinked.
add_custom_target(web_edit_page ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VORP_DIST}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VORP_EDIT_PAGE} ${VORP_DIST}
  DEPENDS vorp-edit verdict)
