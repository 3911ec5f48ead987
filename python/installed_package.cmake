# SPDX-License-Identifier: MIT
# Installs the build under PREFIX, installs the Python package with pip into the prefix's
# dist-packages (offline, with the build backend the system has), and runs the package's tests
# against that installed copy: it must find the library beside itself, with no variable set.
include(${CMAKE_CURRENT_LIST_DIR}/../tests/install_tree.cmake)
# pip builds in the tree it is given: a copy keeps the source tree clean.
file(COPY ${SOURCE}/ DESTINATION ${PREFIX}/source PATTERN __pycache__ EXCLUDE)
set(site ${PREFIX}/lib/python3/dist-packages)
execute_process(COMMAND ${CMAKE_COMMAND} -E env PIP_NO_INDEX=1 PIP_DISABLE_PIP_VERSION_CHECK=1
                        ${PYTHON} -m pip install --quiet --no-build-isolation --no-deps
                        --target ${site} ${PREFIX}/source
                RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "pip install ./python failed:\n${errors}")
endif()
file(REMOVE_RECURSE ${PREFIX}/source/quorvane)
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=QUORVANE_LIBRARY
                        PYTHONPATH=${site} QVN=${PREFIX}/bin/qvn QVN_PROFILES_DIR=${PROFILES}
                        QVN_ROOTS_DIR=${ROOTS} QUORVANE_EXPECT_INSTALLED=${PREFIX}
                        LC_ALL=C.UTF-8 LANGUAGE=
                        ${PYTHON} -B -m pytest -q -p no:cacheprovider ${PREFIX}/source/tests
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE errors)
message("${out}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the tests of the installed package failed:\n${errors}")
endif()
file(REMOVE_RECURSE ${PREFIX})
