# cmake -DLIBRARY=<file> -DPATTERNS=<glob;glob...> -DNM=<nm> -P check_exports.cmake
#
# Fails when the shared library defines a dynamic symbol that none of its
# export patterns names: a scanner application loads several of these
# libraries into one process, and a stray symbol (a standard template's
# weak instantiation) would bind one library to another's copy.

execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}: ${err}")
endif()

set(regexes "")
foreach(glob IN LISTS PATTERNS)
  string(REGEX REPLACE "([][.+?^$()|\\\\])" "\\\\\\1" regex "${glob}")
  string(REPLACE "*" ".*" regex "${regex}")
  list(APPEND regexes "^${regex}$")
endforeach()

string(REPLACE "\n" ";" lines "${out}")
set(stray "")
set(named 0)
foreach(line IN LISTS lines)
  string(REGEX MATCH "[^ ]+$" symbol "${line}")
  if(symbol STREQUAL "" OR symbol MATCHES "^(_edata|_end|__bss_start)$")
    continue()
  endif()
  set(matched FALSE)
  foreach(regex IN LISTS regexes)
    if(symbol MATCHES "${regex}")
      set(matched TRUE)
      break()
    endif()
  endforeach()
  if(matched)
    math(EXPR named "${named} + 1")
  else()
    list(APPEND stray "${symbol}")
  endif()
endforeach()

if(stray)
  string(REPLACE ";" "\n  " shown "${stray}")
  message(FATAL_ERROR "${LIBRARY} exports symbols outside its interface:\n  ${shown}")
endif()
if(named EQUAL 0)
  message(FATAL_ERROR "${LIBRARY} exports nothing its patterns name (${PATTERNS})")
endif()
message(STATUS "${LIBRARY}: ${named} exported symbols, all named by its interface")
