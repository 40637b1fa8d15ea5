# The effects layer's sources, the one list the native and web builds read.
file(GLOB SALSPURA_EFFECTS_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
