# Release builds are compiled and linked for size where that costs no speed: link-time
# optimisation across the whole program, every function and object in a section of its own so
# that the linker drops the unused ones, and no symbols. The debug build keeps its symbols.
set(CMAKE_INTERPROCEDURAL_OPTIMIZATION_RELEASE ON)
set(CMAKE_INTERPROCEDURAL_OPTIMIZATION_MINSIZEREL ON)
# GoogleTest too: on MinGW a test that links optimised and plain objects gets duplicate symbols.
set(CMAKE_POLICY_DEFAULT_CMP0069 NEW)
add_compile_options("$<$<CONFIG:Release,MinSizeRel>:-ffunction-sections;-fdata-sections>")
add_link_options("$<$<CONFIG:Release,MinSizeRel>:-Wl,--gc-sections;-s>")
