# SPDX-License-Identifier: MIT
# Debian packages from the install components (cmake/install.cmake), built with
#   cmake --preset package && cmake --build --preset package && (cd build/package && cpack -G DEB)
#   libquorvane0     component library:     the shared library and its bundle
#   libquorvane-dev  component development: headers, the .so link, pkg-config and CMake package
#   qvn              component tool:        the tool, its manual page and shell completions
#   python3-quorvane component python:      the Python package (over ctypes, architecture all)
# The project packages itself, so the packages are native: their version is the project's.
set(QVN_DEB_VERSION ${PROJECT_VERSION})
set(QVN_DEB_MAINTAINER "The Quorvane developers <quorvane@example.org>")
set(QVN_DEB_LIBRARY_PACKAGE libquorvane0)

# Each package's documentation: the licence as a machine-readable copyright file, and a
# changelog (changelog.gz, as in a native package). Installed only with its component, as a package has them.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE QVN_LICENSE_TEXT)
string(REGEX REPLACE "\n+$" "" QVN_LICENSE_TEXT "${QVN_LICENSE_TEXT}")
string(REGEX REPLACE "\n\n" "\n.\n" QVN_LICENSE_TEXT "${QVN_LICENSE_TEXT}")
string(REPLACE "\n" "\n " QVN_LICENSE_TEXT " ${QVN_LICENSE_TEXT}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/copyright.in ${PROJECT_BINARY_DIR}/debian/copyright @ONLY)
set(QVN_DEB_PACKAGES library:${QVN_DEB_LIBRARY_PACKAGE} development:libquorvane-dev tool:qvn
                     python:python3-quorvane)
foreach(entry IN LISTS QVN_DEB_PACKAGES)
  string(REPLACE ":" ";" entry ${entry})
  list(GET entry 0 component)
  list(GET entry 1 QVN_DEB_PACKAGE)
  set(changelog ${PROJECT_BINARY_DIR}/debian/${QVN_DEB_PACKAGE}/changelog)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in ${changelog} @ONLY)
  add_custom_command(OUTPUT ${changelog}.gz
    COMMAND sh -c "${QVN_GZIP} -9nc \"$1\" > \"$2\"" gzip ${changelog} ${changelog}.gz
    DEPENDS ${changelog} VERBATIM)
  add_custom_target(qvn_changelog_${component} ALL DEPENDS ${changelog}.gz)
  install(FILES ${PROJECT_BINARY_DIR}/debian/copyright ${changelog}.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${QVN_DEB_PACKAGE} COMPONENT ${component}
          EXCLUDE_FROM_ALL)
  string(TOUPPER ${component} component)
  set(CPACK_DEBIAN_${component}_PACKAGE_NAME ${QVN_DEB_PACKAGE})
endforeach()

# The library package's control files: shlibs and symbols for the packages that link it, and
# the ldconfig trigger (instead of maintainer scripts that call ldconfig).
file(STRINGS ${PROJECT_SOURCE_DIR}/tests/abi/libquorvane.symbols QVN_EXPORTED_SYMBOLS)
set(QVN_DEB_SYMBOLS "libquorvane.so.0 ${QVN_DEB_LIBRARY_PACKAGE} #MINVER#\n"
                    "* Build-Depends-Package: libquorvane-dev\n")
foreach(symbol IN LISTS QVN_EXPORTED_SYMBOLS)
  # "T QVN_BusSpeedInHz@@QUORVANE_0" -> "QVN_BusSpeedInHz@QUORVANE_0"; the version node
  # itself ("A QUORVANE_0") is listed as "QUORVANE_0@QUORVANE_0".
  string(REGEX REPLACE "^[A-Za-z] " "" symbol "${symbol}")
  string(REGEX REPLACE "^([^@]+)$" "\\1@\\1" symbol "${symbol}")
  string(REGEX REPLACE "@+" "@" symbol "${symbol}")
  string(APPEND QVN_DEB_SYMBOLS " ${symbol} ${PROJECT_VERSION}\n")
endforeach()
file(WRITE ${PROJECT_BINARY_DIR}/debian/control/symbols ${QVN_DEB_SYMBOLS})
file(WRITE ${PROJECT_BINARY_DIR}/debian/control/shlibs
     "libquorvane 0 ${QVN_DEB_LIBRARY_PACKAGE} (>= ${PROJECT_VERSION})\n")
file(WRITE ${PROJECT_BINARY_DIR}/debian/control/triggers "activate-noawait ldconfig\n")

set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VENDOR "The Quorvane developers")
set(CPACK_PACKAGE_CONTACT "${QVN_DEB_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_COMPONENTS_ALL library development tool python)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS library)
set(CPACK_COMPONENT_TOOL_DEPENDS library)
set(CPACK_COMPONENT_PYTHON_DEPENDS library)
set(CPACK_COMPONENT_LIBRARY_DESCRIPTION
    "library telling what this computer is, as localized texts
Quorvane tells a computer's own user interface and tools what the computer is:
its model name, a one-line processor text, the installed memory with module
speed and type, disk and memory size texts, bus speed, serial number and
configuration code, board identifier and hardware UUID, every text localized.
.
This package holds the shared library and its bundle of string tables.")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
    "library telling what this computer is - development files
Quorvane tells a computer's own user interface and tools what the computer is:
its model name, processor, memory, bus speed, serial number, board identifier
and hardware UUID, every text localized.
.
This package holds the C headers, the pkg-config file and the CMake package
needed to build programs that use the library.")
set(CPACK_COMPONENT_TOOL_DESCRIPTION
    "tell what this computer is: model, processor, memory, serial, UUID
qvn prints what the Quorvane library learns about the computer: its model
name and identifier, processor, memory, bus speed, serial number, board
identifier and hardware UUID, as localized text, as JSON for programs or as
Prometheus metrics for a fleet's inventory. It also replays computers
captured as JSON machine profiles and calls single library functions.")
set(CPACK_COMPONENT_PYTHON_DESCRIPTION
    "tell what this computer is - Python 3 interface
Quorvane tells a computer's own user interface and tools what the computer is:
its model name, processor, memory, bus speed, serial number, board identifier
and hardware UUID, every text localized.
.
This package holds the Python module quorvane: quorvane.info() returns the
computer's summary, and every library function is there under a Python name.
python3 -m quorvane prints the summary as qvn info does.")

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QVN_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
# The PCI ID database names the display controllers that udev's database does not; without it
# a controller is written by its ids, so it is recommended, not required.
set(CPACK_DEBIAN_LIBRARY_PACKAGE_RECOMMENDS pci.ids)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3:any")
# dpkg-shlibdeps finds the packages qvn needs; it finds libquorvane itself in the build tree.
set(CPACK_DEBIAN_TOOL_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/${CMAKE_INSTALL_LIBDIR})
# The library's own dependencies come from dpkg-shlibdeps run on the built library before
# packaging (cmake/debian/library_depends.cmake): CPack's own shlibdeps pass would also add
# maintainer scripts that call ldconfig.
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA
    ${PROJECT_BINARY_DIR}/debian/control/shlibs ${PROJECT_BINARY_DIR}/debian/control/symbols
    ${PROJECT_BINARY_DIR}/debian/control/triggers)
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/debian/library_depends_input.cmake
     CONTENT "set(QVN_LIBRARY_FILE \"$<TARGET_FILE:quorvane>\")\n")
set(QVN_DEB_WORK_DIR ${PROJECT_BINARY_DIR}/debian/shlibdeps)
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/library_depends.cmake.in
               ${PROJECT_BINARY_DIR}/debian/library_depends.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/debian/library_depends.cmake)
include(CPack)
