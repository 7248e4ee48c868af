# Windows build: the Win32 backend, QZR.exe, the hook libraries, the tests that run under Wine.
enable_language(RC)
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00 WINVER=0x0A00)
# No MinGW runtime DLLs: the program folder holds only our own files.
add_link_options(-static -static-libgcc -static-libstdc++)

file(GLOB_RECURSE QZR_WIN32_SOURCES CONFIGURE_DEPENDS src/platform/win32/*.cpp)
add_library(qzr_win32 STATIC ${QZR_WIN32_SOURCES})
target_link_libraries(qzr_win32 PUBLIC qzr_core user32 gdi32 comctl32 comdlg32 shell32 ole32 oleaut32
  uuid winmm shlwapi advapi32 psapi)

add_executable(QZR WIN32 src/app/win32_main.cpp src/app/win32_runtime.cpp res/qzr.rc)
# The program's own code runs on one thread: its function-local statics need no lock. It asks no
# object for its type (the headless backend, which does, is not built here), so its classes carry
# no type information beyond what a throw or a catch needs (a twentieth of QZR.exe).
# QZR.exe is linked with link-time optimisation (a sixth of its size), in one partition: split into
# several, MinGW's GCC 12 stops with an internal error on symbols it made local to a partition
# (binds_to_current_def_p). The objects carry their plain code as well (fat), which the tests
# and benchmarks link: GCC 12 cannot link every one of them with LTO (googletest's objects in
# LTO form meet themselves twice; plain ones beside LTO ones, the same inline functions).
# Every other link takes the plain code and leaves the linker's LTO plugin out, which would
# otherwise claim the LTO form of the objects.
set(QZR_LTO "$<$<CONFIG:Release,MinSizeRel>:-flto;-ffat-lto-objects>")
foreach(target qzr_core qzr_win32 QZR)
  target_compile_options(${target} PRIVATE -fno-threadsafe-statics -fno-rtti ${QZR_LTO})
endforeach()
add_link_options("$<$<CONFIG:Release,MinSizeRel>:-fno-use-linker-plugin>")
target_link_options(QZR PRIVATE "$<$<CONFIG:Release,MinSizeRel>:-fuse-linker-plugin;-flto;-flto-partition=one>")
# A long recording's script may need more than 2 GB of the address space on 64-bit Windows.
target_link_options(QZR PRIVATE -municode -Wl,--large-address-aware)
target_link_libraries(QZR PRIVATE qzr_win32)
set_target_properties(QZR PROPERTIES OUTPUT_NAME QZR)

if(EXISTS ${CMAKE_SOURCE_DIR}/hooks/CMakeLists.txt)
  add_subdirectory(hooks)
endif()
if(EXISTS ${CMAKE_SOURCE_DIR}/help/CMakeLists.txt)
  add_subdirectory(help)
endif()

# GoogleTest from Debian's source package, built with the cross compiler.
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# The end-to-end driver: starts the real QZR.exe, drives it from outside and reads what it shows.
# The end-to-end tests and the benchmarks that measure the program share it.
file(GLOB QZR_E2E_DRIVER_SOURCES CONFIGURE_DEPENDS tests/e2e/driver/*.cpp)
add_library(qzr_e2e_driver STATIC ${QZR_E2E_DRIVER_SOURCES})
target_include_directories(qzr_e2e_driver PUBLIC tests/e2e)
target_link_libraries(qzr_e2e_driver PUBLIC qzr_win32 ws2_32)
target_compile_definitions(qzr_e2e_driver PRIVATE QZR_EXE_PATH="$<TARGET_FILE:QZR>")

# What a run of the driver needs built: the program, and the hook libraries it loads from beside it.
function(qzr_needs_program target)
  add_dependencies(${target} QZR)
  if(TARGET qzr_hooks_KH)
    add_dependencies(${target} qzr_hooks_KH qzr_hooks_MH)
  endif()
endfunction()

# End-to-end tests: the real QZR.exe driven from another Wine process.
file(GLOB QZR_E2E_SOURCES CONFIGURE_DEPENDS tests/e2e/*.cpp)
if(QZR_E2E_SOURCES)
  add_executable(qzr_e2e ${QZR_E2E_SOURCES})
  target_link_libraries(qzr_e2e PRIVATE qzr_e2e_driver gtest gmock)
  target_compile_definitions(qzr_e2e PRIVATE QZR_SHIPPED_OPTION_INI="${CMAKE_SOURCE_DIR}/res/option.ini")
  qzr_needs_program(qzr_e2e)
  # The 144-DPI playback runs in a prefix of its own (follow_144 below).
  add_test(NAME e2e COMMAND qzr_e2e --gtest_color=no --gtest_filter=-WindowFollow144.*)
  set_tests_properties(e2e PROPERTIES TIMEOUT 1800)
endif()

# The help viewer under the two code pages the program meets: Wine's follows LC_ALL. C.UTF-8
# gives 1252, the test prefix's own, and is on every machine; 936 needs the zh_CN.UTF-8 locale,
# compiled into the build (without a locale the system knows, Wine cannot name files with
# Chinese characters), and a prefix of its own (tools/in-prefix.sh says why).
if(QZR_E2E_SOURCES)
  set(QZR_LOCALES ${CMAKE_BINARY_DIR}/locale)
  add_custom_command(OUTPUT ${QZR_LOCALES}/zh_CN.UTF-8/LC_CTYPE
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QZR_LOCALES}
    COMMAND localedef -i zh_CN -f UTF-8 ${QZR_LOCALES}/zh_CN.UTF-8
    COMMENT "Compiling the zh_CN.UTF-8 locale for the code page 936 tests")
  add_custom_target(qzr_locales ALL DEPENDS ${QZR_LOCALES}/zh_CN.UTF-8/LC_CTYPE)
  add_test(NAME help_1252 COMMAND qzr_e2e --gtest_color=no --gtest_filter=HelpViewer.*)
  set_tests_properties(help_1252 PROPERTIES TIMEOUT 300 ENVIRONMENT "LC_ALL=C.UTF-8;QZR_EXPECT_ACP=1252")
  add_test(NAME follow_144 COMMAND bash ${CMAKE_SOURCE_DIR}/tools/in-prefix.sh dpi144 --dpi 144
           $<TARGET_FILE:qzr_e2e> --gtest_color=no --gtest_filter=WindowFollow144.*)
  set_tests_properties(follow_144 PROPERTIES TIMEOUT 300)
  add_test(NAME help_936 COMMAND bash ${CMAKE_SOURCE_DIR}/tools/in-prefix.sh cp936 $<TARGET_FILE:qzr_e2e>
           --gtest_color=no --gtest_filter=HelpViewer.*)
  set_tests_properties(help_936 PROPERTIES TIMEOUT 300
    ENVIRONMENT "LC_ALL=zh_CN.UTF-8;LOCPATH=${QZR_LOCALES};QZR_EXPECT_ACP=936")
endif()

# Our INI engine against the Windows private-profile functions.
file(GLOB_RECURSE QZR_DIFF_SOURCES CONFIGURE_DEPENDS tests/diff/*.cpp)
if(QZR_DIFF_SOURCES)
  add_executable(qzr_ini_diff ${QZR_DIFF_SOURCES})
  target_link_libraries(qzr_ini_diff PRIVATE qzr_win32 gtest gtest_main)
  # In the prefix of the other code page's tests (tools/in-prefix.sh says why).
  add_test(NAME ini_diff
           COMMAND bash ${CMAKE_SOURCE_DIR}/tools/in-prefix.sh cp936 $<TARGET_FILE:qzr_ini_diff> --gtest_color=no)
  # Code page 936 as the ANSI code page, so that the A functions read the files as on Chinese Windows.
  set_tests_properties(ini_diff PROPERTIES TIMEOUT 600 ENVIRONMENT "LC_ALL=zh_CN.UTF-8")
endif()

# Benchmarks under Wine (run by `make bench`, not by the tests).
file(GLOB QZR_WIN32_BENCH_SOURCES CONFIGURE_DEPENDS bench/win32/*.cpp)
foreach(src ${QZR_WIN32_BENCH_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE qzr_e2e_driver)
  qzr_needs_program(${name})
endforeach()

# The seam's contract on the real backend: the pump and the waits, forms, timers, files.
file(GLOB QZR_SEAM_TEST_SOURCES CONFIGURE_DEPENDS tests/seam/*.cpp)
if(QZR_SEAM_TEST_SOURCES)
  # With the runtime helpers QZR.exe links, which tests/seam/runtime_test.cpp checks.
  add_executable(qzr_seam ${QZR_SEAM_TEST_SOURCES} src/app/win32_runtime.cpp)
  target_link_libraries(qzr_seam PRIVATE qzr_win32 gtest gtest_main)
  # The platform loads the hook libraries from beside the executable.
  if(TARGET qzr_hooks_KH)
    add_dependencies(qzr_seam qzr_hooks_KH qzr_hooks_MH)
  endif()
  add_test(NAME seam COMMAND qzr_seam --gtest_color=no)
  set_tests_properties(seam PROPERTIES TIMEOUT 600)
endif()
# Every window's layout on the real controls, at 96 DPI in the test prefix and at 144 DPI in a
# prefix of its own (tools/in-prefix.sh).
file(GLOB QZR_LAYOUT_SOURCES CONFIGURE_DEPENDS tests/layout/*.cpp)
if(QZR_LAYOUT_SOURCES)
  # With the program's resources: its icons and pictures, and the manifest that picks the
  # common controls and the DPI awareness the program runs with.
  add_executable(qzr_layout ${QZR_LAYOUT_SOURCES} res/qzr.rc)
  target_link_libraries(qzr_layout PRIVATE qzr_win32 gtest gmock gtest_main)
  target_compile_definitions(qzr_layout PRIVATE QZR_SHIPPED_OPTION_INI="${CMAKE_SOURCE_DIR}/res/option.ini")
  if(TARGET qzr_hooks_KH)
    add_dependencies(qzr_layout qzr_hooks_KH qzr_hooks_MH)
  endif()
  add_test(NAME layout_96 COMMAND qzr_layout --gtest_color=no)
  set_tests_properties(layout_96 PROPERTIES TIMEOUT 300 ENVIRONMENT "QZR_LAYOUT_DPI=96")
  add_test(NAME layout_144
           COMMAND bash ${CMAKE_SOURCE_DIR}/tools/in-prefix.sh dpi144 --dpi 144 $<TARGET_FILE:qzr_layout> --gtest_color=no)
  set_tests_properties(layout_144 PROPERTIES TIMEOUT 600 ENVIRONMENT "QZR_LAYOUT_DPI=144")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/demo.cmake)
