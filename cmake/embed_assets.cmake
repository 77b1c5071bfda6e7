# Writes an assembly file that pulls every built UI file in with .incbin, and a C++ table that names
# them by their URL path. Run with -DDIST=<folder> -DOUT_CPP=<file> -DOUT_ASM=<file>.
file(GLOB_RECURSE files RELATIVE ${DIST} ${DIST}/*)
list(SORT files)
string(TIMESTAMP now "%s")
set(asm "/* generated from ${DIST} at ${now}; do not edit */\n.section .rodata\n")
set(decls "")
set(rows "")
set(i 0)
foreach(rel IN LISTS files)
  set(abs ${DIST}/${rel})
  string(REPLACE "\\" "\\\\" esc "${abs}")
  string(REPLACE "\"" "\\\"" esc "${esc}")
  string(APPEND asm ".balign 16\n.global vantrel_asset_${i}_begin\n.global vantrel_asset_${i}_end\n"
                    "vantrel_asset_${i}_begin:\n.incbin \"${esc}\"\nvantrel_asset_${i}_end:\n.byte 0\n")
  string(APPEND decls "extern \"C\" const unsigned char vantrel_asset_${i}_begin[];\n"
                      "extern \"C\" const unsigned char vantrel_asset_${i}_end[];\n")
  string(APPEND rows "    {\"/${rel}\", vantrel_asset_${i}_begin, vantrel_asset_${i}_end},\n")
  math(EXPR i "${i} + 1")
endforeach()
string(APPEND asm ".section .note.GNU-stack,\"\",@progbits\n")
file(WRITE ${OUT_ASM} "${asm}")
file(WRITE ${OUT_CPP} "// generated; do not edit\n#include \"shell/embedded_assets.h\"\n\n${decls}\n"
  "namespace vantrel::shell::detail {\nconst RawAsset raw_assets[] = {\n${rows}    {nullptr, nullptr, nullptr},\n};\n}\n")
