# Helpers for the per-folder libraries.

# tensoria_add_library(<target> [INTERNAL_HEADERS <name.h>...])
#
# A static library from every *.cpp of the current folder. Dependents see only the interface: the
# public include directory holds one forwarding header per interface header of the folder, while
# the headers under internal/ and those named in INTERNAL_HEADERS are reachable only from the
# folder's own sources (and from its white-box tests, see tensoria_add_gtest). With the header
# check, the target <target>_header_check compiles each header of the folder on its own.
function(tensoria_add_library target)
  cmake_parse_arguments(arg "" "" "INTERNAL_HEADERS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/internal/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
  foreach(h ${arg_INTERNAL_HEADERS})
    if(NOT EXISTS ${dir}/${h} AND NOT EXISTS ${dir}/internal/${h})
      message(FATAL_ERROR "${target}: internal header ${h} not found")
    endif()
  endforeach()

  set(public_dir ${CMAKE_CURRENT_BINARY_DIR}/include)
  set(wanted)
  foreach(h ${headers})
    get_filename_component(name ${h} NAME)
    if(name IN_LIST arg_INTERNAL_HEADERS)
      continue()
    endif()
    list(APPEND wanted ${public_dir}/${name})
    # Written only when the content changes, so a re-configure does not rebuild the dependents.
    file(CONFIGURE OUTPUT ${public_dir}/${name} CONTENT "#include \"${h}\"\n" @ONLY)
  endforeach()
  file(GLOB existing ${public_dir}/*.h)
  foreach(f ${existing})
    if(NOT f IN_LIST wanted)
      file(REMOVE ${f})
    endif()
  endforeach()

  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${public_dir}> PRIVATE ${dir} ${dir}/internal)
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)

  # Every header compiles on its own (it includes what it uses), the internal ones too.
  tensoria_add_header_check(${target} INTERNAL)
endfunction()

# tensoria_forbid_includes(<folder> <forbidden folder>...)
#
# A test that fails when a source below <folder> includes a header of a forbidden folder (by path
# or by the name of one of its headers), so that the direction of the libraries holds.
function(tensoria_forbid_includes folder)
  string(REPLACE ";" "," forbidden "${ARGN}")
  add_test(NAME includes.${folder}
           COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DFOLDER=${folder} -DFORBIDDEN=${forbidden}
                   -P ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake)
endfunction()

# tensoria_add_header_check(<target> [INTERNAL])
#
# With the header check: the target <target>_header_check compiles each header of the current folder on
# its own with what <target> gives its dependents, so that a header includes what it uses and
# reaches only the headers of the libraries <target> links. INTERNAL adds the headers under
# internal/, compiled as the folder's own sources see them.
function(tensoria_add_header_check target)
  if(NOT TENSORIA_HEADER_CHECK)
    return()
  endif()
  cmake_parse_arguments(arg "INTERNAL" "" "" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  if(arg_INTERNAL)
    file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h ${dir}/internal/*.h)
  else()
    file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
  endif()
  set(units)
  foreach(h ${headers})
    get_filename_component(name ${h} NAME_WE)
    set(unit ${CMAKE_CURRENT_BINARY_DIR}/header-check/${name}.cpp)
    file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${h}\"\n" @ONLY)
    list(APPEND units ${unit})
  endforeach()
  file(GLOB stale ${CMAKE_CURRENT_BINARY_DIR}/header-check/*.cpp)
  foreach(f ${stale})
    if(NOT f IN_LIST units)
      file(REMOVE ${f})
    endif()
  endforeach()
  add_library(${target}_header_check OBJECT ${units})
  if(arg_INTERNAL)
    target_include_directories(${target}_header_check PRIVATE ${dir} ${dir}/internal)
  endif()
  target_link_libraries(${target}_header_check PRIVATE ${target})
  # Only the diagnostics count: each unit is parsed and checked (-fsyntax-only), no code is made, and
  # the compiler cache (the launcher of the tree) still keeps the outcome.
  set(launcher ${CMAKE_CXX_COMPILER_LAUNCHER})
  if(NOT launcher AND DEFINED ENV{CMAKE_CXX_COMPILER_LAUNCHER})
    set(launcher $ENV{CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
  set_target_properties(${target}_header_check PROPERTIES AUTOMOC OFF
    CXX_COMPILER_LAUNCHER "${PROJECT_SOURCE_DIR}/cmake/syntax-only;${launcher}")
endfunction()
