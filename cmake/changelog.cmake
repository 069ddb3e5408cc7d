# The newest release that CHANGELOG.md lists: its first "## VERSION - YYYY-MM-DD"
# heading.
#
# Included, kaldor_newest_release(<file> <version-var> <date-var>) reads it.
# As a script (cmake -DCHANGELOG=... -DVERSION=... -P changelog.cmake) it fails
# unless that release is VERSION.
function(kaldor_newest_release file version_var date_var)
  file(STRINGS ${file} headings REGEX "^## ")
  list(GET headings 0 newest)
  if(NOT newest MATCHES "^## ([0-9]+\\.[0-9]+\\.[0-9]+) - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")
    message(FATAL_ERROR "${file}: the newest section's heading is not \"## VERSION - YYYY-MM-DD\": ${newest}")
  endif()
  set(${version_var} ${CMAKE_MATCH_1} PARENT_SCOPE)
  set(${date_var} ${CMAKE_MATCH_2} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  kaldor_newest_release(${CHANGELOG} newest_version newest_date)
  if(NOT newest_version STREQUAL VERSION)
    message(FATAL_ERROR "${CHANGELOG}: the newest section is ${newest_version}, the project's version is ${VERSION}")
  endif()
  message(STATUS "${CHANGELOG}: the newest section is ${VERSION} of ${newest_date}")
endif()
