# The web build: one WebAssembly module, curveshow.wasm with its loader
# curveshow.js, that the page plays in the browser and that Node runs with
# the command line's options (curveshow-node.mjs). The page's loop is the
# browser's: requestAnimationFrame calls the show a frame at a time, so the
# module needs no Asyncify. Everything lands in build-web/site/, a static
# site any file server can host, and the Node entry beside it.
target_sources(curveshow_app_web PRIVATE src/app/web/node_main.cpp src/app/web/page_main.cpp)
add_executable(curveshow src/platform/web/entry.cpp)
target_link_libraries(curveshow PRIVATE curveshow_app_web)
set_target_properties(curveshow PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/site)
set(web_dir ${PROJECT_SOURCE_DIR}/src/platform/web)
target_link_options(curveshow PRIVATE
  --no-entry
  -sENVIRONMENT=web,node
  -sMODULARIZE=1
  -sEXPORT_NAME=CurveShow
  -sALLOW_MEMORY_GROWTH=1
  # The page's entry points (src/app/web/page_main.cpp, the backend's loop) and
  # the Node entry's (src/platform/web/entry.cpp).
  "-sEXPORTED_FUNCTIONS=_malloc,_free,_curveshow_page_new,_curveshow_page_problem,_curveshow_page_help,\
_curveshow_page_autoplay,_curveshow_page_width,_curveshow_page_height,_curveshow_page_start,_curveshow_page_outcome,\
_curveshow_page_stop"
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString
  # No file system in the module: Node's entry writes its outputs
  # (platform/host_output.h), and the page has none.
  -sFILESYSTEM=0
  -sMALLOC=emmalloc)

# The page and the Node entry, copied beside the module.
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
