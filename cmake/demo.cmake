# The demonstration that `make run` shows without a display (tools/run.sh): a program of our own
# with a canvas window, driving a fresh copy of the program folder through the end-to-end driver.
file(GLOB QZR_DRIVER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/e2e/driver/*.cpp)
add_executable(qzr_demo ${CMAKE_SOURCE_DIR}/tools/demo/demo.cpp ${QZR_DRIVER_SOURCES})
target_include_directories(qzr_demo PRIVATE ${CMAKE_SOURCE_DIR}/tests/e2e)
target_link_options(qzr_demo PRIVATE -municode)
target_link_libraries(qzr_demo PRIVATE qzr_win32 ws2_32)
# The driver's default program; the demonstration names the program folder's copy instead.
target_compile_definitions(qzr_demo PRIVATE QZR_EXE_PATH="$<TARGET_FILE:QZR>")
