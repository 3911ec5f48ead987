# SPDX-License-Identifier: MIT
# After --language each of FILES (the bash and zsh completions) offers exactly the languages the
# bundle ships: the folders of LANGUAGES (resources/strings).
file(GLOB shipped RELATIVE ${LANGUAGES} ${LANGUAGES}/*)
list(SORT shipped)
foreach(completion IN LISTS FILES)
  file(READ ${completion} text)
  if(completion MATCHES "\\.bash$")
    string(REGEX MATCH "local languages=\"([^\"]*)\"" found "${text}")
  else()
    string(REGEX MATCH "--language=[^:]*:language:\\(([^)]*)\\)" found "${text}")
  endif()
  string(REPLACE " " ";" offered "${CMAKE_MATCH_1}")
  list(SORT offered)
  if(NOT offered STREQUAL shipped)
    message(FATAL_ERROR "${completion} offers the languages\n  ${offered}\nbut the bundle ships\n  ${shipped}")
  endif()
endforeach()
