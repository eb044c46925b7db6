# The web build: two WebAssembly programs from the same libraries.
# - The page's module, curveshow.wasm with its loader curveshow.js, which the
#   page plays in the browser. Its loop is the browser's: requestAnimationFrame
#   calls the show a frame at a time, so the module needs no Asyncify. What
#   page.js calls is exported from one file, src/app/web/exports.cpp, and
#   only there (CURVESHOW_EXPORT, platform/web_page.h). It lands in
#   build-web/site/, a static site any file server can host.
# - Node's command line, curveshow-node.js and .wasm in build-web/, started
#   by curveshow-node.mjs: the native program's main over emscripten's file
#   system for Node (NODERAWFS), which calls Node's own, so its outputs are
#   written by the same C++ as natively.
target_sources(curveshow_app_web PRIVATE src/app/web/page_show.cpp)
set(web_dir ${PROJECT_SOURCE_DIR}/src/platform/web)

add_executable(curveshow src/app/web/exports.cpp)
target_link_libraries(curveshow PRIVATE curveshow_app_web)
set_target_properties(curveshow PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/site)
target_link_options(curveshow PRIVATE
  --no-entry
  -sENVIRONMENT=web,node
  -sMODULARIZE=1
  -sEXPORT_NAME=CurveShow
  -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString
  # The page writes no files.
  -sFILESYSTEM=0
  -sMALLOC=emmalloc)

add_executable(curveshow-node src/app/web/node_main.cpp)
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

# The page and the Node entry, copied beside their modules.
foreach(file IN ITEMS index.html page.js)
  configure_file(${web_dir}/${file} ${PROJECT_BINARY_DIR}/site/${file} COPYONLY)
endforeach()
configure_file(${web_dir}/curveshow-node.mjs ${PROJECT_BINARY_DIR}/curveshow-node.mjs COPYONLY)

# The command line and the page's settings run once: small beats fast there,
# and the module's size is what every visitor downloads. The show, its
# pixels and its window stay at full speed.
foreach(room IN ITEMS curveshow_app_cli curveshow_app_outputs curveshow_app_saver curveshow_app curveshow_app_web)
  target_compile_options(${room} PRIVATE -Oz)
endforeach()
