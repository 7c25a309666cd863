# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the dialog pictures under a fresh Xvfb server and checks each one was written.
file(REMOVE_RECURSE ${OUTPUT})
execute_process(COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x1024x24" ${PROGRAM} ${OUTPUT}
  RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "dialog_screenshots failed: ${result}")
endif()
foreach(name frmConversionOptions-TIFF frmConversionOptions-JPEG frmConversionOptions-Tags
             frmOptions frmLanguage frmPleaseWait frmTypeMatchNotification frmPromptWithDisableOption
             frmScheduler-Calendar frmScheduler-TimeBased frmScheduler-Options frmMainMDI-German)
  file(SIZE ${OUTPUT}/${name}.png size)
  if(size LESS 2000)
    message(FATAL_ERROR "${name}.png is missing or empty")
  endif()
endforeach()
