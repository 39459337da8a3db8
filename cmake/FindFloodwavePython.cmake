# What the Python module (src/python/) is built with, looked for as one
# package for the rule of optional parts: Debian's python3 with its headers
# (python3-dev) and numpy (python3-numpy), and pybind11 (pybind11-dev).
# The interpreter is Debian's /usr/bin/python3 unless Python3_EXECUTABLE
# names another: a python3 first in PATH (pyenv, a virtualenv) may lack
# numpy or have other headers. Sets FloodwavePython_FOUND; found,
# pybind11_add_module is there.
if(NOT DEFINED Python3_EXECUTABLE AND EXISTS /usr/bin/python3)
  set(Python3_EXECUTABLE /usr/bin/python3 CACHE FILEPATH "The python3 the module is built for")
endif()
set(FloodwavePython_FOUND FALSE)
find_package(Python3 COMPONENTS Interpreter Development.Module QUIET)
if(Python3_FOUND)
  execute_process(COMMAND ${Python3_EXECUTABLE} -c "import numpy"
                  RESULT_VARIABLE floodwave_numpy_missing OUTPUT_QUIET ERROR_QUIET)
  if(NOT floodwave_numpy_missing)
    find_package(pybind11 CONFIG QUIET)
    if(pybind11_FOUND)
      set(FloodwavePython_FOUND TRUE)
    endif()
  endif()
endif()
