# SPDX-License-Identifier: MIT
# What `cmake --install` puts where, in components that cmake/packaging.cmake turns into the
# packages libquorvane0 (library, bundle), libquorvane-dev (headers, pkg-config, CMake package),
# qvn (the tool, its manual page and shell completions) and python3-quorvane (the Python
# package, installed only with its component: `pip install ./python` is the usual way).
include(CMakePackageConfigHelpers)

install(TARGETS quorvane EXPORT QuorvaneTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
                PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
                COMPONENT library NAMELINK_COMPONENT development
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${QVN_BUNDLE_BUILD_DIR}/ DESTINATION ${QVN_BUNDLE_INSTALL_DIR} COMPONENT library)

# quorvane.h and the platform headers it and the set-up calls rest on, each declaring only the
# calls the library exports (cmake/installed_headers.cmake). The platform's other headers
# (bundles, the machine, its C++ helpers) describe calls a caller does not need.
include(${PROJECT_SOURCE_DIR}/cmake/installed_headers.cmake)
install(FILES ${PROJECT_SOURCE_DIR}/include/quorvane.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        COMPONENT development)
set(QVN_EXPORT_MAP ${PROJECT_SOURCE_DIR}/src/libquorvane.map)
qvn_exported_names(${QVN_EXPORT_MAP} QVN_EXPORTED_NAMES)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QVN_EXPORT_MAP})
foreach(header base string collections runtime format setup setup_files setup_object setup_bundle
               setup_machine)
  set(source ${PROJECT_SOURCE_DIR}/platform/include/qo/${header}.h)
  set(installed ${PROJECT_BINARY_DIR}/installed-headers/qo/${header}.h)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  qvn_write_installed_header(${source} ${installed} "${QVN_EXPORTED_NAMES}")
  install(FILES ${installed} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qo COMPONENT development)
endforeach()
install(EXPORT QuorvaneTargets NAMESPACE Quorvane:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Quorvane
        COMPONENT development)
file(WRITE ${PROJECT_BINARY_DIR}/QuorvaneConfig.cmake.in
     "@PACKAGE_INIT@\ninclude(\"\${CMAKE_CURRENT_LIST_DIR}/QuorvaneTargets.cmake\")\n")
configure_package_config_file(${PROJECT_BINARY_DIR}/QuorvaneConfig.cmake.in
  ${PROJECT_BINARY_DIR}/QuorvaneConfig.cmake INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Quorvane)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/QuorvaneConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/QuorvaneConfig.cmake ${PROJECT_BINARY_DIR}/QuorvaneConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Quorvane COMPONENT development)
# The pkg-config file names plain directories under the prefix the tree is installed to, also
# one given to `cmake --install --prefix`: its prefix is written at install time.
set(QVN_PC_PREFIX "@QVN_PC_PREFIX@")
configure_file(${PROJECT_SOURCE_DIR}/cmake/quorvane.pc.in ${PROJECT_BINARY_DIR}/quorvane.pc.in @ONLY)
# Written straight to its place (under DESTDIR, as cpack stages), so installs to several
# prefixes at once do not share a file.
install(CODE "set(QVN_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  set(pc_file \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig/quorvane.pc\")
  message(STATUS \"Installing: \$ENV{DESTDIR}\${pc_file}\")
  configure_file(\"${PROJECT_BINARY_DIR}/quorvane.pc.in\" \"\$ENV{DESTDIR}\${pc_file}\" @ONLY)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${pc_file}\")" COMPONENT development)

install(TARGETS qvn RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tool)
# The manual page, compressed as man(1) and Debian expect (no name or time in the gzip header).
find_program(QVN_GZIP gzip REQUIRED)
set(QVN_MAN_PAGE ${PROJECT_BINARY_DIR}/${CMAKE_INSTALL_MANDIR}/man1/qvn.1.gz)
add_custom_command(OUTPUT ${QVN_MAN_PAGE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/${CMAKE_INSTALL_MANDIR}/man1
  COMMAND sh -c "${QVN_GZIP} -9nc \"$1\" > \"$2\"" gzip ${PROJECT_SOURCE_DIR}/docs/man/qvn.1 ${QVN_MAN_PAGE}
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/qvn.1 VERBATIM)
add_custom_target(qvn_man_page ALL DEPENDS ${QVN_MAN_PAGE})
install(FILES ${QVN_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tool)
install(FILES ${PROJECT_SOURCE_DIR}/tools/qvn/completion/qvn.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME qvn COMPONENT tool)
install(FILES ${PROJECT_SOURCE_DIR}/tools/qvn/completion/_qvn
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions COMPONENT tool)
# The JSON schema of `qvn info --json`, with the tool's documentation.
install(FILES ${PROJECT_SOURCE_DIR}/docs/qvn-info.schema.json
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/qvn COMPONENT tool)

# The Python package where the prefix's Python looks for it (cmake/python_site.py): Debian's
# version-independent /usr/lib/python3/dist-packages for /usr, the interpreter's own site
# directory in a prefix it searches, else PREFIX/lib/python3.X/site-packages. Installed only with
# its component.
if(Python3_Interpreter_FOUND)
  file(GLOB QVN_PYTHON_SOURCES ${PROJECT_SOURCE_DIR}/python/quorvane/*.py)
  list(APPEND QVN_PYTHON_SOURCES ${PROJECT_SOURCE_DIR}/python/quorvane/py.typed)
  install(CODE "execute_process(COMMAND \"${Python3_EXECUTABLE}\"
      \"${PROJECT_SOURCE_DIR}/cmake/python_site.py\" \"\${CMAKE_INSTALL_PREFIX}\"
      OUTPUT_VARIABLE qvn_python_site OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    file(INSTALL DESTINATION \"\${qvn_python_site}/quorvane\" TYPE FILE
         PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ FILES ${QVN_PYTHON_SOURCES})"
    COMPONENT python EXCLUDE_FROM_ALL)
endif()
