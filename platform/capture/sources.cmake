# The capture sinks' sources, the one list the native and web builds read.
# SALSPURA_CAPTURE_SOURCES: what every build compiles. SALSPURA_CAPTURE_NATIVE_SOURCES: the sinks
# that need libpng or a child process (png, mp4) and the CaptureSinks.h that builds them; the web
# build has its own CaptureSinks (platform/web/WebCaptureSinks.cpp) without them.
file(GLOB SALSPURA_CAPTURE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
set(SALSPURA_CAPTURE_NATIVE_SOURCES "")
foreach(n CaptureSinks Mp4Writer PipedProcess PngFrameWriter)
  list(APPEND SALSPURA_CAPTURE_NATIVE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/${n}.cpp)
endforeach()
list(REMOVE_ITEM SALSPURA_CAPTURE_SOURCES ${SALSPURA_CAPTURE_NATIVE_SOURCES})
