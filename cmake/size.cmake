# Release builds are compiled and linked for size where that costs no speed: -Os rather than
# CMake's -O3 (the program's time goes to system calls and waits: the INI benchmark measured the
# same per-frame costs at -Os as at -O2, within the run's noise, for a fifth less code); every function
# in a section of its own, so that the linker drops the unused ones; no symbols. The debug build
# keeps its symbols. Not -fdata-sections: MinGW's GCC then puts zero-initialised variables into
# .data instead of .bss, which made QZR.exe 1 KB and KH.DLL 4.5 KB bigger. QZR.exe is linked
# with link-time optimisation (cmake/windows.cmake says how).
foreach(lang C CXX)
  string(REPLACE "-O3" "-Os" CMAKE_${lang}_FLAGS_RELEASE "${CMAKE_${lang}_FLAGS_RELEASE}")
endforeach()
add_compile_options("$<$<CONFIG:Release,MinSizeRel>:-ffunction-sections>")
add_link_options("$<$<CONFIG:Release,MinSizeRel>:-Wl,--gc-sections;-s>")
