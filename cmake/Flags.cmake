# The show's arithmetic must come out the same everywhere: no fast-math, no host-specific
# instruction sets, and no fused multiply-add contractions.
add_compile_options(-ffp-contract=off -fno-fast-math -Wall -Wextra -Wpedantic -Wshadow)

# Everything is built with the project root on the include path: #include "screen/AsciiEngine.h".
include_directories(${CMAKE_SOURCE_DIR})

if(SALSPURA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
# The decoder, the cells writer and the audio callback run on threads of their own.
if(SALSPURA_THREAD_SANITIZE)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# Hardening, as Debian builds its packages: stack protector, checked libc calls, position-
# independent executables and read-only relocations bound at start. None of it touches the
# show's arithmetic (the golden test pins that). FORTIFY needs optimisation and would hide
# calls from the sanitizers' interceptors, so it is left out of Debug and sanitizer builds.
add_compile_options(-fstack-protector-strong -Wformat)
if(NOT SALSPURA_SANITIZE AND NOT SALSPURA_THREAD_SANITIZE)
  add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
endif()
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
add_link_options(LINKER:-z,relro LINKER:-z,now)
