# The web page: the browser's canvas, driven by page.js (cmake/web.cmake).
target_sources(curveshow_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/web_backend.cpp)
