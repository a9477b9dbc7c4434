# The product table, as the build reads it: common/ProductNames.h states it once, for the
# programs and the build alike.

# read_product_table(<ids> <names> [HEADER_DIR <dir>]): the rows' resource ids and file names,
# in row order. The host's compiler reads them: tools/producttable.cpp, compiled against the
# ProductNames.h in <dir> (common/ unless given) and run here, prints them. A row it cannot
# compile stops the configuration with the compiler's words, which name the row's line. The
# program is made below the build folder (in a script, below the folder it runs in).
function(read_product_table ids_out names_out)
  cmake_parse_arguments(T "" "HEADER_DIR" "" ${ARGN})
  if(NOT T_HEADER_DIR)
    set(T_HEADER_DIR ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../common)
  endif()
  set(source ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../tools/producttable.cpp)
  if(CMAKE_SCRIPT_MODE_FILE)
    set(work ${CMAKE_CURRENT_BINARY_DIR}/producttable)
  else()
    set(work ${CMAKE_BINARY_DIR}/producttable)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${T_HEADER_DIR}/ProductNames.h ${source})
  endif()
  file(MAKE_DIRECTORY ${work})
  find_program(HOST_CXX NAMES c++ g++ clang++ REQUIRED)
  execute_process(
    COMMAND ${HOST_CXX} -std=c++17 -Wall -Wextra -Werror -I${T_HEADER_DIR} ${source} -o ${work}/producttable
    RESULT_VARIABLE failed OUTPUT_VARIABLE said ERROR_VARIABLE said)
  if(failed)
    message(FATAL_ERROR "The product table of ${T_HEADER_DIR}/ProductNames.h cannot be read:\n${said}")
  endif()
  execute_process(COMMAND ${work}/producttable RESULT_VARIABLE failed OUTPUT_VARIABLE rows)
  string(REGEX MATCHALL "[^\n]+" rows "${rows}")
  if(failed OR NOT rows)
    message(FATAL_ERROR "${T_HEADER_DIR}/ProductNames.h: no product table was read")
  endif()
  set(ids "")
  set(names "")
  foreach(row ${rows})
    string(REGEX MATCH "^([0-9]+) (.+)$" _ "${row}")
    list(APPEND ids ${CMAKE_MATCH_1})
    list(APPEND names ${CMAKE_MATCH_2})
  endforeach()
  set(${ids_out} ${ids} PARENT_SCOPE)
  set(${names_out} ${names} PARENT_SCOPE)
endfunction()

# compressed_name(<out> <file name>): the name of the file's compressed copy, as the programs
# name it (common/CompressedName.h): the last character becomes '_'.
function(compressed_name out name)
  string(REGEX REPLACE ".$" "_" packed "${name}")
  set(${out} ${packed} PARENT_SCOPE)
endfunction()
