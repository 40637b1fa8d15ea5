# The show's arithmetic must come out the same everywhere: no fast-math, no host-specific
# instruction sets, and no fused multiply-add contractions.
add_compile_options(-ffp-contract=off -fno-fast-math -Wall -Wextra -Wpedantic -Wshadow)

# Everything is built with the project root on the include path: #include "screen/AsciiEngine.h".
include_directories(${CMAKE_SOURCE_DIR})

if(SALSPURA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
