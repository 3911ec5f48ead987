# SPDX-License-Identifier: MIT
# What `cmake --install` puts where, in three components that cmake/packaging.cmake turns into
# the packages libquorvane0 (library, bundle), libquorvane-dev (headers, pkg-config, CMake
# package) and qvn (the tool, its manual page and shell completions).
include(CMakePackageConfigHelpers)

install(TARGETS quorvane EXPORT QuorvaneTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
                PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
                COMPONENT library NAMELINK_COMPONENT development
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${QVN_BUNDLE_BUILD_DIR}/ DESTINATION ${QVN_BUNDLE_INSTALL_DIR} COMPONENT library)

# quorvane.h and the platform headers it and the set-up calls rest on. The platform's other
# headers (bundles, the machine, its C++ helpers) describe calls the library does not export.
install(FILES ${PROJECT_SOURCE_DIR}/include/quorvane.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        COMPONENT development)
foreach(header base string collections runtime format setup)
  install(FILES ${PROJECT_SOURCE_DIR}/platform/include/qo/${header}.h
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qo COMPONENT development)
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
# Paths relative to the file itself, so the tree can be installed under any prefix.
file(RELATIVE_PATH QVN_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
configure_file(${PROJECT_SOURCE_DIR}/cmake/quorvane.pc.in ${PROJECT_BINARY_DIR}/quorvane.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/quorvane.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
        COMPONENT development)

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
