# The web build: two WebAssembly programs from the same libraries.
# - The page's module, curveshow.wasm with its loader curveshow.js, which the
#   page plays in the browser. Its loop is the browser's: requestAnimationFrame
#   calls the show a frame at a time, so the module needs no Asyncify. What
#   page.js calls is exported from one file, src/app/entries/page.cpp, and
#   only there (CURVESHOW_EXPORT, platform/web_page.h). It lands in
#   build-web/site/, a static site any file server can host.
# - Node's command line, curveshow-node.js and .wasm in build-web/, started
#   by curveshow-node.mjs: the native program's main over emscripten's file
#   system for Node (NODERAWFS), which calls Node's own, so its outputs are
#   written by the same C++ as natively.
target_sources(curveshow_app_web PRIVATE src/app/web/page_show.cpp)
set(web_dir ${PROJECT_SOURCE_DIR}/src/platform/web)

add_executable(curveshow src/app/entries/page.cpp)
target_link_libraries(curveshow PRIVATE curveshow_app_web)
set_target_properties(curveshow PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/site)
target_link_options(curveshow PRIVATE
  --no-entry
  -sENVIRONMENT=web
  -sMODULARIZE=1
  -sEXPORT_NAME=CurveShow
  -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString
  # The page writes no files.
  -sFILESYSTEM=0
  -sMALLOC=emmalloc)

add_executable(curveshow-node src/app/entries/node.cpp)
set_target_properties(curveshow-node PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
target_link_options(curveshow-node PRIVATE
  -sENVIRONMENT=node
  -sNODERAWFS=1
  # main's return ends the process with its status, its streams written out.
  -sEXIT_RUNTIME=1
  # node_pre.js says how the module itself failing ends the run.
  -sNODEJS_CATCH_EXIT=0
  -sNODEJS_CATCH_REJECTION=0
  --pre-js=${web_dir}/node_pre.js
  --js-library=${web_dir}/node_library.js
  -sALLOW_MEMORY_GROWTH=1
  -sMALLOC=emmalloc)
set_property(TARGET curveshow-node APPEND PROPERTY LINK_DEPENDS ${web_dir}/node_pre.js ${web_dir}/node_library.js)
target_link_libraries(curveshow-node PRIVATE curveshow_app_web)

# The page and the Node entry, copied beside their modules. The page names
# its scripts and module with the version (?v=), so that no cache, the
# browser's or the service worker's, hands it another version's.
set(CURVESHOW_PAGE_VERSION ${CURVESHOW_VERSION_TEXT})
configure_file(${web_dir}/index.html ${PROJECT_BINARY_DIR}/site/index.html @ONLY)
configure_file(${web_dir}/manifest.webmanifest ${PROJECT_BINARY_DIR}/site/manifest.webmanifest COPYONLY)

# Every visitor downloads the page's script and the module's loader: they go
# out minified by Debian's terser (compressed, local names shortened; names
# other scripts use stay as they are). The service worker goes as written:
# it is small, and its version line is read where it stands.
find_program(TERSER terser REQUIRED)
set(terse ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs ${TERSER} --compress --mangle)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/site/page.js
                   COMMAND ${terse} --output ${PROJECT_BINARY_DIR}/site/page.js ${web_dir}/page.js
                   DEPENDS ${web_dir}/page.js VERBATIM)
add_custom_target(page_script ALL DEPENDS ${PROJECT_BINARY_DIR}/site/page.js)
add_custom_command(TARGET curveshow POST_BUILD
                   COMMAND ${terse} --output $<TARGET_FILE:curveshow> $<TARGET_FILE:curveshow> VERBATIM)
configure_file(${web_dir}/curveshow-node.mjs ${PROJECT_BINARY_DIR}/curveshow-node.mjs COPYONLY)

# The icons the manifest names, drawn by a native build of the same source
# (its page_icons target), since this build cannot run what it makes.
set(CURVESHOW_PAGE_ICONS "" CACHE PATH "The native build's page-icons folder (scripts/build-web passes build/page-icons)")
set(page_icons icon-192.png icon-512.png)
if(NOT CURVESHOW_PAGE_ICONS)
  message(FATAL_ERROR "the page's icons come from a native build: configure with "
                      "-DCURVESHOW_PAGE_ICONS=<native build>/page-icons (scripts/build-web does)")
endif()
set(copied_icons)
foreach(icon IN LISTS page_icons)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/site/${icon}
                     COMMAND ${CMAKE_COMMAND} -E copy ${CURVESHOW_PAGE_ICONS}/${icon} ${PROJECT_BINARY_DIR}/site/${icon}
                     DEPENDS ${CURVESHOW_PAGE_ICONS}/${icon} VERBATIM)
  list(APPEND copied_icons ${PROJECT_BINARY_DIR}/site/${icon})
endforeach()
add_custom_target(page_icons ALL DEPENDS ${copied_icons})

# The service worker keeps the site's files, every one of them, as one set
# named by the version ("" is the folder's own address, the index).
set(site_files "" index.html page.js curveshow.js curveshow.wasm manifest.webmanifest ${page_icons})
list(TRANSFORM site_files PREPEND "'")
list(TRANSFORM site_files APPEND "'")
list(JOIN site_files ", " CURVESHOW_SITE_FILES)
configure_file(${web_dir}/sw.js ${PROJECT_BINARY_DIR}/site/sw.js @ONLY)

# The command line and the page's settings run once: small beats fast there,
# and the module's size is what every visitor downloads. So does the pen
# plotter's drawing, made once when asked for from the marks the show left
# (the tracer that keeps them runs with the show, at its speed), and the
# page's entry. The show, its pixels and its window stay at full speed.
foreach(room IN ITEMS curveshow_app_cli curveshow_app_outputs curveshow_app_saver curveshow_app curveshow_app_web)
  target_compile_options(${room} PRIVATE -Oz)
endforeach()
set_source_files_properties(src/render/plot.cpp src/render/plot_order.cpp src/render/plot_pens.cpp
                            src/render/plot_svg.cpp src/app/entries/page.cpp PROPERTIES COMPILE_OPTIONS -Oz)
