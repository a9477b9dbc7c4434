# The oldest Windows that the programs run on, stated here once: Windows 7 (6.1). The
# uninstaller needs Vista at least (GetFinalPathNameByHandleW, SetFileInformationByHandle,
# PROCESS_QUERY_LIMITED_INFORMATION), and the programs have been compiled against Windows 7's
# headers from the start. Everything below follows from these two numbers.
set(WINDOWS_MINIMUM_MAJOR 6)
set(WINDOWS_MINIMUM_MINOR 1)

# The headers declare what that version has and nothing newer (0x601: 0x0601).
math(EXPR windows_minimum_winnt "(${WINDOWS_MINIMUM_MAJOR} << 8) | ${WINDOWS_MINIMUM_MINOR}"
  OUTPUT_FORMAT HEXADECIMAL)
add_compile_definitions(_WIN32_WINNT=${windows_minimum_winnt} WINVER=${windows_minimum_winnt})

# Every program's PE header says so too (it said 4.0 before). The subsystem version is the
# minimum that Windows requires to start the program, and one below 6.0 marks a program
# written for the systems before Vista, which gets their window frame metrics.
add_link_options(
  -Wl,--major-os-version,${WINDOWS_MINIMUM_MAJOR} -Wl,--minor-os-version,${WINDOWS_MINIMUM_MINOR}
  -Wl,--major-subsystem-version,${WINDOWS_MINIMUM_MAJOR}
  -Wl,--minor-subsystem-version,${WINDOWS_MINIMUM_MINOR})

# The manifests' supportedOS entries: every version from the minimum up to the current one
# (without them, Windows 8.1 and later treat a program as written for Windows 8 and tell it so).
# <major>.<minor>|<Id>, oldest first; the Ids are Microsoft's, named here and not in the
# manifests.
set(WINDOWS_SUPPORTED_OS_ROWS
  "6.0|{e2011457-1546-43c5-a5fe-008deee3d3f0}"   # Windows Vista
  "6.1|{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"   # Windows 7
  "6.2|{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"   # Windows 8
  "6.3|{1f676c76-80e1-4239-95bb-83d0f6d0da78}"   # Windows 8.1
  "10.0|{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}") # Windows 10 and 11

# configure_manifest(<template> <output>): writes the template with @SUPPORTED_OS@ replaced by
# the compatibility section's supportedOS entries, without the line breaks and indentation
# between the elements: every program carries its manifest whole.
function(configure_manifest template output)
  set(SUPPORTED_OS "")
  foreach(row ${WINDOWS_SUPPORTED_OS_ROWS})
    string(REPLACE "|" ";" fields "${row}")
    list(GET fields 0 version)
    list(GET fields 1 id)
    if(NOT version VERSION_LESS "${WINDOWS_MINIMUM_MAJOR}.${WINDOWS_MINIMUM_MINOR}")
      string(APPEND SUPPORTED_OS "<supportedOS Id=\"${id}\"/>")
    endif()
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${template})
  file(READ ${template} text)
  string(CONFIGURE "${text}" text @ONLY)
  string(REGEX REPLACE ">[ \n]+" ">" text "${text}")
  # Written only when it changes, so that an unchanged manifest rebuilds nothing.
  file(CONFIGURE OUTPUT ${output} CONTENT "${text}" @ONLY)
endfunction()
