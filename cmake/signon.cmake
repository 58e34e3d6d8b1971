# The sign-on picture is compiled into the game from its picture source, a BMP
# or a PNG file, read by the content tools' image readers.
add_executable(embed_signon ${CMAKE_SOURCE_DIR}/tools/embed/embed_signon.cpp ${CMAKE_SOURCE_DIR}/src/video/game_palette.cpp
  ${CMAKE_SOURCE_DIR}/tools/content/bmp_image.cpp ${CMAKE_SOURCE_DIR}/tools/content/png_image.cpp
  ${CMAKE_SOURCE_DIR}/tools/content/source_files.cpp)
target_include_directories(embed_signon PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tools)
target_link_libraries(embed_signon PRIVATE SDL2::SDL2 PNG::PNG)
set(TVK_SIGNON_SOURCE ${CMAKE_SOURCE_DIR}/content/pictures/signon.png)
if(NOT EXISTS ${TVK_SIGNON_SOURCE})
  set(TVK_SIGNON_SOURCE ${CMAKE_SOURCE_DIR}/content/pictures/signon.bmp)
endif()
set(TVK_SIGNON_CPP ${CMAKE_BINARY_DIR}/generated/signon_picture.cpp)
add_custom_command(OUTPUT ${TVK_SIGNON_CPP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND embed_signon ${TVK_SIGNON_SOURCE} ${TVK_SIGNON_CPP}
  DEPENDS embed_signon ${TVK_SIGNON_SOURCE}
  COMMENT "Embedding the sign-on picture")
target_sources(tarvosk_core PRIVATE ${TVK_SIGNON_CPP})
