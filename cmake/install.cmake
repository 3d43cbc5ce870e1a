# Installing the game (Debian games layout, freedesktop menu entry, icons,
# AppStream metainfo, man page) and packaging it as a .deb with CPack.
#
#   cmake --install build --prefix P      (DESTDIR honoured)
#     P/games/vorp                        the game
#     P/share/games/vorp/data/            the three archives
#     P/share/applications/ID.desktop     menu entry
#     P/share/icons/hicolor/NxN/apps/ID.png
#     P/share/metainfo/ID.metainfo.xml
#     P/share/man/man6/vorp.6.gz
#     P/share/doc/vorp/                   licences, the machine-readable copyright and
#                                         changelog.gz (made from CHANGELOG.md)
#
# The game finds its data relative to its own executable, so the installed
# tree may be moved as a whole.

set(VORP_APP_ID org.vorpgame.vorp)
set(VORP_HOMEPAGE "https://vorpgame.org/" CACHE STRING "Home page named in the metainfo")
set(VORP_SCREENSHOT_URL "https://vorpgame.org/screens" CACHE STRING
    "Where the pictures of docs/screens are published, for the metainfo")

set(VORP_DIST ${CMAKE_SOURCE_DIR}/dist/linux)
set(VORP_DIST_OUT ${CMAKE_BINARY_DIR}/dist)
configure_file(${VORP_DIST}/vorp.desktop.in ${VORP_DIST_OUT}/${VORP_APP_ID}.desktop @ONLY)
configure_file(${VORP_DIST}/vorp.metainfo.xml.in ${VORP_DIST_OUT}/${VORP_APP_ID}.metainfo.xml @ONLY)
configure_file(${VORP_DIST}/vorp.6.in ${VORP_DIST_OUT}/vorp.6 @ONLY)

# The man page goes compressed, and the players' CHANGELOG.md becomes the
# package's Debian changelog, both as Debian wants them (gzip -9, no name or
# time stamp in the header).
set(VORP_MAINTAINER "The Vorp developers <vorp@vorpgame.org>")
add_custom_command(
  OUTPUT ${VORP_DIST_OUT}/vorp.6.gz
  COMMAND bash -c "gzip -9n -c '${VORP_DIST_OUT}/vorp.6' > '${VORP_DIST_OUT}/vorp.6.gz'"
  DEPENDS ${VORP_DIST_OUT}/vorp.6
  COMMENT "Compressing the man page" VERBATIM)
add_custom_command(
  OUTPUT ${VORP_DIST_OUT}/changelog.gz
  COMMAND bash -c "set -o pipefail; bash '${VORP_DIST}/changelog.sh' '${CMAKE_SOURCE_DIR}/CHANGELOG.md' \
'${VORP_VERSION}' '${VORP_MAINTAINER}' | gzip -9n > '${VORP_DIST_OUT}/changelog.gz'"
  DEPENDS ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${VORP_DIST}/changelog.sh
  COMMENT "Making the package changelog from CHANGELOG.md" VERBATIM)
add_custom_target(package-docs ALL DEPENDS ${VORP_DIST_OUT}/vorp.6.gz ${VORP_DIST_OUT}/changelog.gz)

# The icons come from the art generator, like every other picture.
set(VORP_ICON_SIZES 16 32 48 64 128 256)
set(VORP_ICON_DIR ${VORP_GEN}/icons)
set(VORP_ICON_FILES)
foreach(size ${VORP_ICON_SIZES})
  list(APPEND VORP_ICON_FILES ${VORP_ICON_DIR}/${size}x${size}/vorp.png)
endforeach()
add_custom_command(
  OUTPUT ${VORP_ICON_FILES}
  COMMAND vorp-artgen ${CMAKE_SOURCE_DIR}/assets/art --icons ${VORP_ICON_DIR}
  DEPENDS vorp-artgen ${CMAKE_SOURCE_DIR}/assets/art/sprites.txt
  COMMENT "Drawing the desktop icons")
add_custom_target(desktop-icons ALL DEPENDS ${VORP_ICON_FILES})

install(TARGETS vorp RUNTIME DESTINATION games)
install(FILES ${VORP_ARCHIVES} DESTINATION share/games/vorp/data)
install(FILES ${VORP_DIST_OUT}/${VORP_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${VORP_DIST_OUT}/${VORP_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${VORP_DIST_OUT}/vorp.6.gz DESTINATION share/man/man6)
foreach(size ${VORP_ICON_SIZES})
  install(FILES ${VORP_ICON_DIR}/${size}x${size}/vorp.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps
          RENAME ${VORP_APP_ID}.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/LICENSE.assets ${VORP_DIST}/copyright
              ${VORP_DIST_OUT}/changelog.gz
        DESTINATION share/doc/vorp)

# `make deb` (cpack -G DEB in the build tree) packs the same tree under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorp)
set(CPACK_PACKAGE_VERSION ${VORP_VERSION})
set(CPACK_PACKAGE_VENDOR "The Vorp developers")
set(CPACK_PACKAGE_CONTACT "${VORP_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tile-puzzle arcade game with crumbling floating tiles")
# CPack puts the summary first and indents every line of this text.
set(CPACK_PACKAGE_DESCRIPTION
    "Steer a small hero across fields of floating tiles that crumble behind him.
Every breakable tile must be gone before the clock runs out; step into a
hole, or stand too long on a fragile tile, and you fall. 48 levels and a
classic set of 32, passwords, highscores, music and sound.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VORP_HOMEPAGE})
# Runtime dependencies from the libraries the game really links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build/;/\\\\.git/")
include(CPack)

# The `deb` target builds the package and checks its fields and layout.
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE VORP_DEB_ARCH
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
set(VORP_DEB ${CMAKE_BINARY_DIR}/vorp_${VORP_VERSION}_${VORP_DEB_ARCH}.deb)
add_custom_target(deb
  COMMAND cpack -G DEB --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/check_deb.sh ${VORP_DEB} ${VORP_VERSION} ${VORP_APP_ID}
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  COMMENT "Packing and checking ${VORP_DEB}")
