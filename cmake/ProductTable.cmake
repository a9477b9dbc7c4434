# The product table, as the build reads it: common/ProductNames.h states it once, for the
# programs and the build alike.

# read_product_table(<ids> <names>): the rows' resource ids and file names, in row order.
function(read_product_table ids_out names_out)
  set(header ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../common/ProductNames.h)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
  file(STRINGS ${header} name_defines REGEX "^#define PRODUCT_[A-Z_]+_FILE \"")
  foreach(line ${name_defines})
    string(REGEX MATCH "^#define ([A-Z_]+) \"([^\"]+)\"" _ "${line}")
    set(file_of_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
  endforeach()
  # The rows end in the macro's line continuations, so they are matched in the whole text.
  file(READ ${header} text)
  string(REGEX MATCHALL "FILE_ROW(_WITH_SHORTCUT)?\\([0-9]+, [A-Z_]+" rows "${text}")
  set(ids "")
  set(names "")
  foreach(row ${rows})
    string(REGEX MATCH "\\(([0-9]+), ([A-Z_]+)" _ "${row}")
    if(NOT DEFINED file_of_${CMAKE_MATCH_2})
      message(FATAL_ERROR "${header}: the product table's row ${row} names no file")
    endif()
    list(APPEND ids ${CMAKE_MATCH_1})
    list(APPEND names ${file_of_${CMAKE_MATCH_2}})
  endforeach()
  if(NOT names)
    message(FATAL_ERROR "${header}: no product table found")
  endif()
  set(${ids_out} ${ids} PARENT_SCOPE)
  set(${names_out} ${names} PARENT_SCOPE)
endfunction()

# compressed_name(<out> <file name>): the name of the file's compressed copy, as the programs
# name it (common/CompressedName.h): the last character becomes '_'.
function(compressed_name out name)
  string(REGEX REPLACE ".$" "_" packed "${name}")
  set(${out} ${packed} PARENT_SCOPE)
endfunction()
