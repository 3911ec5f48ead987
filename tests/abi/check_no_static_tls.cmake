# SPDX-License-Identifier: MIT
# The library must load with dlopen() into a running process: no STATIC_TLS flag in its dynamic
# section and no initial-exec relocation (TPOFF), which would both claim the static TLS block.
execute_process(COMMAND ${READELF} --dynamic --relocs --wide ${LIBRARY}
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${READELF} could not read ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]*(STATIC_TLS|_TPOFF)[^\n]*" found "${listing}")
if(found)
  list(JOIN found "\n  " found)
  message(FATAL_ERROR "${LIBRARY} claims the static TLS block:\n  ${found}")
endif()
