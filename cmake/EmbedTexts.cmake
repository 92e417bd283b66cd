# cmake -DOUT=<file.cpp> -DNAMESPACE=<ns> -DFUNCTION=<name> -DFILES="<key>=<path>|..." -P EmbedTexts.cmake
# Writes a source file whose function answers the text of each file by its key (empty for an unknown key),
# so that texts shipped with the game need no file lookup at run time.
set(body "")
string(REPLACE "|" ";" entries "${FILES}")
foreach(entry IN LISTS entries)
  string(REPLACE "=" ";" parts "${entry}")
  list(GET parts 0 key)
  list(GET parts 1 path)
  file(READ "${path}" text HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${text}")
  string(APPEND body "  if (key == \"${key}\") {\n    static const char kText[] = {${bytes} 0};\n"
                     "    return std::string_view(kText, sizeof(kText) - 1);\n  }\n")
endforeach()
file(WRITE "${OUT}.tmp" "// Generated from the files of resources/; do not edit.\n#include <string_view>\n\n"
                        "namespace ${NAMESPACE} {\n\nstd::string_view ${FUNCTION}(std::string_view key) {\n"
                        "${body}  return {};\n}\n\n}  // namespace ${NAMESPACE}\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
