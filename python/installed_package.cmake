# SPDX-License-Identifier: MIT
# Installs the build under PREFIX with its Python component, as `cmake --install --component
# python` puts it where the prefix's Python looks, and runs the package's tests against that
# installed copy: it must find the installed library, with no variable set.
include(${CMAKE_CURRENT_LIST_DIR}/../tests/install_tree.cmake)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} --component python
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install --component python failed")
endif()
execute_process(COMMAND ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/../cmake/python_site.py ${PREFIX}
                OUTPUT_VARIABLE site OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
if(NOT EXISTS ${site}/quorvane/__init__.py)
  message(FATAL_ERROR "the Python component is not in ${site}, where the prefix's Python looks")
endif()
# The tests run from a copy, so that the package they import is the installed one.
file(COPY ${SOURCE}/tests DESTINATION ${PREFIX}/source PATTERN __pycache__ EXCLUDE)
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=QUORVANE_LIBRARY
                        PYTHONPATH=${site} QVN=${PREFIX}/bin/qvn QVN_PROFILES_DIR=${PROFILES}
                        QVN_ROOTS_DIR=${ROOTS} QUORVANE_EXPECT_INSTALLED=${PREFIX}
                        LC_ALL=C.UTF-8 LANGUAGE=
                        ${PYTHON} -B -m pytest -q -p no:cacheprovider ${PREFIX}/source/tests
                WORKING_DIRECTORY ${PREFIX}/source
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE errors)
message("${out}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the tests of the installed package failed:\n${errors}")
endif()
file(REMOVE_RECURSE ${PREFIX})
