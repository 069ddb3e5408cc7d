# The line of packaging/targets whose field `column` (0: CMake's name for the
# processor, 1: the Debian architecture) is `value`, as the list of its
# fields in `out`; empty when the table has no such line.
function(kaldor_target_line column value out)
  file(STRINGS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../packaging/targets rows REGEX "^[^#]")
  set(line "")
  foreach(row IN LISTS rows)
    string(REGEX REPLACE "[ \t]+" ";" fields "${row}")
    list(GET fields ${column} key)
    if(key STREQUAL "${value}")
      set(line ${fields})
    endif()
  endforeach()
  set(${out} "${line}" PARENT_SCOPE)
endfunction()
