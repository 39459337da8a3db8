# scipy (Debian's python3-scipy) importable by the python3 the Python module
# is built for, as one package for the rule of optional parts: the
# verification report's check needs it. Sets FloodwaveSciPy_FOUND.
set(FloodwaveSciPy_FOUND FALSE)
if(Python3_EXECUTABLE)
  execute_process(COMMAND ${Python3_EXECUTABLE} -c "import numpy, scipy.special"
                  RESULT_VARIABLE floodwave_scipy_missing OUTPUT_QUIET ERROR_QUIET)
  if(NOT floodwave_scipy_missing)
    set(FloodwaveSciPy_FOUND TRUE)
  endif()
endif()
