# Install rules and the Debian package. The installed game finds its data set
# in share/tarvosk/gamedata, relative to its own bin directory.
include(GNUInstallDirs)
file(RELATIVE_PATH TVK_INSTALLED_DATA ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/tarvosk)
target_compile_definitions(tarvosk_core PRIVATE TVK_INSTALLED_DATA="${TVK_INSTALLED_DATA}")
if(TARGET tarvosk_tests)
  target_compile_definitions(tarvosk_tests PRIVATE TVK_INSTALLED_DATA="${TVK_INSTALLED_DATA}")
endif()
