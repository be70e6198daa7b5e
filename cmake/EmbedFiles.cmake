# Writes a C++ source that holds files as byte arrays, for `brevina_embed_files`:
#   cmake -DOUTPUT=<file.cpp> -DNAMESPACE=<ns> -DINPUTS=<a;b;...> -P EmbedFiles.cmake
# The source defines `<ns>::resources` ({ file name, bytes, size }) and `<ns>::resourceCount`.
set(body "")
set(table "")
set(index 0)
foreach(input IN LISTS INPUTS)
    file(READ "${input}" hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")
    get_filename_component(name "${input}" NAME)
    file(SIZE "${input}" size)
    string(APPEND body "static const unsigned char data${index}[] = { ${hex} 0 };\n")
    string(REPLACE "\"" "\\\"" name "${name}")
    string(APPEND table "    { \"${name}\", data${index}, ${size} },\n")
    math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.tmp"
"// Generated from the embedded files; do not edit.\n"
"#include \"EmbeddedResource.h\"\n\n"
"namespace ${NAMESPACE}\n{\n${body}\n"
"extern const brevina::EmbeddedResource resources[] = {\n${table}};\n"
"extern const int resourceCount = ${index};\n}\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
