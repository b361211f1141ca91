# Turns files into a C++ source that holds their bytes, so the program carries them and needs no
# files beside it at run time. Run at build time (cmake -P) with:
#   -DOUTPUT=generated.cpp -DFOLDER=folder -DFILES=a;b;c -DHEADER=include/path.h -DNAMESPACE=ns
# The source defines `embeddedFiles()` (declared in HEADER) answering {name, bytes, size} per file.
foreach(variable OUTPUT FOLDER FILES HEADER NAMESPACE)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "EmbedFiles: -D${variable}= is missing")
  endif()
endforeach()

set(body "// Generated from ${FOLDER} by EmbedFiles.cmake; edit the files there, not this one.\n")
string(APPEND body "#include \"${HEADER}\"\n\nnamespace ${NAMESPACE} {\nnamespace {\n")
set(table "")
set(index 0)
foreach(file ${FILES})
  file(READ ${FOLDER}/${file} content HEX)
  string(LENGTH "${content}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${content}")
  # A line break every 32 bytes keeps the generated file readable in an editor.
  string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){32})" "\\1\n" bytes "${bytes}")
  # The trailing 0 keeps an empty file's array legal.
  string(APPEND body "const unsigned char file${index}[] = {\n${bytes}0};\n")
  string(APPEND table "    {\"${file}\", file${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
string(APPEND body "const EmbeddedFile files[] = {\n${table}};\n}  // namespace\n\n")
string(APPEND body "std::span<const EmbeddedFile> embeddedFiles() { return files; }\n\n}  // namespace ${NAMESPACE}\n")

# Written only when it changed, so an unchanged page does not rebuild the program.
set(previous "")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} previous)
endif()
if(NOT previous STREQUAL body)
  file(WRITE ${OUTPUT} "${body}")
endif()
