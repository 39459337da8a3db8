# The Debian package: `cpack -G DEB` in a build directory, or
# `cmake --workflow --preset package`, makes floodwave_<version>_<arch>.deb
# from what `cmake --install` installs, under /usr.
set(FLOODWAVE_MAINTAINER "floodwave maintainers <floodwave@localhost>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME floodwave)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${FLOODWAVE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "flood wave along a prismatic trapezoidal channel, reproducible to the digit")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${FLOODWAVE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The run-time dependencies (libc6, libstdc++6, libgcc-s1, and librsvg2-2
# and libcairo2 where floodwave-plot renders PNG and PDF) from the
# libraries the programs are linked with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# floodwave-study runs the jobs of a study with GNU parallel; the program
# and the other companion need nothing more.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS parallel)
# The Python module, when built, is in the same package (one build, one
# version; see below): its users need python3 with numpy, which the
# programs' users do not, so they are suggested, not required.
if(TARGET floodwave_python)
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "python3-numpy, python3-pandas")
endif()
# apt show prints the summary, then this text (CPack indents each line by
# one space and writes an empty line as " .").
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"floodwave computes the passage of a flood wave along a prismatic open
channel with a trapezoidal cross-section (rectangular and triangular
channels included), for hydraulic engineers and students. It starts from a
uniform flow, imposes a triangular inflow hydrograph upstream and advances
the unsteady flow equations with an explicit finite-difference scheme on at
most 101 nodes.

It asks its questions on the console (or reads them from an answers file),
logs the dialogue to DIALOG.DAT and writes a fixed-width results file of
discharge, depth and velocity at three stations. Every character of the
output is fixed: the same answers give the same files, digit for digit, on
every machine.

floodwave-plot draws the hydrographs of a results file (SVG, PNG or
PDF), exports its rows as CSV and summarises the run: peaks, attenuation,
lags, celerities and volumes. floodwave-study prepares, runs (on GNU
parallel or a Slurm cluster) and gathers studies of many runs from a table
of parameters.")
if(TARGET floodwave_python)
  string(APPEND CPACK_DEBIAN_PACKAGE_DESCRIPTION "
The Python module floodwave (for Debian's python3) runs the same
computation in-process and gives every node's values as numpy arrays, with
the envelope of maxima and the arrival time of the wave along the channel.")
endif()

include(CPack)
