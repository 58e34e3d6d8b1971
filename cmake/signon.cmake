# The sign-on picture is compiled into the game from its picture source.
add_executable(embed_signon ${CMAKE_SOURCE_DIR}/tools/embed/embed_signon.cpp ${CMAKE_SOURCE_DIR}/src/video/game_palette.cpp)
target_include_directories(embed_signon PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(embed_signon PRIVATE SDL2::SDL2)
set(TVK_SIGNON_SOURCE ${CMAKE_SOURCE_DIR}/content/pictures/signon.bmp)
set(TVK_SIGNON_CPP ${CMAKE_BINARY_DIR}/generated/signon_picture.cpp)
set(TVK_SIGNON_DEPENDS embed_signon)
# Globbed so that the build notices when the picture source appears.
file(GLOB TVK_SIGNON_FOUND CONFIGURE_DEPENDS ${TVK_SIGNON_SOURCE})
list(APPEND TVK_SIGNON_DEPENDS ${TVK_SIGNON_FOUND})
add_custom_command(OUTPUT ${TVK_SIGNON_CPP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND embed_signon ${TVK_SIGNON_SOURCE} ${TVK_SIGNON_CPP}
  DEPENDS ${TVK_SIGNON_DEPENDS}
  COMMENT "Embedding the sign-on picture")
target_sources(tarvosk_core PRIVATE ${TVK_SIGNON_CPP})
