# SPDX-License-Identifier: MIT
# Installs the build under PREFIX and builds the header consumer against the installed tree
# alone, as pkg-config describes it: the installed headers must be enough, the library must
# link and find its bundle from where it was installed.
include(${CMAKE_CURRENT_LIST_DIR}/../install_tree.cmake)
file(GLOB pc_file ${PREFIX}/*/pkgconfig/quorvane.pc ${PREFIX}/*/*/pkgconfig/quorvane.pc)
get_filename_component(pc_dir "${pc_file}" DIRECTORY)
execute_process(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${pc_dir} PKG_CONFIG_LIBDIR=${pc_dir}
                        ${PKG_CONFIG} --cflags --libs quorvane
                OUTPUT_VARIABLE flags RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "pkg-config does not know the installed quorvane")
endif()
# Its directories are plain paths of the installed tree (no "..", nothing relative).
foreach(variable libdir includedir)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${pc_dir} PKG_CONFIG_LIBDIR=${pc_dir}
                          ${PKG_CONFIG} --variable=${variable} quorvane
                  OUTPUT_VARIABLE directory OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_DIRECTORY "${directory}" OR NOT IS_ABSOLUTE "${directory}" OR directory MATCHES "/\\.\\.?(/|$)")
    message(FATAL_ERROR "pkg-config's ${variable} is not a plain directory: '${directory}'")
  endif()
endforeach()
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
if(NOT status EQUAL 0 OR NOT text STREQUAL "2.66 GHz\n8 GB\nUnknown\n")
  message(FATAL_ERROR "the installed consumer said '${text}' (status ${status})")
endif()

# Every function the installed headers declare links: the preprocessed headers name them, and a
# program that takes each one's address (what a call needs from the linker) must link.
file(GLOB installed_headers RELATIVE ${PREFIX}/include ${PREFIX}/include/*.h ${PREFIX}/include/qo/*.h)
set(includes "")
foreach(header IN LISTS installed_headers)
  string(APPEND includes "#include \"${header}\"\n")
endforeach()
file(WRITE ${PREFIX}/all_headers.c "${includes}")
execute_process(COMMAND ${C_COMPILER} -E -P ${flags} ${PREFIX}/all_headers.c
                OUTPUT_VARIABLE preprocessed RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed headers do not preprocess")
endif()
string(REGEX MATCHALL "visibility\\(\"default\"\\)\\)\\)[^;(]*[ *]([A-Za-z_][A-Za-z_0-9]*) *\\("
       declarations "${preprocessed}")
set(functions "")
foreach(declaration IN LISTS declarations)
  string(REGEX REPLACE ".*[ *]([A-Za-z_][A-Za-z_0-9]*) *\\($" "\\1" name "${declaration}")
  list(APPEND functions ${name})
endforeach()
list(REMOVE_DUPLICATES functions)
list(LENGTH functions count)
if(count LESS 24)
  message(FATAL_ERROR "found only ${count} functions in the installed headers: ${functions}")
endif()
set(table "")
foreach(name IN LISTS functions)
  string(APPEND table "    (void (*)(void))&${name},\n")
endforeach()
file(WRITE ${PREFIX}/every_function.c "${includes}#include <stdio.h>\n"
     "static void (*const volatile every_function[])(void) = {\n${table}};\n"
     "int main(void) {\n  size_t linked = 0;\n"
     "  for (size_t i = 0; i < sizeof every_function / sizeof every_function[0]; ++i)\n"
     "    linked += every_function[i] != NULL;\n"
     "  printf(\"%zu\\n\", linked);\n  return 0;\n}\n")
execute_process(COMMAND ${C_COMPILER} -std=c11 -Wall -Werror ${sanitize} ${PREFIX}/every_function.c
                        ${flags} -Wl,-rpath,${libdir} -Wl,--no-as-needed -o ${PREFIX}/every_function
                ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "a function of the installed headers does not link:\n${errors}")
endif()
execute_process(COMMAND ${PREFIX}/every_function OUTPUT_VARIABLE linked OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT linked STREQUAL "${count}")
  message(FATAL_ERROR "every_function linked '${linked}' of ${count} functions")
endif()
message(STATUS "the installed headers declare ${count} functions; all link")

# The installed library loads late, as ctypes or a plugin host loads it: the program takes the
# headers from the installed tree but does not link the library.
set(cflags ${flags})
list(FILTER cflags INCLUDE REGEX "^-I")
execute_process(COMMAND ${C_COMPILER} -std=c11 -Wall -Werror ${sanitize} ${DLOPEN_SOURCE} ${cflags}
                        -o ${PREFIX}/dlopen_consumer -pthread -ldl
                ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the dlopen consumer does not build against the installed tree:\n${errors}")
endif()
file(GLOB installed_library ${libdir}/libquorvane.so.0)
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C LANGUAGE= ${PREFIX}/dlopen_consumer
                        ${installed_library}
                OUTPUT_VARIABLE text ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT text STREQUAL "2.66 GHz\n8 GB\n500 GB\nUnknown\n")
  message(FATAL_ERROR "dlopen() of the installed library: '${text}' ${errors} (status ${status})")
endif()
file(REMOVE_RECURSE ${PREFIX})
