# The audio layer's sources, the one list the native and web builds read.
# SALSPURA_AUDIO_SOURCES: what every build compiles. SALSPURA_AUDIO_DEVICE_SOURCES: the sound
# device, the decoder thread and the factory that picks them; the browser has neither threads
# nor SDL's device here, and platform/web implements AudioFactory.h and DecodeAhead.h instead.
file(GLOB SALSPURA_AUDIO_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
set(SALSPURA_AUDIO_DEVICE_SOURCES "")
foreach(n AudioFactory DecodeAhead DeviceAudio PlayClock QuietStderr SdlOutput)
  list(APPEND SALSPURA_AUDIO_DEVICE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/${n}.cpp)
endforeach()
list(REMOVE_ITEM SALSPURA_AUDIO_SOURCES ${SALSPURA_AUDIO_DEVICE_SOURCES})
