# SPDX-License-Identifier: MIT
# The library must stay usable in a child forked while other threads call it: a local static
# that the C++ runtime makes on first use under its guard, begun by another thread when the
# process forks, waits for ever in the child. The library makes such values when it is loaded
# (or through its own once-only fill, which a child takes over), so it imports no guard.
execute_process(COMMAND ${READELF} --dyn-syms --wide ${LIBRARY}
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${READELF} could not read ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]*__cxa_guard_acquire[^\n]*" found "${listing}")
if(found)
  message(FATAL_ERROR "${LIBRARY} makes a local static under the C++ runtime's guard")
endif()
