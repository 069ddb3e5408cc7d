# The install, the .deb, the .rpm and the source tarball of a Linux build,
# included by packaging/CMakeLists.txt.
include(GNUInstallDirs)
set(CPACK_STRIP_FILES ON)
install(PROGRAMS ${KALDOR_BUILT_PROGRAM} DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
find_program(GZIP gzip REQUIRED)
# Compressed as Debian has it: the most, with no name or time stored.
function(kaldor_gzip output input)
  add_custom_command(OUTPUT ${output}
    COMMAND ${GZIP} -9 -n -c ${input} > ${output}
    DEPENDS ${input}
    VERBATIM)
endfunction()
kaldor_gzip(${PROJECT_BINARY_DIR}/kaldor.1.gz ${PROJECT_BINARY_DIR}/kaldor.1)
install(FILES ${PROJECT_BINARY_DIR}/kaldor.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)
# Each shell's completion, where that shell looks for it under the prefix:
# bash's and fish's folders are the same for every kind of install; zsh's
# is Debian's own in the .deb, and site-functions (Fedora's, and zsh's own
# under any other prefix) elsewhere.
install(FILES ${PROJECT_SOURCE_DIR}/completions/kaldor.bash DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions
        RENAME kaldor COMPONENT program)
install(FILES ${PROJECT_SOURCE_DIR}/completions/kaldor.fish
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/fish/vendor_completions.d COMPONENT program)
install(FILES ${PROJECT_SOURCE_DIR}/completions/_kaldor DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/zsh/site-functions
        COMPONENT zsh)
# The examples, in every kind of package: the shell jobs keep their run bit.
foreach(example ${KALDOR_EXAMPLES})
  if(example MATCHES "\\.sh$")
    install(PROGRAMS ${example} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples COMPONENT examples)
  else()
    install(FILES ${example} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples COMPONENT examples)
  endif()
endforeach()
# The readme, the changelog and the guides as they are: a plain install, the
# tarballs and the .rpm (the .deb has its own, below).
install(FILES ${KALDOR_DOCUMENTS} DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT documents)
install(FILES ${KALDOR_GUIDES} DESTINATION ${CMAKE_INSTALL_DOCDIR}/doc COMPONENT documents)
# The licence beside them in a plain install and the tarballs.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT licence)

# Debian's documentation files: copyright in the machine-readable format,
# from LICENSE (MIT is "Expat" there); the upstream changelog; and, since the
# package has a revision, a changelog of the package itself.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE _kaldor_license)
if(NOT _kaldor_license MATCHES "^MIT License\n\nCopyright \\(c\\) ([^\n]*)\n\n(.*[^\n])\n*$")
  message(FATAL_ERROR "LICENSE is not the MIT licence's title, copyright line and text")
endif()
set(_kaldor_copyright ${CMAKE_MATCH_1})
string(REPLACE "\n\n" "\n.\n" _kaldor_license_text "${CMAKE_MATCH_2}")
string(REPLACE "\n" "\n " _kaldor_license_text " ${_kaldor_license_text}")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: kaldor
Upstream-Contact: ${CPACK_PACKAGE_CONTACT}

Files: *
Copyright: ${_kaldor_copyright}
License: Expat
${_kaldor_license_text}
")
set(CPACK_DEBIAN_PACKAGE_RELEASE ${KALDOR_PACKAGE_REVISION})
set(KALDOR_DEB_VERSION ${KALDOR_FULL_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
configure_file(changelog.Debian.in changelog.Debian @ONLY)
set(_kaldor_static_reason "# kaldor is linked statically on purpose: a run then starts with no dynamic
# loader and no library to map, most of what a run costs, and the package
# depends on nothing.")
if(KALDOR_LINKED_STATIC AND KALDOR_PROGRAM_LIBC STREQUAL "musl")
  # A static PIE has the ELF type of a shared library, which lintian then
  # expects to need the C library.
  set(KALDOR_STATIC_OVERRIDE "${_kaldor_static_reason} It is a static position-independent
# executable, whose ELF type is that of a shared library.
kaldor: shared-library-lacks-prerequisites [usr/bin/kaldor]")
elseif(KALDOR_LINKED_STATIC)
  set(KALDOR_STATIC_OVERRIDE "${_kaldor_static_reason}
kaldor: statically-linked-binary [usr/bin/kaldor]")
else()
  set(KALDOR_STATIC_OVERRIDE "")
endif()
configure_file(lintian-overrides.in lintian-overrides @ONLY)
kaldor_gzip(${CMAKE_CURRENT_BINARY_DIR}/changelog.gz ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
kaldor_gzip(${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian)
add_custom_target(documentation ALL DEPENDS ${PROJECT_BINARY_DIR}/kaldor.1.gz ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
                                            ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz)
# The readme and the guides as the .deb has them, as Debian's tools leave
# documents: each one over 4 KiB (as its source is) compressed, NAME.gz, and
# every link to such a one, and to the changelog, naming the file there is.
set(_kaldor_deb_documents README.md)
foreach(name ${KALDOR_GUIDE_NAMES})
  list(APPEND _kaldor_deb_documents doc/${name}.md)
endforeach()
set(_kaldor_deb_compressed)
foreach(document ${_kaldor_deb_documents})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${document})
  file(SIZE ${PROJECT_SOURCE_DIR}/${document} _kaldor_size)
  if(_kaldor_size GREATER 4096)
    list(APPEND _kaldor_deb_compressed ${document})
  endif()
endforeach()
set(_kaldor_deb_outputs)
foreach(document ${_kaldor_deb_documents})
  file(READ ${PROJECT_SOURCE_DIR}/${document} _kaldor_text)
  get_filename_component(_kaldor_folder ${document} DIRECTORY)
  set(_kaldor_up "")
  if(_kaldor_folder)
    set(_kaldor_up "../")
  endif()
  string(REPLACE "](${_kaldor_up}CHANGELOG.md)" "](${_kaldor_up}changelog.gz)" _kaldor_text "${_kaldor_text}")
  foreach(target ${_kaldor_deb_compressed})
    # The link as this document writes it: from the top, or from doc/.
    set(_kaldor_link ${target})
    if(_kaldor_folder)
      string(REGEX REPLACE "^doc/" "" _kaldor_link ${target})
      if(target STREQUAL "README.md")
        set(_kaldor_link ../README.md)
      endif()
    endif()
    string(REPLACE "](${_kaldor_link})" "](${_kaldor_link}.gz)" _kaldor_text "${_kaldor_text}")
    string(REPLACE "](${_kaldor_link}#" "](${_kaldor_link}.gz#" _kaldor_text "${_kaldor_text}")
  endforeach()
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/deb/${document} "${_kaldor_text}")
  set(_kaldor_installed ${CMAKE_CURRENT_BINARY_DIR}/deb/${document})
  if(document IN_LIST _kaldor_deb_compressed)
    kaldor_gzip(${_kaldor_installed}.gz ${_kaldor_installed})
    set(_kaldor_installed ${_kaldor_installed}.gz)
    list(APPEND _kaldor_deb_outputs ${_kaldor_installed})
  endif()
  install(FILES ${_kaldor_installed} DESTINATION ${CMAKE_INSTALL_DOCDIR}/${_kaldor_folder} COMPONENT debian
          EXCLUDE_FROM_ALL)
endforeach()
add_custom_target(deb_documents ALL DEPENDS ${_kaldor_deb_outputs})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
              ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/completions/_kaldor DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/zsh/vendor-completions
        COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
        RENAME kaldor COMPONENT debian EXCLUDE_FROM_ALL)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# A static kaldor needs no library; a dynamic one gets its Depends worked out.
if(NOT KALDOR_LINKED_STATIC)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

# The RPM, as Fedora and SUSE have a package: the licence marked %license in
# share/licenses (rpm takes what lies in share/doc for documentation by
# itself), a %changelog, no debuginfo, no build-id links, not relocatable,
# nothing required but rpmlib's features.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/licenses/kaldor COMPONENT rpm
        EXCLUDE_FROM_ALL)
set(CPACK_RPM_PACKAGE_RELEASE ${KALDOR_PACKAGE_REVISION})
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_PACKAGE_SUMMARY "Write values into the fields of a 312-byte record file")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_RPM_PACKAGE_AUTOREQPROV OFF)
set(CPACK_RPM_DEFAULT_DIR_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                      WORLD_EXECUTE)
# The folders that the system's filesystem package owns.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION /usr/share/man /usr/share/man/man1 /usr/share/licenses
                                                 /usr/share/zsh /usr/share/zsh/site-functions)
set(CPACK_RPM_USER_FILELIST "%license /usr/share/licenses/kaldor/LICENSE")
# The date as rpmbuild reads it, in English whatever the locale:
# "Thu, 24 Dec 2026 00:00:00 +0000" is "Thu Dec 24 2026".
string(REGEX REPLACE "^([A-Za-z]+), ([0-9]+) ([A-Za-z]+) ([0-9]+) .*" "\\1 \\3 \\2 \\4" _kaldor_rpm_date
       "${KALDOR_RELEASE_DATE_RFC2822}")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/changelog.rpm
"* ${_kaldor_rpm_date} ${CPACK_PACKAGE_CONTACT} - ${KALDOR_FULL_VERSION}-${CPACK_RPM_PACKAGE_RELEASE}
- kaldor ${KALDOR_FULL_VERSION} as released: its changes are in CHANGELOG.md.
")
set(CPACK_RPM_CHANGELOG_FILE ${CMAKE_CURRENT_BINARY_DIR}/changelog.rpm)
# No debuginfo, no build-id links and no rework of the files (they are
# stripped and compressed already, and keep their bytes); the build's time and host stay out of
# the package.
set(CPACK_PACKAGE_RELOCATABLE OFF)
# rpmbuild only brings later times down to SOURCE_DATE_EPOCH: every file gets
# that time first.
set(CPACK_RPM_SPEC_INSTALL_POST "find \"$RPM_BUILD_ROOT\" -exec touch -h -d \"@$SOURCE_DATE_EPOCH\" {} +")
set(CPACK_RPM_SPEC_MORE_DEFINE "%define debug_package %{nil}
%define _build_id_links none
%define _buildhost kaldor
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_epoch 1
%define source_date_epoch_from_changelog 0
%define packager ${CPACK_PACKAGE_CONTACT}")

# The architecture of the target, not of the machine that builds it, as the
# table of targets names it for Debian, for RPM and for the tarball: the line
# of this build's Debian architecture (KALDOR_TARGET, which a cross build's
# toolchain file and a native build's musl build set).
include(${PROJECT_SOURCE_DIR}/cmake/targets.cmake)
kaldor_target(linux deb "${KALDOR_TARGET}" _kaldor)
set(_kaldor_tarball ${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_RPM_PACKAGE_ARCHITECTURE ${CMAKE_SYSTEM_PROCESSOR})
if(_kaldor_FOUND)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${_kaldor_deb})
  set(CPACK_RPM_PACKAGE_ARCHITECTURE ${_kaldor_rpm})
  set(_kaldor_tarball ${_kaldor_release})
endif()
set(CPACK_SYSTEM_NAME linux-${_kaldor_tarball})
# The .deb always (CPack makes it itself); the .rpm where rpmbuild is, as
# found each time the build folder is configured. Configure says which.
set(CPACK_GENERATOR DEB)
find_program(KALDOR_RPMBUILD rpmbuild NO_CACHE)
if(KALDOR_RPMBUILD)
  list(APPEND CPACK_GENERATOR RPM)
  set(CPACK_KALDOR_MAKES_RPM ON)
  message(STATUS "cpack makes the .deb and the .rpm")
else()
  message(STATUS "cpack makes the .deb; no .rpm: that needs rpmbuild (Debian's rpm), then configure again")
endif()

# The source tarball, kaldor-VERSION.tar.gz: the tree without its version
# control, build trees or release folder. packaging/release makes it from
# git where it can.
string(REGEX REPLACE "([][+.*?()^$|\\\\])" "\\\\\\1" _kaldor_source_pattern "${PROJECT_SOURCE_DIR}")
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME kaldor-${KALDOR_FULL_VERSION})
set(CPACK_SOURCE_IGNORE_FILES "^${_kaldor_source_pattern}/\\.git(/|$)" "^${_kaldor_source_pattern}/build[^/]*(/|$)"
                              "^${_kaldor_source_pattern}/dist(/|$)" "^${_kaldor_source_pattern}/tests/node_modules(/|$)"
                              "\\.swp$" "~$")
include(CPack)
