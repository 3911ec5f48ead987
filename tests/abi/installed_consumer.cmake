# SPDX-License-Identifier: MIT
# Installs the build under PREFIX and builds the header consumer against the installed tree
# alone, as pkg-config describes it: the installed headers must be enough, the library must
# link and find its bundle from where it was installed.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "install failed")
endif()
file(GLOB pc_file ${PREFIX}/*/pkgconfig/quorvane.pc ${PREFIX}/*/*/pkgconfig/quorvane.pc)
get_filename_component(pc_dir "${pc_file}" DIRECTORY)
execute_process(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${pc_dir} PKG_CONFIG_LIBDIR=${pc_dir}
                        ${PKG_CONFIG} --cflags --libs quorvane
                OUTPUT_VARIABLE flags RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "pkg-config does not know the installed quorvane")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
string(REGEX MATCH "-L[^;]+" libdir "${flags}")
string(SUBSTRING "${libdir}" 2 -1 libdir)
# A sanitizer build's library needs its runtime in the program too.
if(SANITIZE)
  set(sanitize -fsanitize=${SANITIZE})
endif()
execute_process(COMMAND ${C_COMPILER} -std=c11 -Wall -Werror -Werror=implicit-function-declaration
                        ${sanitize} ${SOURCE} ${flags} -Wl,-rpath,${libdir} -o ${PREFIX}/header_consumer
                ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the consumer does not build against the installed tree:\n${errors}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C LANGUAGE= ${PREFIX}/header_consumer
                OUTPUT_VARIABLE text RESULT_VARIABLE status)
file(REMOVE_RECURSE ${PREFIX})
if(NOT status EQUAL 0 OR NOT text STREQUAL "2.66 GHz\n8 GB\nUnknown\n")
  message(FATAL_ERROR "the installed consumer said '${text}' (status ${status})")
endif()
