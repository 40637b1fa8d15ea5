# The rasterizer's sources, the one list the native and web builds read. Each build adds the font
# it compiles in (cmake/EmbedFont.cmake). SALSPURA_RASTER_FILE_SOURCES reads font files (zlib),
# which only tools and tests do; the web build leaves it out.
file(GLOB SALSPURA_RASTER_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
set(SALSPURA_RASTER_FILE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/FontFiles.cpp)
list(REMOVE_ITEM SALSPURA_RASTER_SOURCES ${SALSPURA_RASTER_FILE_SOURCES})
