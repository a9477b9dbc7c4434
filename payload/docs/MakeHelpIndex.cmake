cmake_minimum_required(VERSION 3.20)
# cmake -DHELP=<Tarvmain.hlp> -DINDEX=<Tarvmain.gid> -P MakeHelpIndex.cmake
# Writes the help index: a title line, then one line per topic heading "== id: Title ==",
#   <id> TAB <line number of the heading, from 1> TAB <title>
# with CR LF line ends, in the order of the topics.
file(STRINGS "${HELP}" lines)
set(index "TARVELLO HELP INDEX 1\r\n")
set(number 0)
foreach(line IN LISTS lines)
  math(EXPR number "${number} + 1")
  if(line MATCHES "^== ([a-z]+): (.*) ==")
    string(APPEND index "${CMAKE_MATCH_1}\t${number}\t${CMAKE_MATCH_2}\r\n")
  elseif(line MATCHES "^==")
    message(FATAL_ERROR "${HELP}:${number}: a topic heading reads \"== id: Title ==\"")
  endif()
endforeach()
file(WRITE "${INDEX}.tmp" "${index}")
file(COPY_FILE "${INDEX}.tmp" "${INDEX}" ONLY_IF_DIFFERENT)
file(REMOVE "${INDEX}.tmp")
