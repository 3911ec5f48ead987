# SPDX-License-Identifier: MIT
# Included by the scripts that test an installed tree: installs the build BUILD_DIR under a fresh
# PREFIX, as a user would with `cmake --install`.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "install failed")
endif()
