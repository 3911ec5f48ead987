# Library, headers, bundle, qvn, a pkg-config file and a CMake package.
include(CMakePackageConfigHelpers)
install(TARGETS qoplatform quorvane EXPORT QuorvaneTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS qvn RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/quorvane.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/platform/include/qo DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${QVN_BUNDLE_BUILD_DIR}/ DESTINATION ${QVN_BUNDLE_INSTALL_DIR})
install(EXPORT QuorvaneTargets NAMESPACE Quorvane:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Quorvane)
file(WRITE ${PROJECT_BINARY_DIR}/QuorvaneConfig.cmake.in
     "@PACKAGE_INIT@\ninclude(\"\${CMAKE_CURRENT_LIST_DIR}/QuorvaneTargets.cmake\")\n")
configure_package_config_file(${PROJECT_BINARY_DIR}/QuorvaneConfig.cmake.in
  ${PROJECT_BINARY_DIR}/QuorvaneConfig.cmake INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Quorvane)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/QuorvaneConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/QuorvaneConfig.cmake ${PROJECT_BINARY_DIR}/QuorvaneConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Quorvane)
# Paths relative to the file itself, so the tree can be installed under any prefix.
file(RELATIVE_PATH QVN_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
configure_file(${PROJECT_SOURCE_DIR}/cmake/quorvane.pc.in ${PROJECT_BINARY_DIR}/quorvane.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/quorvane.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
