# SPDX-License-Identifier: GPL-3.0-or-later
# The warnings every target is built with. SEITWERK_WERROR turns them into errors; CI
# sets it, so that a newer compiler's new warning stops no one else's build.
function(seitwerk_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
  # GCC 12 reports false -Wrestrict overlaps inside std::string at -O2 and above.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(SEITWERK_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# seitwerk_library(NAME PLACE... [EXCEPT STEM...])
# A static library built from its places under src/: a folder (its own files, not those
# of its subfolders) or the stem of one file and its header (printer/output/open_printer_port);
# EXCEPT leaves out the stems that another library holds. Its headers are staged under
# include/NAME/ in the build tree, by their paths from src/, and that is the one include
# directory it gives: a unit finds the headers of its own library and of the libraries
# it links, and no others. Every library is listed in the global property
# SEITWERK_LIBRARIES.
function(seitwerk_library name)
  cmake_parse_arguments(PARSE_ARGV 1 library "" "" "EXCEPT")
  set(top "${PROJECT_SOURCE_DIR}/src")
  set(sources "")
  set(headers "")
  foreach(place ${library_UNPARSED_ARGUMENTS})
    string(REGEX REPLACE "^src/" "" place "${place}")  # a place may be given from the top too
    if(IS_DIRECTORY "${top}/${place}")
      file(GLOB place_sources CONFIGURE_DEPENDS "${top}/${place}/*.cpp")
      file(GLOB place_headers CONFIGURE_DEPENDS "${top}/${place}/*.h")
    else()
      file(GLOB place_sources CONFIGURE_DEPENDS "${top}/${place}.cpp")
      file(GLOB place_headers CONFIGURE_DEPENDS "${top}/${place}.h")
      if(NOT place_sources AND NOT place_headers)
        message(FATAL_ERROR "seitwerk_library(${name}): src/${place} is neither a folder nor a file's stem")
      endif()
    endif()
    list(APPEND sources ${place_sources})
    list(APPEND headers ${place_headers})
  endforeach()
  foreach(stem ${library_EXCEPT})
    list(REMOVE_ITEM sources "${top}/${stem}.cpp")
    list(REMOVE_ITEM headers "${top}/${stem}.h")
  endforeach()
  list(FILTER sources EXCLUDE REGEX ".*/main\\.cpp$")

  # Links, so that an edit of a header reaches the build at once; staged anew at each
  # configure, so that a header moved away is gone from here too.
  set(staged "${PROJECT_BINARY_DIR}/include/${name}")
  file(REMOVE_RECURSE "${staged}")
  foreach(header ${headers})
    file(RELATIVE_PATH relative "${top}" "${header}")
    get_filename_component(folder "${staged}/${relative}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(CREATE_LINK "${header}" "${staged}/${relative}" SYMBOLIC)
  endforeach()

  # An always-present empty unit keeps a library valid while it has no sources.
  set(anchor "${CMAKE_CURRENT_BINARY_DIR}/${name}_anchor.cpp")
  if(NOT EXISTS "${anchor}")
    file(WRITE "${anchor}" "")
  endif()
  add_library(${name} STATIC ${sources} ${headers} "${anchor}")
  target_include_directories(${name} PUBLIC "${staged}")
  seitwerk_warnings(${name})
  set_property(GLOBAL APPEND PROPERTY SEITWERK_LIBRARIES ${name})
endfunction()
