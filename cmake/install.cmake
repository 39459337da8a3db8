# What `cmake --install` puts under the prefix: the programs in bin/, their
# manual pages (compressed, as Debian ships them) in share/man/man1/, and the
# README with the example answers files in share/doc/floodwave/. A
# companion program is installed when its target is part of the build, and
# so is the Python module, in lib/python3/dist-packages/, where Debian's
# python3 finds it under /usr (the package); under another prefix, put
# PREFIX/lib/python3/dist-packages on PYTHONPATH.
include(GNUInstallDirs)

set(floodwave_manual_dir ${PROJECT_SOURCE_DIR}/docs/man)

# Installs `program` and its manual page docs/man/<program>.1.
function(floodwave_install_program program)
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set(page ${floodwave_manual_dir}/${program}.1)
  set(compressed ${PROJECT_BINARY_DIR}/man/${program}.1.gz)
  # -n: no name or time stamp in the archive, so the package is the same
  # from one build to the next.
  add_custom_command(OUTPUT ${compressed}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
                     COMMAND gzip -9nc ${page} > ${compressed}
                     DEPENDS ${page}
                     COMMENT "Compressing the manual page of ${program}")
  add_custom_target(${program}_manual ALL DEPENDS ${compressed})
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

floodwave_install_program(floodwave)
if(TARGET floodwave-plot)
  floodwave_install_program(floodwave-plot)
endif()
if(TARGET floodwave-study)
  floodwave_install_program(floodwave-study)
endif()

if(TARGET floodwave_python)
  set(FLOODWAVE_PYTHON_DIR lib/python3/dist-packages
      CACHE STRING "Where the Python module is installed, under the prefix")
  install(TARGETS floodwave_python LIBRARY DESTINATION ${FLOODWAVE_PYTHON_DIR})
endif()

install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        FILES_MATCHING PATTERN "*.txt" PATTERN "*.csv")
