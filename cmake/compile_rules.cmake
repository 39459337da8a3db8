# What every compile of the project follows, included right after
# project() by the top CMakeLists.txt and by the probe project of the
# configure-flag tests (tests/build/probe/), so that those tests check the
# very rules the program is built by: the C++ standard, the refusal of
# flags that change floating-point results, the user's flags kept beside
# the build's own, the warnings, and Highway's targets.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

include(${CMAKE_CURRENT_LIST_DIR}/refuse_fast_math.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/build_flags.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/optional_parts.cmake)
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})

# The printed digits depend on every rounding: no contraction into fused
# multiply-adds, no fast-math, ever.
add_compile_options(-ffp-contract=off -fno-fast-math -Wall -Wextra -Wpedantic
                    -Wconversion -Wshadow -Werror=return-type -Werror=vla)

# An optional part: the vector kernel on Highway, built where Highway's
# headers are found (cmake/FindFloodwaveHighway.cmake): the sources that
# include them link floodwave_highway (src/CMakeLists.txt); missing, the
# program has the plain kernel alone.
option(FLOODWAVE_HIGHWAY_HEADERS_ONLY "Compile the build's own Highway target alone" OFF)
floodwave_optional_part(HIGHWAY PART "the vector kernel on Highway"
                        NEEDS "Highway's headers (libhwy-dev)" PACKAGE FloodwaveHighway)
