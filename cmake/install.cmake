# What `cmake --install` lays out: one version folder, the content of a release package. Its `install`
# script puts it under a prefix with the launcher, the desktop entry, the icons and the metainfo.
set(VANTREL_ICON_SIZES 16 24 32 48 64 128 256)
set(VANTREL_ICON_SOURCE ${CMAKE_SOURCE_DIR}/assets/public/icons/vantrel.png)
find_program(PIXBUF_THUMBNAILER gdk-pixbuf-thumbnailer REQUIRED)
set(VANTREL_ICONS)
foreach(size IN LISTS VANTREL_ICON_SIZES)
  set(icon ${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps/org.vantrel.Vantrel.png)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps
    COMMAND ${PIXBUF_THUMBNAILER} -s ${size} ${VANTREL_ICON_SOURCE} ${icon}
    DEPENDS ${VANTREL_ICON_SOURCE}
    VERBATIM)
  list(APPEND VANTREL_ICONS ${icon})
endforeach()
add_custom_target(vantrel_icons ALL DEPENDS ${VANTREL_ICONS})

string(TIMESTAMP VANTREL_RELEASE_DATE "%Y-%m-%d" UTC)
configure_file(${CMAKE_SOURCE_DIR}/packaging/org.vantrel.Vantrel.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/org.vantrel.Vantrel.metainfo.xml @ONLY)
file(WRITE ${CMAKE_BINARY_DIR}/version.txt "${PROJECT_VERSION}\n")

install(TARGETS vantrel DESTINATION .)
install(PROGRAMS ${CMAKE_SOURCE_DIR}/packaging/install DESTINATION .)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/org.vantrel.Vantrel.desktop DESTINATION share/applications)
install(FILES ${CMAKE_BINARY_DIR}/org.vantrel.Vantrel.metainfo.xml DESTINATION share/metainfo)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION share/icons/hicolor)

# The same program one version later, for the tests that update an installed copy to it.
if(VANTREL_TESTS)
  add_executable(vantrel_next_version src/app/main.cpp)
  target_link_libraries(vantrel_next_version PRIVATE vantrel_shell)
  target_compile_definitions(vantrel_next_version PRIVATE VANTREL_PROGRAM_VERSION="${PROJECT_VERSION}.1")
endif()
