# Resource scripts and the files they read. What a script needs travels with an interface
# library, its provider: the folders the script includes from (for RC only), the targets that
# generate those files (the provider's dependencies), and the files themselves, in its
# RESOURCE_FILES property, so that the script recompiles when one of them changes. A provider
# may link further providers. Each folder defines its own; a consumer names them, and the
# files are read once every folder has been configured, so that no folder's order matters.

# add_resource_script(<target> <script> <provider>): compiles script into target.
function(add_resource_script target script provider)
  get_filename_component(script ${script} ABSOLUTE)
  target_sources(${target} PRIVATE ${script})
  target_link_libraries(${target} PRIVATE ${provider})
  resource_script_defer(${target} ${script} ${provider})
endfunction()

# add_setup_resources(<target> [SCRIPT file.rc]): the setup program's resources compiled into
# target: res/Setup.rc, or the given script instead, which includes it.
function(add_setup_resources target)
  cmake_parse_arguments(R "" "SCRIPT" "" ${ARGN})
  if(R_SCRIPT)
    add_resource_script(${target} ${R_SCRIPT} setup_resource_files)
  else()
    # The provider setup_resources brings the script itself, as an interface source.
    target_link_libraries(${target} PRIVATE setup_resources)
    resource_script_defer(${target} "" setup_resources)
  endif()
endfunction()

function(resource_script_defer target script provider)
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]]
    CALL resource_script_depend [[${target}]] [[${script}]] [[${provider}]])")
endfunction()

# The deferred half, at the end of the top-level folder: an empty script is the provider's own.
function(resource_script_depend target script provider)
  if(NOT script)
    get_target_property(script ${provider} INTERFACE_SOURCES)
  endif()
  resource_files_of(files ${provider})
  set_property(SOURCE ${script} TARGET_DIRECTORY ${target} APPEND PROPERTY OBJECT_DEPENDS ${files})
endfunction()

# resource_files_of(<out> <provider>): the RESOURCE_FILES of provider and of those it links.
function(resource_files_of out provider)
  get_target_property(files ${provider} RESOURCE_FILES)
  if(NOT files)
    set(files "")
  endif()
  get_target_property(links ${provider} INTERFACE_LINK_LIBRARIES)
  foreach(link ${links})
    if(TARGET ${link})
      resource_files_of(linked ${link})
      list(APPEND files ${linked})
    endif()
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()
