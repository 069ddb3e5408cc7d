# Read by cpack for each generator: the time of every file, unless the
# caller sets one; which install components go into which
# package, and where. The .deb and the .rpm install under /usr; the zip has
# its files at its top.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_KALDOR_SOURCE_DATE_EPOCH})
endif()
# The source package (CPackSourceConfig.cmake) installs no project.
# cpack says what it leaves out: the folder was configured without rpmbuild.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_KALDOR_MAKES_RPM)
  message(STATUS "no .rpm: rpmbuild was not there when this folder was configured; install Debian's rpm "
                 "and configure again")
endif()
# Each kind of package: the components it holds, each file installed once.
if(CPACK_GENERATOR STREQUAL "DEB" OR CPACK_GENERATOR STREQUAL "RPM")
  list(GET CPACK_INSTALL_CMAKE_PROJECTS 0 _kaldor_build)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  if(CPACK_GENERATOR STREQUAL "DEB")
    set(_kaldor_components program examples debian)
  else()
    set(_kaldor_components program examples documents zsh rpm)
  endif()
  set(CPACK_INSTALL_CMAKE_PROJECTS)
  foreach(component ${_kaldor_components})
    list(APPEND CPACK_INSTALL_CMAKE_PROJECTS ${_kaldor_build} kaldor ${component} /)
  endforeach()
endif()
