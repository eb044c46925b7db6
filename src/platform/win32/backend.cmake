# Windows: its own windows, GDI for the frames, winmm for the timer.
set(sources win32_backend.cpp win32_input.cpp win32_shm.cpp win32_window.cpp)
list(TRANSFORM sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
target_sources(curveshow_platform PRIVATE ${sources})
target_link_libraries(curveshow_platform PUBLIC user32 gdi32 winmm)
