# SPDX-License-Identifier: MIT
# Compares the dynamic symbols LIBRARY defines, with their versions, to the list in EXPECTED.
# A change to the library's interface fails here until the list is updated with it:
#   cmake -DNM=nm -DLIBRARY=build/default/lib/libquorvane.so.0 -DEXPECTED=tests/abi/libquorvane.symbols
#         -DUPDATE=ON -P tests/abi/check_symbols.cmake
execute_process(COMMAND ${NM} --dynamic --defined-only --with-symbol-versions ${LIBRARY}
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${LIBRARY}")
endif()
# "0000000000012340 T QVN_BusSpeedInHz@@QUORVANE_0" -> "T QVN_BusSpeedInHz@@QUORVANE_0"
string(REGEX REPLACE "(^|\n)[0-9a-f]+ " "\\1" listing "${listing}")
string(REGEX REPLACE "\n$" "" listing "${listing}")
string(REPLACE "\n" ";" symbols "${listing}")
list(SORT symbols)
list(JOIN symbols "\n" actual)
set(actual "${actual}\n")
if(UPDATE)
  file(WRITE ${EXPECTED} "${actual}")
  return()
endif()
file(READ ${EXPECTED} expected)
if(NOT actual STREQUAL expected)
  string(REPLACE "\n" ";" wanted "${expected}")
  set(added ${symbols})
  list(REMOVE_ITEM added ${wanted})
  set(removed ${wanted})
  list(REMOVE_ITEM removed ${symbols} "")
  message(FATAL_ERROR "exported symbols differ from ${EXPECTED}\n"
                      "  exported but not listed: ${added}\n  listed but not exported: ${removed}")
endif()
