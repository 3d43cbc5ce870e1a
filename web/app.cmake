# What makes the page a phone-playable, installable web app: the touch
# controls, the gamepad bridge, the manifest with its icons (drawn by
# vorp-artgen in the native tree, VORP_WEB_ICONS) and the offline worker.
if(NOT VORP_WEB_ICONS)
  message(FATAL_ERROR "The browser build needs -DVORP_WEB_ICONS=... (use make web)")
endif()

set(VORP_APP_FILES
  ${CMAKE_SOURCE_DIR}/web/touch.js ${CMAKE_SOURCE_DIR}/web/touch.css ${CMAKE_SOURCE_DIR}/web/gamepad.js
  ${CMAKE_SOURCE_DIR}/web/offline.js ${CMAKE_SOURCE_DIR}/web/early_audio.js
  ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest
  ${VORP_WEB_ICONS}/icon-192.png ${VORP_WEB_ICONS}/icon-512.png)
add_custom_target(web_app_files ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VORP_DIST}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VORP_APP_FILES} ${VORP_DIST}
  DEPENDS vorp)

# The worker lists whatever dist/ holds once everything else is in it, so
# it comes last: the deferred call below makes it wait for every other
# target of the build, including ones added after this file.
add_custom_target(web_offline ALL
  COMMAND ${CMAKE_COMMAND} -DDIST=${VORP_DIST} -DTEMPLATE=${CMAKE_SOURCE_DIR}/web/sw.js
          -P ${CMAKE_SOURCE_DIR}/web/offline_worker.cmake
  COMMENT "Offline worker for the files in dist/")
function(vorp_offline_worker_last)
  get_property(targets DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
  list(REMOVE_ITEM targets web_offline)
  add_dependencies(web_offline ${targets})
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL vorp_offline_worker_last)
