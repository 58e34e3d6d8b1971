# Install rules and the Debian package. The installed game finds its data set
# in share/tarvosk/gamedata, relative to its own bin directory.
include(GNUInstallDirs)
file(RELATIVE_PATH TVK_INSTALLED_DATA ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/tarvosk)
target_compile_definitions(tarvosk_core PRIVATE TVK_INSTALLED_DATA="${TVK_INSTALLED_DATA}")
if(TARGET tarvosk_tests)
  target_compile_definitions(tarvosk_tests PRIVATE TVK_INSTALLED_DATA="${TVK_INSTALLED_DATA}")
endif()

if(TARGET gamedata)
  # The icon: a sentry of the data set, drawn by the packer.
  set(TVK_ICON ${CMAKE_BINARY_DIR}/tarvosk.png)
  set(TVK_ICON_SPRITE 50)
  add_custom_command(OUTPUT ${TVK_ICON}
    COMMAND tvkpack icon ${TVK_GAMEDATA_DIR} ${TVK_ICON_SPRITE} ${TVK_ICON}
    DEPENDS tvkpack ${TVK_GAMEDATA_STAMP}
    COMMENT "Drawing the icon"
    VERBATIM)
  add_custom_target(icon ALL DEPENDS ${TVK_ICON})
  # The data set is packed by its own target only: a second copy of the packing rule here would
  # run at the same time as that one and both would write gamedata/.
  add_dependencies(icon gamedata)

  install(TARGETS tarvosk tvkpack fmrender RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(DIRECTORY ${TVK_GAMEDATA_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tarvosk/gamedata)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/org.tarvosk.Tarvosk3D.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/org.tarvosk.Tarvosk3D.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${TVK_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
  install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/README.md
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tarvosk)
endif()

set(CPACK_PACKAGE_NAME tarvosk)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_VENDOR "The Tarvosk 3D developers")
set(CPACK_PACKAGE_CONTACT "The Tarvosk 3D developers <developers@tarvosk.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "first-person shooter in ray-cast mazes")
set(CPACK_PACKAGE_DESCRIPTION "Tarvosk 3D is a single-player first-person shooter: ray-cast mazes, enemies, doors,
keys and secret walls, ten save slots, digitized sound and FM music, with its own
data set. Also holds the data-set packer tvkpack and the music renderer fmrender.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tarvosk.org/")
include(CPack)
