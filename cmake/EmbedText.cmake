# cmake -DIN=art.txt -DOUT=art.cpp -DNAME=functionName -P EmbedText.cmake: writes a C++ source
# whose function NAME() returns the text file's bytes as a std::string_view.
file(READ ${IN} content)
file(WRITE ${OUT} "// Generated from ${IN}; edit that file instead.\n#include <string_view>\n\n"
  "std::string_view ${NAME}() {\n    return R\"embedded(${content})embedded\";\n}\n")
