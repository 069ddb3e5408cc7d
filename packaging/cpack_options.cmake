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
if(CPACK_GENERATOR STREQUAL "DEB" OR CPACK_GENERATOR STREQUAL "RPM")
  list(GET CPACK_INSTALL_CMAKE_PROJECTS 0 _kaldor_build)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  string(TOLOWER ${CPACK_GENERATOR} _kaldor_component)
  if(_kaldor_component STREQUAL "deb")
    set(_kaldor_component debian)
  endif()
  set(CPACK_INSTALL_CMAKE_PROJECTS ${_kaldor_build} kaldor program / ${_kaldor_build} kaldor ${_kaldor_component} /)
endif()
