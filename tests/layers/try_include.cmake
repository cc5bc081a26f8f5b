# SPDX-License-Identifier: GPL-3.0-or-later
# Compiles a unit that includes one header against a library's include set, and checks
# that the header is found or that it is not:
#   cmake -DCOMPILER=c++ -DINCLUDES="dir|dir|..." -DHEADER=engine/formatter.h
#         -DEXPECT=found|missing -DWORK=dir -P try_include.cmake
foreach(variable COMPILER INCLUDES HEADER EXPECT WORK)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "try_include.cmake: ${variable} is not set")
  endif()
endforeach()

string(REPLACE "|" ";" directories "${INCLUDES}")
list(TRANSFORM directories PREPEND "-I")
string(MAKE_C_IDENTIFIER "${HEADER}" stem)
set(unit "${WORK}/${stem}.cpp")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${unit}" "#include \"${HEADER}\"\n")
execute_process(COMMAND "${COMPILER}" -std=c++20 -fsyntax-only ${directories} "${unit}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)

if(EXPECT STREQUAL "found")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${HEADER} does not compile with this include set:\n${output}")
  endif()
elseif(EXPECT STREQUAL "missing")
  if(status EQUAL 0)
    message(FATAL_ERROR "${HEADER} is visible through this include set, which must not hold it")
  endif()
  # GCC's words, then clang's.
  if(NOT output MATCHES "${HEADER}(: No such file or directory|' file not found)")
    message(FATAL_ERROR "${HEADER} failed for another reason than its absence:\n${output}")
  endif()
else()
  message(FATAL_ERROR "try_include.cmake: EXPECT is found or missing, not ${EXPECT}")
endif()
