# The app layer's sources, the one list the native and web builds read.
# SALSPURA_APP_SOURCES: the show, its scenes, options, recording and art export (app/*.cpp).
# SALSPURA_APP_CONTROL_SOURCES: the viewer's controls and the display line (app/live), which the
# web page shares. SALSPURA_APP_LIVE_SOURCES: the native live loop (the rest of app/live).
# SALSPURA_APP_SERVE_SOURCES: the telnet show. SALSPURA_APP_MAIN_SOURCES: the native entry
# without main() (app/main); app/web and app/windows hold the other builds' entries.
file(GLOB SALSPURA_APP_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
set(SALSPURA_APP_CONTROL_SOURCES "")
foreach(n HudLine SceneSkip ViewerControls)
  list(APPEND SALSPURA_APP_CONTROL_SOURCES ${CMAKE_CURRENT_LIST_DIR}/live/${n}.cpp)
endforeach()
file(GLOB SALSPURA_APP_LIVE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/live/*.cpp)
list(REMOVE_ITEM SALSPURA_APP_LIVE_SOURCES ${SALSPURA_APP_CONTROL_SOURCES})
file(GLOB SALSPURA_APP_SERVE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/serve/*.cpp)
set(SALSPURA_APP_MAIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/main/Entry.cpp ${CMAKE_CURRENT_LIST_DIR}/main/RunLive.cpp)
