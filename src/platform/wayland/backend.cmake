# Wayland, beside X11 on Linux: libwayland-client, xkbcommon for the keys,
# and the protocols' code generated from Debian's wayland-protocols.
set(sources other_windows.cpp wayland_backend.cpp wayland_input.cpp wayland_registry.cpp wayland_shm.cpp wayland_toplevels.cpp
            wayland_window.cpp)
find_package(PkgConfig REQUIRED)
pkg_check_modules(WAYLAND REQUIRED IMPORTED_TARGET wayland-client xkbcommon)
pkg_get_variable(WAYLAND_PROTOCOLS wayland-protocols pkgdatadir)
pkg_get_variable(WAYLAND_SCANNER wayland-scanner wayland_scanner)
set(protocol_dir ${CMAKE_CURRENT_BINARY_DIR}/wayland-protocols)
set(protocol_sources)
foreach(xml IN ITEMS stable/xdg-shell/xdg-shell.xml stable/viewporter/viewporter.xml
                     staging/fractional-scale/fractional-scale-v1.xml
                     unstable/idle-inhibit/idle-inhibit-unstable-v1.xml)
  get_filename_component(name ${xml} NAME_WE)
  add_custom_command(
    OUTPUT ${protocol_dir}/${name}-client-protocol.h ${protocol_dir}/${name}-protocol.c
    COMMAND ${CMAKE_COMMAND} -E make_directory ${protocol_dir}
    COMMAND ${WAYLAND_SCANNER} client-header ${WAYLAND_PROTOCOLS}/${xml} ${protocol_dir}/${name}-client-protocol.h
    COMMAND ${WAYLAND_SCANNER} private-code ${WAYLAND_PROTOCOLS}/${xml} ${protocol_dir}/${name}-protocol.c
    DEPENDS ${WAYLAND_PROTOCOLS}/${xml}
    VERBATIM)
  list(APPEND protocol_sources ${protocol_dir}/${name}-client-protocol.h ${protocol_dir}/${name}-protocol.c)
endforeach()
# Layer-shell and foreign toplevels, which Debian ships no description of:
# our own, of the part we speak.
foreach(name IN ITEMS wlr-layer-shell-unstable-v1 wlr-foreign-toplevel-management-unstable-v1)
  set(xml ${CMAKE_CURRENT_LIST_DIR}/protocols/${name}.xml)
  add_custom_command(
    OUTPUT ${protocol_dir}/${name}-client-protocol.h ${protocol_dir}/${name}-protocol.c
    COMMAND ${CMAKE_COMMAND} -E make_directory ${protocol_dir}
    COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${protocol_dir}/${name}-client-protocol.h
    COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${protocol_dir}/${name}-protocol.c
    DEPENDS ${xml}
    VERBATIM)
  list(APPEND protocol_sources ${protocol_dir}/${name}-client-protocol.h ${protocol_dir}/${name}-protocol.c)
endforeach()
# The generated code is C; built as such, apart from our C++.
enable_language(C)
add_library(curveshow_wayland_protocols STATIC ${protocol_sources})
target_include_directories(curveshow_wayland_protocols PUBLIC ${protocol_dir})
target_link_libraries(curveshow_wayland_protocols PUBLIC PkgConfig::WAYLAND)
list(TRANSFORM sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
target_sources(curveshow_platform PRIVATE ${sources})
target_link_libraries(curveshow_platform PUBLIC curveshow_wayland_protocols)
