# SPDX-License-Identifier: GPL-3.0-or-later
# The D-Bus activation file of the automation service, used at configure time for the build tree
# and at install time for the installed tree.

# Writes to `output` an activation file whose Exec starts `program --automation`.
function(braxel_write_service_file program output)
  set(exec "${program}")
  if(exec MATCHES "[ \t]")
    set(exec "\"${exec}\"")
  endif()
  file(CONFIGURE OUTPUT "${output}" CONTENT "[D-BUS Service]
Name=com.tarnwell.Braxel
Exec=${exec} --automation
" @ONLY)
endfunction()
