# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a picture-taking PROGRAM under a fresh Xvfb server into OUTPUT and checks that each
# picture of NAMES (separated by commas) was written.
file(REMOVE_RECURSE ${OUTPUT})
execute_process(COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x1024x24 -dpi 96" ${PROGRAM} ${OUTPUT}
  RESULT_VARIABLE result TIMEOUT 90)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} failed: ${result}")
endif()
string(REPLACE "," ";" names "${NAMES}")
foreach(name ${names})
  file(SIZE ${OUTPUT}/${name}.png size)
  if(size LESS 2000)
    message(FATAL_ERROR "${name}.png is missing or empty")
  endif()
endforeach()
