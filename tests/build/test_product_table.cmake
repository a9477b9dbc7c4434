# The build reads the product table as the compiler reads it (cmake/ProductTable.cmake): a row
# written in any form the compiler takes gives what the programs get from it, and a row it
# cannot read stops the configuration, naming that row's line. Each case changes one row of a
# copy of common/ProductNames.h.
# cmake -DSOURCE_DIR=<source folder> -DWORK_DIR=<scratch folder> -P test_product_table.cmake
# (With -DHEADER_DIR=<folder>, it prints the table of the header there, as the build reads it.)
include(${SOURCE_DIR}/cmake/ProductTable.cmake)
if(DEFINED HEADER_DIR)
  read_product_table(ids names HEADER_DIR ${HEADER_DIR})
  message("rows: ${ids} ${names}")
  return()
endif()

# The table of the header in header_dir, as a configuration reads it, in work_dir (made afresh):
# its output and its result.
function(read_table header_dir work_dir output_var failed_var)
  file(REMOVE_RECURSE ${work_dir})
  file(MAKE_DIRECTORY ${work_dir})
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${SOURCE_DIR} -DHEADER_DIR=${header_dir}
                          -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    WORKING_DIRECTORY ${work_dir} RESULT_VARIABLE failed OUTPUT_VARIABLE said ERROR_VARIABLE said)
  set(${output_var} "${said}" PARENT_SCOPE)
  set(${failed_var} ${failed} PARENT_SCOPE)
endfunction()

set(header ${SOURCE_DIR}/common/ProductNames.h)
file(READ ${header} text)
set(row "FILE_ROW(116, PRODUCT_HELP_INDEX_FILE)")
string(FIND "${text}" "${row}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${header} has no row ${row} to change")
endif()
string(SUBSTRING "${text}" 0 ${at} before)
string(REGEX MATCHALL "\n" breaks "${before}")
list(LENGTH breaks line)
math(EXPR line "${line} + 1")

read_table(${SOURCE_DIR}/common ${WORK_DIR}/as_built as_built failed)
if(failed)
  message(FATAL_ERROR "The product table as built cannot be read:\n${as_built}")
endif()

# <name>|<the row as changed>|<read: the same rows as built | refused: at the row's line>
set(cases
  "no blank after the comma|FILE_ROW(116,PRODUCT_HELP_INDEX_FILE)|read"
  "a file name that is not defined|FILE_ROW(116, PRODUCT_HELP_INDX_FILE)|refused"
  "no file name|FILE_ROW(116)|refused")
set(n 0)
foreach(c ${cases})
  string(REPLACE "|" ";" fields "${c}")
  list(GET fields 0 name)
  list(GET fields 1 changed_row)
  list(GET fields 2 expected)
  math(EXPR n "${n} + 1")
  set(dir ${WORK_DIR}/case${n})
  string(REPLACE "${row}" "${changed_row}" changed "${text}")
  file(WRITE ${dir}/ProductNames.h "${changed}")
  read_table(${dir} ${dir}/reading said failed)
  if(expected STREQUAL "read" AND (failed OR NOT said STREQUAL as_built))
    message(SEND_ERROR "[case: ${name}] read otherwise than the table as built:\n${said}\nas built:\n${as_built}")
  elseif(expected STREQUAL "refused" AND (NOT failed OR NOT said MATCHES "ProductNames.h:${line}:"))
    message(SEND_ERROR "[case: ${name}] not refused at line ${line} of ProductNames.h:\n${said}")
  endif()
endforeach()
