# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the automation component under a prefix with a blank in it and checks that the
# activation file starts the installed braxel.
file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/usr local")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}" --component automation
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
set(service "${prefix}/share/dbus-1/services/com.tarnwell.Braxel.service")
if(NOT EXISTS "${service}")
  message(FATAL_ERROR "not installed: ${service}")
endif()
file(READ "${service}" text)
set(expected "[D-BUS Service]\nName=com.tarnwell.Braxel\nExec=\"${prefix}/bin/braxel\" --automation\n")
if(NOT text STREQUAL expected)
  message(FATAL_ERROR "activation file:\n${text}\nexpected:\n${expected}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
