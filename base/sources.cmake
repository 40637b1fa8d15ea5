# The base layer's sources, the one list the native, web and fuzz builds read.
file(GLOB SALSPURA_BASE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
