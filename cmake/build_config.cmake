# What this build has, decided here and nowhere else: one implementation
# for each of the systems' concerns, its window systems, and what follows
# from them, what it can do. The answers go into one generated header,
# platform/build_config.h (from src/platform/build_config.h.in), which the
# program reads for what it can do (kThisBuild: which options --help lists
# and the parser takes) and for the rows of its table of window systems.
#
# A concern's implementation is a folder of src/platform/ holding a file of
# the concern's name; the promise it keeps is declared once, in the header
# of that name in src/platform/ (picture memory's in src/render/, the layer
# that asks for it):
#   png             png.cpp             posix (libpng), win32 (WIC), none
#   video           ffmpeg_process.cpp  posix (spawning ffmpeg through pipes), none
#   files           files.cpp           posix, win32
#   signals         stop_signals.cpp    posix, win32, web
#   picture_memory  picture_memory.cpp  posix, web, none
#   saver_store     saver_store.cpp     win32 (the registry and a dialog), none
#   power           power_watch.cpp     linux (UPower through sd-bus, or the kernel's supplies), on X11 and Wayland
# A window system is a folder too (x11, wayland, win32, web), whose
# backend.cmake adds its sources and what they link.
#
# For CMakeLists.txt: CURVESHOW_PICK_<concern> (the folder),
# CURVESHOW_PLATFORM_SOURCES and CURVESHOW_PLATFORM_LIBRARIES (the picks'
# files and libraries), CURVESHOW_PICTURE_MEMORY_SOURCE (the render layer's)
# and CURVESHOW_BACKENDS (the window systems' folders).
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

# One implementation per concern, for the target being built.
if(WIN32)
  set(CURVESHOW_PICK_png win32)
  set(CURVESHOW_PICK_video none)  # ffmpeg is driven through POSIX spawning and pipes
  set(CURVESHOW_PICK_files win32)
  set(CURVESHOW_PICK_signals win32)
  set(CURVESHOW_PICK_picture_memory none)
  set(CURVESHOW_PICK_saver_store win32)
elseif(EMSCRIPTEN)
  # Node's entry writes its files through emscripten's file system for
  # Node, which calls Node's own (NODERAWFS); the browser has its own
  # picture encoder, and nothing here can start ffmpeg.
  set(CURVESHOW_PICK_png none)
  set(CURVESHOW_PICK_video none)
  set(CURVESHOW_PICK_files posix)
  set(CURVESHOW_PICK_signals web)  # a flag Node's main thread sets for the worker the show runs in
  set(CURVESHOW_PICK_picture_memory web)  # kept from show to show: the module's memory never shrinks
  set(CURVESHOW_PICK_saver_store none)
else()
  set(CURVESHOW_PICK_png posix)
  set(CURVESHOW_PICK_video posix)
  set(CURVESHOW_PICK_files posix)
  set(CURVESHOW_PICK_signals posix)
  set(CURVESHOW_PICK_picture_memory posix)
  set(CURVESHOW_PICK_saver_store none)  # the command line says it all
endif()

set(concern_files png=png video=ffmpeg_process files=files signals=stop_signals saver_store=saver_store)
set(CURVESHOW_PLATFORM_SOURCES)
set(CURVESHOW_PLATFORM_LIBRARIES)
set(picks)
foreach(pair IN LISTS concern_files)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 concern)
  list(GET pair 1 file)
  list(APPEND CURVESHOW_PLATFORM_SOURCES src/platform/${CURVESHOW_PICK_${concern}}/${file}.cpp)
  list(APPEND picks ${concern}=${CURVESHOW_PICK_${concern}}/${file}.cpp)
endforeach()
set(CURVESHOW_PICTURE_MEMORY_SOURCE src/platform/${CURVESHOW_PICK_picture_memory}/picture_memory.cpp)
list(APPEND picks picture_memory=${CURVESHOW_PICK_picture_memory}/picture_memory.cpp)

# What the picks link.
if(CURVESHOW_PICK_png STREQUAL "posix")
  find_package(PNG REQUIRED)
  list(APPEND CURVESHOW_PLATFORM_LIBRARIES PNG::PNG)
elseif(CURVESHOW_PICK_png STREQUAL "win32")
  list(APPEND CURVESHOW_PLATFORM_LIBRARIES windowscodecs ole32)
