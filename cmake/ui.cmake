# Builds the UI documents with Vite and compiles the result into the executable.
# The build output and the generated sources live in the build tree only.
set(VANTREL_UI_DIST ${CMAKE_BINARY_DIR}/ui-dist)
set(VANTREL_UI_STAMP ${CMAKE_BINARY_DIR}/ui-dist.stamp)
file(GLOB_RECURSE VANTREL_UI_INPUTS CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/ui/*.ts ${CMAKE_SOURCE_DIR}/ui/*.vue ${CMAKE_SOURCE_DIR}/ui/*.css ${CMAKE_SOURCE_DIR}/ui/*.json
  ${CMAKE_SOURCE_DIR}/overlays/*.ts ${CMAKE_SOURCE_DIR}/overlays/*.vue ${CMAKE_SOURCE_DIR}/overlays/*.css
  ${CMAKE_SOURCE_DIR}/fx/*.ts
  ${CMAKE_SOURCE_DIR}/assets/*)
list(FILTER VANTREL_UI_INPUTS EXCLUDE REGEX "\\.test\\.ts$")

find_program(NPX npx REQUIRED)
add_custom_command(
  OUTPUT ${VANTREL_UI_STAMP}
  COMMAND ${NPX} vite build --logLevel warn --outDir ${VANTREL_UI_DIST}
  COMMAND ${CMAKE_COMMAND} -E touch ${VANTREL_UI_STAMP}
  DEPENDS ${VANTREL_UI_INPUTS} ${CMAKE_SOURCE_DIR}/vite.config.ts ${CMAKE_SOURCE_DIR}/package-lock.json
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  COMMENT "Building the UI documents"
  VERBATIM)

set(VANTREL_EMBEDDED_CPP ${CMAKE_BINARY_DIR}/generated/embedded_assets_table.cpp)
set(VANTREL_EMBEDDED_ASM ${CMAKE_BINARY_DIR}/generated/embedded_assets_data.S)
add_custom_command(
  OUTPUT ${VANTREL_EMBEDDED_CPP} ${VANTREL_EMBEDDED_ASM}
  COMMAND ${CMAKE_COMMAND} -DDIST=${VANTREL_UI_DIST} -DOUT_CPP=${VANTREL_EMBEDDED_CPP}
          -DOUT_ASM=${VANTREL_EMBEDDED_ASM} -P ${CMAKE_SOURCE_DIR}/cmake/embed_assets.cmake
  DEPENDS ${VANTREL_UI_STAMP} ${CMAKE_SOURCE_DIR}/cmake/embed_assets.cmake
  COMMENT "Embedding the UI documents"
  VERBATIM)
enable_language(ASM)
set(VANTREL_EMBEDDED_SOURCES ${VANTREL_EMBEDDED_CPP} ${VANTREL_EMBEDDED_ASM}
    ${CMAKE_SOURCE_DIR}/src/shell/embedded_assets.cpp)

add_library(vantrel_assets STATIC ${VANTREL_EMBEDDED_SOURCES})
target_include_directories(vantrel_assets PUBLIC ${CMAKE_SOURCE_DIR}/src)
