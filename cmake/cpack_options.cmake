# Read by cpack for each generator. The .deb installs under /usr; the source
# tarball keeps the tree as it is, and the zip has its files at its top.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()