endif()
if(CURVESHOW_PICK_saver_store STREQUAL "win32")
  list(APPEND CURVESHOW_PLATFORM_LIBRARIES advapi32 user32 gdi32)
endif()
if(WIN32)
  # What every Windows file shares (text between UTF-8 and Windows' own),
  # and how the program starts there.
  list(APPEND CURVESHOW_PLATFORM_SOURCES src/platform/win32/text.cpp src/platform/win32/windows_start.cpp)
endif()

# The window systems, in the order a run prefers them: a Wayland desktop
# plays on Wayland even where X11 (XWayland) runs beside it.
set(CURVESHOW_BACKENDS)
if(CURVESHOW_WINDOW STREQUAL "win32")
  list(APPEND CURVESHOW_BACKENDS win32)
endif()
if(CURVESHOW_WAYLAND)
  list(APPEND CURVESHOW_BACKENDS wayland)
endif()
if(CURVESHOW_WINDOW MATCHES "^(x11|web)$")
  list(APPEND CURVESHOW_BACKENDS ${CURVESHOW_WINDOW})
endif()
list(JOIN CURVESHOW_BACKENDS "," backend_list)
list(APPEND picks backends=${backend_list})

# The power supply, for the Linux desktops' windows: UPower and the power
# profiles on the system bus through sd-bus (libsystemd), or the kernel's
# supplies alone in a build without it. Windows' backend and the page read
# their own.
if(CURVESHOW_BACKENDS MATCHES "x11|wayland")
  set(CURVESHOW_PICK_power linux)
  list(APPEND CURVESHOW_PLATFORM_SOURCES src/platform/linux/power_watch.cpp)
  list(APPEND picks power=linux/power_watch.cpp)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SDBUS QUIET IMPORTED_TARGET libsystemd)
  if(SDBUS_FOUND)
    list(APPEND CURVESHOW_PLATFORM_SOURCES src/platform/linux/power_bus_sdbus.cpp)
    list(APPEND CURVESHOW_PLATFORM_LIBRARIES PkgConfig::SDBUS)
  else()
    list(APPEND CURVESHOW_PLATFORM_SOURCES src/platform/linux/power_bus_none.cpp)
  endif()
endif()
list(JOIN picks " " CURVESHOW_PICKS)
message(STATUS "curveshow picks: ${CURVESHOW_PICKS}")

# What the build can do follows from the picks.
set(can)
if(CURVESHOW_BACKENDS MATCHES "x11|wayland|win32")
  list(APPEND can kCanPlayInAWindow)  # a desktop window of its own
endif()
if("x11" IN_LIST CURVESHOW_BACKENDS)
  list(APPEND can kCanDrawIntoXWindows)
endif()
if(NOT CURVESHOW_PICK_video STREQUAL "none")
  list(APPEND can kCanRecordVideo)
endif()
if(CURVESHOW_PICK_saver_store STREQUAL "win32" AND "win32" IN_LIST CURVESHOW_BACKENDS)
  list(APPEND can kIsAWindowsScreensaver)
endif()
if(NOT CURVESHOW_PICK_png STREQUAL "none")
  list(APPEND can kCanWritePictures)
endif()

list(JOIN can " | " CURVESHOW_CAPABILITIES)
if(CURVESHOW_CAPABILITIES STREQUAL "")
  set(CURVESHOW_CAPABILITIES 0)
endif()
# Each backend's row is named after its folder: kX11Row, kWaylandRow...
set(rows)
foreach(backend IN LISTS CURVESHOW_BACKENDS)
  string(SUBSTRING ${backend} 0 1 first)
  string(SUBSTRING ${backend} 1 -1 rest)
  string(TOUPPER ${first} first)
  list(APPEND rows "k${first}${rest}Row")
endforeach()
list(TRANSFORM rows APPEND ", ")
list(JOIN rows "" CURVESHOW_BACKEND_ROWS)
configure_file(${PROJECT_SOURCE_DIR}/src/platform/build_config.h.in
               ${PROJECT_BINARY_DIR}/config/platform/build_config.h @ONLY)
unset(concern_files)
unset(picks)
unset(rows)
unset(can)
