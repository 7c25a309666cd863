# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the viewer and panel pictures under a fresh Xvfb server and checks each one was written.
file(REMOVE_RECURSE ${OUTPUT})
execute_process(COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x1024x24 -dpi 96" ${PROGRAM} ${OUTPUT}
  RESULT_VARIABLE result TIMEOUT 90)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "viewer_screenshots failed: ${result}")
endif()
foreach(name special-process-preview special-process-resize frmImageViewer)
  file(SIZE ${OUTPUT}/${name}.png size)
  if(size LESS 2000)
    message(FATAL_ERROR "${name}.png is missing or empty")
  endif()
endforeach()
