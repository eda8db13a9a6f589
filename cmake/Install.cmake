# Installing on the desktop. `cmake --install` lays the program out in the usual way under a
# prefix: bin/cupidore, its install folder in share/cupidore/, the menu entry, the icon in the
# hicolor theme, the software-centre metadata and the licence texts; CPack makes a Debian
# package of the same (scripts/package). The program finds its install folder as
# ../share/cupidore from its own folder, so a moved prefix works too, and the build tree gets
# the same shape through a link to the source's assets.
include_guard(GLOBAL)
if(EMSCRIPTEN OR NOT TARGET cupidore)
  return()
endif()
include(GNUInstallDirs)

set(CUPIDORE_APP_ID "com.example.cupidore")
set(CUPIDORE_HOMEPAGE "https://www.example.com/cupidore" CACHE STRING
  "The app's home page, for the package and the software-centre metadata")
set(CUPIDORE_SCREENSHOT_URL "https://www.example.com/cupidore/screenshots" CACHE STRING
  "Where the software-centre screenshots of docs/screenshots/ are published")
set(CUPIDORE_MAINTAINER "The Cupidore developers <cupidore@example.com>" CACHE STRING
  "The package's maintainer")
set(CUPIDORE_RELEASE_DATE "2026-12-24")

# The build tree: share/cupidore beside the program's folder is the source's install folder.
get_target_property(_cupidore_bin cupidore BINARY_DIR)
cmake_path(GET _cupidore_bin PARENT_PATH _cupidore_root)
file(MAKE_DIRECTORY ${_cupidore_root}/share)
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/assets ${_cupidore_root}/share/cupidore SYMBOLIC)

install(TARGETS cupidore RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/cupidore)
# The fonts' licences, beside the fonts in the install folder and here with the app's own.
file(GLOB _cupidore_licences CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/fonts/*.txt)
install(FILES ${CMAKE_SOURCE_DIR}/desktop/copyright ${_cupidore_licences}
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The changelog and the manual page, compressed as Debian keeps them (no name or time stamp
# in the gzip header, so that builds repeat).
configure_file(${CMAKE_SOURCE_DIR}/desktop/changelog.in ${CMAKE_BINARY_DIR}/desktop/changelog @ONLY)
foreach(_doc changelog cupidore.6)
  if(_doc STREQUAL "changelog")
    set(_from ${CMAKE_BINARY_DIR}/desktop/changelog)
  else()
    set(_from ${CMAKE_SOURCE_DIR}/desktop/${_doc})
  endif()
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/desktop/${_doc}.gz
    COMMAND gzip -9nc ${_from} > ${CMAKE_BINARY_DIR}/desktop/${_doc}.gz
    DEPENDS ${_from} VERBATIM)
endforeach()
add_custom_target(cupidore_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/desktop/changelog.gz
                                            ${CMAKE_BINARY_DIR}/desktop/cupidore.6.gz)
install(FILES ${CMAKE_BINARY_DIR}/desktop/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_BINARY_DIR}/desktop/cupidore.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/desktop/${CUPIDORE_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${CMAKE_SOURCE_DIR}/desktop/${CUPIDORE_APP_ID}.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/desktop/${CUPIDORE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/desktop/${CUPIDORE_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon: the SVG as it is, and rendered at the theme's usual sizes.
set(_cupidore_icon ${CMAKE_SOURCE_DIR}/art/icon/cupidore.svg)
install(FILES ${_cupidore_icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${CUPIDORE_APP_ID}.svg)
find_program(CUPIDORE_RSVG_CONVERT rsvg-convert)
if(CUPIDORE_RSVG_CONVERT)
  set(_cupidore_pngs)
  foreach(size 16 22 24 32 48 64 128 256 512)
    set(_dir ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps)
    add_custom_command(OUTPUT ${_dir}/${CUPIDORE_APP_ID}.png
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_dir}
      COMMAND ${CUPIDORE_RSVG_CONVERT} -w ${size} -h ${size} -o ${_dir}/${CUPIDORE_APP_ID}.png
              ${_cupidore_icon}
      DEPENDS ${_cupidore_icon} VERBATIM)
    list(APPEND _cupidore_pngs ${_dir}/${CUPIDORE_APP_ID}.png)
    install(FILES ${_dir}/${CUPIDORE_APP_ID}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(cupidore_icons ALL DEPENDS ${_cupidore_pngs})
else()
  message(WARNING "rsvg-convert not found (librsvg2-bin): only the scalable icon is installed")
endif()

# The Debian package: its dependencies are computed from the libraries the program links.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cupidore)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Cupidore developers")
set(CPACK_PACKAGE_CONTACT ${CUPIDORE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Love test: how well two names, palms or photos match")
# The long description, without the synopsis; CPack indents each line by one blank.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Cupidore measures, for fun, how well two people match: from two typed names,\ntwo palm pictures or two photos. Each test plays an analysing animation, counts\nthe percentage up on a filling heart and shows a comment for it; the result\ncan be shared as a wall post. It is made for phones held upright and opens on\nthe desktop in a portrait window fitted to the display.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${CUPIDORE_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Libraries the program opens when it first needs them, which shlibdeps cannot see.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4, libfontconfig1, libthai0")
# Fallback fonts for names in other scripts, CJK and colour emoji; the app runs without them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-core, fonts-noto-cjk, fonts-noto-color-emoji, fonts-dejavu-core")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# A game's program lives in /usr/games in the package; the manual page says so in section 6.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/DebianLayout.cmake)
include(CPack)

if(CUPIDORE_TESTS)
  set(_cupidore_install_tests ${CMAKE_SOURCE_DIR}/tests/install)
  find_program(CUPIDORE_DESKTOP_FILE_VALIDATE desktop-file-validate REQUIRED)
  find_program(CUPIDORE_APPSTREAMCLI appstreamcli REQUIRED)
  add_test(NAME install.desktop_entry
    COMMAND ${CUPIDORE_DESKTOP_FILE_VALIDATE} ${CMAKE_SOURCE_DIR}/desktop/${CUPIDORE_APP_ID}.desktop)
  add_test(NAME install.metainfo
    COMMAND ${CUPIDORE_APPSTREAMCLI} validate --no-net --pedantic
            ${CMAKE_BINARY_DIR}/desktop/${CUPIDORE_APP_ID}.metainfo.xml)
  add_test(NAME install.command_line
    COMMAND ${_cupidore_install_tests}/command_line.sh $<TARGET_FILE:cupidore> ${PROJECT_VERSION})
  add_test(NAME install.prefix
    COMMAND ${_cupidore_install_tests}/prefix.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} ${CUPIDORE_APP_ID})
  set_tests_properties(install.prefix PROPERTIES TIMEOUT 300 RESOURCE_LOCK cupidore_install)
  # An installed build with sanitizers is no package anyone would ship.
  if(NOT CUPIDORE_SANITIZE)
    add_test(NAME install.debian_package
      COMMAND ${_cupidore_install_tests}/debian_package.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
    set_tests_properties(install.debian_package PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77
      RESOURCE_LOCK cupidore_install)
  endif()
endif()
