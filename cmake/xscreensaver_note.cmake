# Run by cmake --install once curveshow.xml is in place: says where it went
# and whether the XScreenSaver found now reads it there. XScreenSaver is
# looked for at install time, so one installed after the build was configured
# counts. Set by the caller: curveshow_config_dir (relative: under the prefix).
if(IS_ABSOLUTE "${curveshow_config_dir}")
  set(dir "${curveshow_config_dir}")
else()
  set(dir "${CMAKE_INSTALL_PREFIX}/${curveshow_config_dir}")
endif()
cmake_path(NORMAL_PATH dir)
set(went "curveshow: XScreenSaver settings installed as $ENV{DESTDIR}${dir}/curveshow.xml")

find_program(xscreensaver NAMES xscreensaver NO_CACHE)
if(NOT xscreensaver)
  message(STATUS "${went}; no XScreenSaver found: it reads hacks' settings from share/xscreensaver/config "
                 "under its own prefix (Debian's: /usr/share/xscreensaver/config)")
  return()
endif()
file(REAL_PATH "${xscreensaver}" program)
get_filename_component(prefix "${program}" DIRECTORY)
get_filename_component(prefix "${prefix}" DIRECTORY)
set(reads "${prefix}/share/xscreensaver/config")
if(dir STREQUAL reads)
  message(STATUS "${went}, where XScreenSaver (${xscreensaver}) reads them")
else()
  message(STATUS "${went}, but XScreenSaver (${xscreensaver}) reads them from ${reads}: copy the file there, "
                 "or install with cmake -DCURVESHOW_XSCREENSAVER_CONFIG_DIR=${reads} (or the Debian package)")
endif()
