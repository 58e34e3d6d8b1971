# Every build leaves a complete gamedata/ beside the game: the packer runs whenever a content
# source or the packer itself changed.
if(TARGET tvkpack)
  file(GLOB_RECURSE TVK_CONTENT_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
  set(TVK_GAMEDATA_DIR ${CMAKE_BINARY_DIR}/gamedata)
  set(TVK_GAMEDATA_STAMP ${CMAKE_BINARY_DIR}/gamedata.stamp)
  add_custom_command(
    OUTPUT ${TVK_GAMEDATA_STAMP}
    COMMAND tvkpack pack ${CMAKE_SOURCE_DIR}/content ${TVK_GAMEDATA_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${TVK_GAMEDATA_STAMP}
    DEPENDS tvkpack ${TVK_CONTENT_FILES}
    COMMENT "Packing content/ into gamedata/"
    VERBATIM)
  add_custom_target(gamedata ALL DEPENDS ${TVK_GAMEDATA_STAMP})
endif()
