# The browser port's sources, read by the web build only (web/CMakeLists.txt). The first three
# are the browser's implementations of audio/AudioFactory.h, audio/DecodeAhead.h and
# platform/capture/CaptureSinks.h; WebPlatform is the page's port, StreamDecode the decoding
# worker's exports (the music decoded as the download brings it).
set(SALSPURA_WEB_SHOW_SOURCES "")
foreach(n SyncDecodeAhead WebAudioFactory WebCaptureSinks)
  list(APPEND SALSPURA_WEB_SHOW_SOURCES ${CMAKE_CURRENT_LIST_DIR}/${n}.cpp)
endforeach()
set(SALSPURA_WEB_PAGE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/WebPlatform.cpp ${CMAKE_CURRENT_LIST_DIR}/StreamDecode.cpp)
