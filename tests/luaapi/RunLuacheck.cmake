# Runs luacheck with the generated configuration; EXPECT is pass or fail (warnings reported),
# FLAGGED the texts the warnings must hold and WARNINGS, when given, their exact number.
if(NOT LUACHECK)
  message(FATAL_ERROR "luacheck is not installed (scripts/setup.sh installs lua-check)")
endif()
# From content/, where the configuration's per-folder settings are relative to.
execute_process(COMMAND ${LUACHECK} --no-color --config ${ROOT}/content/.luacheckrc ${TARGET}
                WORKING_DIRECTORY ${ROOT}/content
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(EXPECT STREQUAL "pass" AND NOT rc EQUAL 0)
  message(FATAL_ERROR "luacheck reported problems (${rc})")
endif()
if(EXPECT STREQUAL "fail")
  # 1 is "warnings found"; anything else is luacheck itself failing.
  if(NOT rc EQUAL 1)
    message(FATAL_ERROR "expected luacheck warnings, got exit code ${rc}")
  endif()
  foreach(name IN LISTS FLAGGED)
    string(FIND "${out}" "${name}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "luacheck did not flag ${name}")
    endif()
  endforeach()
  if(DEFINED WARNINGS AND NOT out MATCHES "Total: ${WARNINGS} warnings? ")
    message(FATAL_ERROR "expected exactly ${WARNINGS} warnings")
  endif()
endif()
