# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack on the staged install before it packs it, so that the Debian package has
# what Debian asks of one while `cmake --install` stays as it is: the manual pages
# compressed, the changelog compressed, the copyright file in its machine-readable
# format, and lintian's overrides. gzip -9n leaves out the name and the time, so the
# package is the same from the same sources.
find_program(SEITWERK_GZIP gzip REQUIRED)

function(seitwerk_gzip source target)
  execute_process(COMMAND "${SEITWERK_GZIP}" -9nc "${source}" OUTPUT_FILE "${target}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${source}: ${failed}")
  endif()
endfunction()

foreach(staged ${CPACK_TEMPORARY_INSTALL_DIRECTORY})
  set(usr "${staged}${CPACK_PACKAGING_INSTALL_PREFIX}")
  file(GLOB manual_pages "${usr}/share/man/man*/*.[1-9]" "${usr}/share/man/*/man*/*.[1-9]")
  foreach(page ${manual_pages})
    seitwerk_gzip("${page}" "${page}.gz")
    file(REMOVE "${page}")
  endforeach()
  set(doc "${usr}/share/doc/${CPACK_PACKAGE_NAME}")
  file(MAKE_DIRECTORY "${doc}" "${usr}/share/lintian/overrides")
  seitwerk_gzip("${CMAKE_CURRENT_LIST_DIR}/changelog" "${doc}/changelog.gz")
  file(COPY_FILE "${CMAKE_CURRENT_LIST_DIR}/copyright" "${doc}/copyright")
  file(COPY_FILE "${CMAKE_CURRENT_LIST_DIR}/lintian-overrides" "${usr}/share/lintian/overrides/${CPACK_PACKAGE_NAME}")
endforeach()
