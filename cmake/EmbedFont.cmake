# cmake -DIN=font.psf.gz -DOUT=font.cpp -DNAME=functionName [-DGZIP=gzip] -P EmbedFont.cmake:
# writes a C++ source whose function NAME() returns the console font's bytes, uncompressed, as a
# std::span<const unsigned char>. Read at build time so the program needs no font file to run.
if(NOT EXISTS "${IN}")
  message(FATAL_ERROR "The VGA 8x8 console font ${IN} is missing: install the console-setup-linux package "
                      "(scripts/setup.sh installs it) to build")
endif()
if(NOT GZIP)
  set(GZIP gzip)
endif()
set(plain "${OUT}.psf")
if(IN MATCHES "\\.gz$")
  execute_process(COMMAND ${GZIP} -dc "${IN}" OUTPUT_FILE "${plain}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Cannot decompress ${IN} with ${GZIP} (${status})")
  endif()
else()
  configure_file("${IN}" "${plain}" COPYONLY)
endif()
file(READ "${plain}" hex HEX)
file(REMOVE "${plain}")
string(LENGTH "${hex}" digits)
if(digits LESS 8)
  message(FATAL_ERROR "${IN} is not a console font (too short)")
endif()
# PSF version 1 opens with 36 04, version 2 with 72 b5 4a 86.
string(SUBSTRING "${hex}" 0 8 magic)
if(NOT magic MATCHES "^3604" AND NOT magic STREQUAL "72b54a86")
  message(FATAL_ERROR "${IN} is not a PC Screen Font")
endif()
# Sixteen bytes a line.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
set(line "")
foreach(i RANGE 1 16)
  string(APPEND line "0x..,")
endforeach()
string(REGEX REPLACE "(${line})" "\\1\n        " bytes "${bytes}")
file(WRITE "${OUT}" "// Generated at build time from ${IN}; not edited by hand.\n"
  "#include <span>\n\nnamespace {\n\nconst unsigned char kFont[] = {\n        ${bytes}\n};\n\n}  // namespace\n\n"
  "std::span<const unsigned char> ${NAME}() {\n    return kFont;\n}\n")
