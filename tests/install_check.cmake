# SPDX-License-Identifier: MIT
# Installs the build under PREFIX and asks the installed qvn for a text that needs the bundle.
include(${CMAKE_CURRENT_LIST_DIR}/install_tree.cmake)
execute_process(COMMAND ${PREFIX}/bin/qvn --no-fallback --locale en_US call QVN_CopyBusSpeedDescription 2660000000
                OUTPUT_VARIABLE text RESULT_VARIABLE status)
file(REMOVE_RECURSE ${PREFIX})
if(NOT status EQUAL 0 OR NOT text STREQUAL "2.66 GHz\n")
  message(FATAL_ERROR "installed qvn said '${text}' (status ${status})")
endif()
