# The screen layer's sources, the one list the native and web builds read; each build adds the
# logo art it compiles in (logos.txt through cmake/EmbedText.cmake).
file(GLOB SALSPURA_SCREEN_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
set(SALSPURA_LOGO_TEXT ${CMAKE_CURRENT_LIST_DIR}/logos.txt)
