# What this build has, decided here and nowhere else: its window systems and
# what it can do. The answers go into one generated header,
# platform/build_config.h (from src/platform/build_config.h.in), which the
# program reads for what it can do (kThisBuild: which options --help lists
# and the parser takes) and for the rows of its table of window systems.
# The sources each choice compiles are added in CMakeLists.txt.
#
# CURVESHOW_WINDOW: the window system of the desktop build: x11 (SDL2 and
# Xlib), win32, web (WebAssembly, always the choice there) or none (headless
# only). CURVESHOW_WAYLAND: Wayland beside X11.
set(CURVESHOW_WINDOW "auto" CACHE STRING "Window backend: auto, x11, win32, web or none")
set(CURVESHOW_WAYLAND "auto" CACHE STRING "The Wayland backend beside X11 on Linux: auto, ON or OFF")

if(EMSCRIPTEN)
  set(CURVESHOW_WINDOW web)
elseif(CURVESHOW_WINDOW STREQUAL "auto")
  if(WIN32)
    set(CURVESHOW_WINDOW win32)
  else()
    find_package(SDL2 QUIET)
    find_package(X11 QUIET)
    if(SDL2_FOUND AND X11_FOUND)
      set(CURVESHOW_WINDOW x11)
    else()
      set(CURVESHOW_WINDOW none)
    endif()
  endif()
endif()
if(NOT CURVESHOW_WINDOW MATCHES "^(x11|win32|web|none)$")
  message(FATAL_ERROR "CURVESHOW_WINDOW is '${CURVESHOW_WINDOW}'; it takes auto, x11, win32, web or none")
endif()

if(CURVESHOW_WAYLAND STREQUAL "auto")
  # Beside X11 only: a build without a window, or for another processor,
  # asks for it by name.
  set(CURVESHOW_WAYLAND OFF)
  if(CURVESHOW_WINDOW STREQUAL "x11" AND NOT CMAKE_CROSSCOMPILING)
    find_package(PkgConfig QUIET)
    if(PKG_CONFIG_FOUND)
      pkg_check_modules(WAYLAND_PROBE QUIET wayland-client xkbcommon wayland-protocols wayland-scanner)
      if(WAYLAND_PROBE_FOUND)
        set(CURVESHOW_WAYLAND ON)
      endif()
    endif()
  endif()
endif()
if(CURVESHOW_WAYLAND AND (WIN32 OR EMSCRIPTEN))
  message(FATAL_ERROR "CURVESHOW_WAYLAND is for Linux builds")
endif()
message(STATUS "curveshow window backend: ${CURVESHOW_WINDOW}")
message(STATUS "curveshow Wayland backend: ${CURVESHOW_WAYLAND}")

# The table's rows, in the order a run prefers them: a Wayland desktop plays
# on Wayland even where X11 (XWayland) runs beside it.
set(rows)
if(CURVESHOW_WINDOW STREQUAL "win32")
  list(APPEND rows kWin32Row)
endif()
if(CURVESHOW_WAYLAND)
  list(APPEND rows kWaylandRow)
endif()
if(CURVESHOW_WINDOW STREQUAL "x11")
  list(APPEND rows kX11Row)
endif()
if(CURVESHOW_WINDOW STREQUAL "web")
  list(APPEND rows kWebRow)
endif()

# What the build can do (the Build flags of app/cli/options.h).
set(can)
if(CURVESHOW_WINDOW MATCHES "^(x11|win32)$" OR CURVESHOW_WAYLAND)
  list(APPEND can kCanPlayInAWindow)  # a desktop window of its own
endif()
if(CURVESHOW_WINDOW STREQUAL "x11")
  list(APPEND can kCanDrawIntoXWindows)
endif()
if(NOT WIN32 AND NOT EMSCRIPTEN)
  list(APPEND can kCanRecordVideo)  # ffmpeg, started through POSIX spawning and pipes
endif()
if(CURVESHOW_WINDOW STREQUAL "win32")
  list(APPEND can kIsAWindowsScreensaver)
endif()
if(NOT EMSCRIPTEN)
  list(APPEND can kCanWritePictures)  # libpng, or WIC on Windows; the browser has its own
endif()

list(JOIN can " | " CURVESHOW_CAPABILITIES)
if(CURVESHOW_CAPABILITIES STREQUAL "")
  set(CURVESHOW_CAPABILITIES 0)
endif()
list(TRANSFORM rows APPEND ", ")
list(JOIN rows "" CURVESHOW_BACKEND_ROWS)
configure_file(${PROJECT_SOURCE_DIR}/src/platform/build_config.h.in
               ${PROJECT_BINARY_DIR}/config/platform/build_config.h @ONLY)
unset(rows)
unset(can)
