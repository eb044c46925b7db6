# Run by cmake --install: the manual page, with the paths of the install
# being made in place of {bindir} and {config_dir}, so that it names the
# files where this install put them (--prefix ~/.local: under ~/.local).
# It is written straight into its place (an install by another user may not
# write into the build folder) and listed among the installed files.
# Set by the caller: curveshow_manual (the page made by the build),
# curveshow_bindir, curveshow_mandir and curveshow_config_dir (relative:
# under the prefix).
foreach(name IN ITEMS bindir mandir config_dir)
  if(IS_ABSOLUTE "${curveshow_${name}}")
    set(${name} "${curveshow_${name}}")
  else()
    set(${name} "${CMAKE_INSTALL_PREFIX}/${curveshow_${name}}")
  endif()
  cmake_path(NORMAL_PATH ${name})
endforeach()
file(READ "${curveshow_manual}" page)
string(REPLACE "{bindir}" "${bindir}" page "${page}")
string(REPLACE "{config_dir}" "${config_dir}" page "${page}")
set(target "$ENV{DESTDIR}${mandir}/man6/curveshow.6")
message(STATUS "Installing: ${target}")
file(MAKE_DIRECTORY "$ENV{DESTDIR}${mandir}/man6")
file(WRITE "${target}" "${page}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${mandir}/man6/curveshow.6")
