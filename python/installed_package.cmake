# SPDX-License-Identifier: MIT
# Installs the build under PREFIX, makes PREFIX a virtual environment (seeing the system's pytest),
# installs the Python component with `cmake --install --component python`, and runs the package's
# tests with that environment's Python and no PYTHONPATH: the component must lie where the
# prefix's Python looks, and find the installed library with no variable set.
include(${CMAKE_CURRENT_LIST_DIR}/../tests/install_tree.cmake)
execute_process(COMMAND ${PYTHON} -m venv --system-site-packages ${PREFIX}
                RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "python3 -m venv ${PREFIX} failed:\n${errors}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} --component python
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install --component python failed")
endif()
# The tests run from a copy, so that the package they import is the installed one.
file(COPY ${SOURCE}/tests DESTINATION ${PREFIX}/source PATTERN __pycache__ EXCLUDE)
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=QUORVANE_LIBRARY --unset=PYTHONPATH
                        QVN=${PREFIX}/bin/qvn QVN_PROFILES_DIR=${PROFILES}
                        QVN_ROOTS_DIR=${ROOTS} QUORVANE_EXPECT_INSTALLED=${PREFIX}
                        LC_ALL=C.UTF-8 LANGUAGE=
                        ${PREFIX}/bin/python -B -m pytest -q -p no:cacheprovider ${PREFIX}/source/tests
                WORKING_DIRECTORY ${PREFIX}/source
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE errors)
message("${out}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the tests of the installed package failed:\n${out}\n${errors}")
endif()
file(REMOVE_RECURSE ${PREFIX})
