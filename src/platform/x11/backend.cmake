# X11: SDL2 for the window and its events, and Xlib beside it for the shared
# image, the monitors as Xinerama heads and their changes through RandR, and
# adopting a screensaver daemon's window; XCB under Xlib sends the frames.
find_package(SDL2 REQUIRED)
find_package(X11 REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(XCB_SHM REQUIRED IMPORTED_TARGET x11-xcb xcb-shm)
set(sources desktop.cpp x11_backend.cpp x11_input.cpp x11_shm.cpp x11_window.cpp shared_image.cpp x_errors.cpp)
list(TRANSFORM sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
target_sources(curveshow_platform PRIVATE ${sources})
target_link_libraries(curveshow_platform PUBLIC SDL2::SDL2 X11::X11 X11::Xext X11::Xinerama X11::Xrandr PkgConfig::XCB_SHM)
