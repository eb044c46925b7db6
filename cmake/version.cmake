# The version as people read it, made from project(VERSION) in
# CMakeLists.txt, the one place it is written: 2.1.0.17 would read "2.01.0017"
# (the major part, the minor in two digits, the last part in four; the third
# part is kept at 0). The program, its manual, the Windows version record,
# the installer, the zip and the Debian package all take it from here.
#
#   cmake -P cmake/version.cmake    prints the text, for scripts
function(curveshow_version_text parts out)
  string(REPLACE "." ";" list "${parts}")
  list(LENGTH list count)
  if(NOT count EQUAL 4)
    message(FATAL_ERROR "The version ${parts} needs four parts")
  endif()
  list(GET list 0 major)
  list(GET list 1 minor)
  list(GET list 2 patch)
  list(GET list 3 tweak)
  if(NOT patch EQUAL 0 OR minor GREATER 99 OR tweak GREATER 9999)
    message(FATAL_ERROR "The version ${parts} has no text: its third part must be 0, the second below 100, the last below 10000")
  endif()
  string(LENGTH "${minor}" length)
  math(EXPR pad "2 - ${length}")
  string(REPEAT "0" ${pad} zeros)
  set(text "${major}.${zeros}${minor}")
  string(LENGTH "${tweak}" length)
  math(EXPR pad "4 - ${length}")
  string(REPEAT "0" ${pad} zeros)
  set(${out} "${text}.${zeros}${tweak}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/../CMakeLists.txt" line REGEX "^project\\(curveshow VERSION ")
  string(REGEX MATCH "VERSION ([0-9.]+)" found "${line}")
  curveshow_version_text("${CMAKE_MATCH_1}" text)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${text}")
endif()
