# SPDX-License-Identifier: MIT
# Writes the wheel, installs it with pip into a fresh virtual environment (no system site
# packages, no index, no variable pointing at the library) and asks, from another directory, for
# the computer's summary in German and for a text of each shipped language: the wheel must carry
# the library and every table of its bundle.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target python-wheel
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "building the wheel failed:\n${out}")
endif()
file(GLOB wheels ${WHEEL_DIR}/quorvane-*.whl)
list(LENGTH wheels count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one wheel in ${WHEEL_DIR}, found: ${wheels}")
endif()

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/elsewhere)
function(run what)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=QUORVANE_LIBRARY --unset=PYTHONPATH
                          --unset=LANGUAGE --unset=LC_ALL --unset=LC_MESSAGES LANG=C.UTF-8
                          PIP_NO_INDEX=1 PIP_DISABLE_PIP_VERSION_CHECK=1 ${ARGN}
                  WORKING_DIRECTORY ${SCRATCH}/elsewhere
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed:\n${out}\n${errors}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()
run("python3 -m venv" ${PYTHON} -m venv ${SCRATCH}/venv)
run("pip install --no-index" ${SCRATCH}/venv/bin/python -m pip install --quiet --no-index ${wheels})
# German throughout (the labels come from the bundle's tables); the installed bundle holds every
# language and table of the one built.
file(GLOB_RECURSE built_tables RELATIVE ${BUNDLE} ${BUNDLE}/*)
list(SORT built_tables)
run("info(language=\"de\")" ${SCRATCH}/venv/bin/python -c [[
import quorvane, sys
from pathlib import Path
print(quorvane.info(language="de"))
# The library beside the package is found without searching the prefix (sysconfig) and the
# records made without dataclasses: each would cost every process milliseconds.
loaded = {"sysconfig", "dataclasses", "inspect", "typing"} & set(sys.modules)
assert not loaded, loaded
package = Path(quorvane.__file__).parent
assert Path(quorvane.library_candidates()[0]).parent == package, quorvane.library_candidates()
bundle = package / "Quorvane.bundle"
tables = sorted(p.relative_to(bundle).as_posix() for p in bundle.rglob("*") if p.is_file())
Path(sys.argv[1]).write_text("\n".join(tables) + "\n")
]] ${SCRATCH}/tables.txt)
message("${out}")
run("python -m quorvane --language de" ${SCRATCH}/venv/bin/python -m quorvane --language de)
message("${out}")
foreach(label "Modellname:" "Prozessor:" "Arbeitsspeicher:")
  string(FIND "${out}" "${label}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${label} missing from the German summary")
  endif()
endforeach()
file(STRINGS ${SCRATCH}/tables.txt installed_tables)
if(NOT installed_tables STREQUAL "${built_tables}")
  message(FATAL_ERROR "the wheel's bundle differs from the built one:\n${installed_tables}\n${built_tables}")
endif()
run("the package outside the environment" ${SCRATCH}/venv/bin/python -c
    "import quorvane, sys; assert sys.prefix != sys.base_prefix; assert 'site-packages' in quorvane.__file__; print(quorvane.__file__)")
file(REMOVE_RECURSE ${SCRATCH})
