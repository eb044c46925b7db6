# The web build: one WebAssembly module, curveshow.wasm with its loader
# curveshow.js, that the page plays in the browser and that Node runs with
# the command line's options (curveshow-node.mjs). The page's loop is the
# browser's: requestAnimationFrame calls the show a frame at a time, so the
# module needs no Asyncify. Everything lands in build-web/site/, a static
# site any file server can host, and the Node entry beside it.
target_sources(curveshow_app PRIVATE src/app/node_main.cpp)
add_executable(curveshow src/platform/web/entry.cpp)
set_target_properties(curveshow PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/site)
set(web_dir ${PROJECT_SOURCE_DIR}/src/platform/web)
target_link_options(curveshow PRIVATE
  --no-entry
  -sENVIRONMENT=web,node
  -sMODULARIZE=1
  -sEXPORT_NAME=CurveShow
  -sALLOW_MEMORY_GROWTH=1
  "-sEXPORTED_FUNCTIONS=_malloc,_free"
  # No file system in the module: Node's entry writes its outputs
  # (platform/host_output.h), and the page has none.
  -sFILESYSTEM=0
  -sMALLOC=emmalloc
  --js-library ${web_dir}/page_library.js)
set_property(TARGET curveshow APPEND PROPERTY LINK_DEPENDS ${web_dir}/page_library.js)

# The page and the Node entry, copied beside the module.
foreach(file IN ITEMS index.html page.js)
  configure_file(${web_dir}/${file} ${PROJECT_BINARY_DIR}/site/${file} COPYONLY)
endforeach()
configure_file(${web_dir}/curveshow-node.mjs ${PROJECT_BINARY_DIR}/curveshow-node.mjs COPYONLY)
