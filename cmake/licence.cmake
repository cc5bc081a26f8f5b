# SPDX-License-Identifier: GPL-3.0-or-later
# The licence text at the top of the source tree, when there is one, is installed with
# the documentation: share/doc/seitwerk/ under its own name.
function(seitwerk_install_licence source_dir)
  foreach(name LICENSE LICENCE COPYING LICENSE.md LICENSE.txt COPYING.md COPYING.txt)
    if(EXISTS "${source_dir}/${name}")
      install(FILES "${source_dir}/${name}" DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/seitwerk")
      return()
    endif()
  endforeach()
endfunction()
