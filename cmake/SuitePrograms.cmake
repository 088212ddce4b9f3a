# The suite's deliverables by kind, named once: the install rules of Windows (windows/) and of
# Linux (packaging/) take every one of them that the build has, so a program that joins the build
# joins the packages.

# Window programs (Qt on Linux, Win32 on Windows), each with what its menu entry says of it (the
# desktop entry on Linux, the Start menu shortcut on Windows) and, on Linux, its search keywords.
set(KV_WINDOW_PROGRAMS KVDiagnostics LCT Tidier RLXOptions RLXFirmwareUpdater)
set(KV_WINDOW_PROGRAM_COMMENT_KVDiagnostics "Live J1939 and J1587 diagnostics through an RP1210 adapter")
set(KV_WINDOW_PROGRAM_COMMENT_LCT "Link check of an RP1210 adapter installation")
set(KV_WINDOW_PROGRAM_COMMENT_Tidier "Repair the list of RP1210 drivers in RP121032.INI")
set(KV_WINDOW_PROGRAM_COMMENT_RLXOptions "Switch the J1939 fast transport option of the RLX driver")
set(KV_WINDOW_PROGRAM_COMMENT_RLXFirmwareUpdater "Write firmware into an RLX adapter")
set(KV_WINDOW_PROGRAM_KEYWORDS_KVDiagnostics "RP1210;J1939;J1587;J1708;truck;fault codes;")
set(KV_WINDOW_PROGRAM_KEYWORDS_LCT "RP1210;adapter;test;J1939;J1708;")
set(KV_WINDOW_PROGRAM_KEYWORDS_Tidier "RP1210;RP121032.INI;repair;")
set(KV_WINDOW_PROGRAM_KEYWORDS_RLXOptions "RP1210;RLX;J1939;fast transport;")
set(KV_WINDOW_PROGRAM_KEYWORDS_RLXFirmwareUpdater "RLX;firmware;S-record;")

# Console programs (targets; tidier_cli and rlxoptions_cli are the programs tidier and
# rlxoptions). rp1210-register is the registration step of a driver's installer.
set(KV_CONSOLE_PROGRAMS kvdiag rp1210-info lct tidier_cli rlxoptions_cli rlxflash rp1210-register)

# The simulated flash libraries, and the programs that load them from their own folder.
set(KV_FLASH_LIBRARIES zb_u2k zb_u98 zb_h)
set(KV_FLASH_PROGRAMS RLXFirmwareUpdater rlxflash)

# The manuals the window programs open from Help/.
set(KV_MANUALS ${PROJECT_SOURCE_DIR}/Help/kvdiagnostics.pdf ${PROJECT_SOURCE_DIR}/Help/rlxoptions.pdf)

# The implementation name under which the Windows installer registers the virtual adapter: its
# own, so that it never takes the place of a vendor's driver.
set(KV_VIRTUAL_ADAPTER_NAME KVVIRT32)

# The demo RP1210 files (scripts/demo-files: the master and vendor INIs, the scripted truck and a
# recorded capture), written into DIR by a target TARGET built with ALL; OUTPUTS_VAR gets their
# paths for the install rules.
function(kv_demo_files target dir outputs_var)
  set(files rp121032.ini RI121032.INI RA1210R.INI demo-truck.scn j1939-vin-sample.candump.log
            LICENSE-CSS-Electronics.txt)
  list(TRANSFORM files PREPEND ${dir}/ OUTPUT_VARIABLE outputs)
  find_program(KV_BASH bash REQUIRED)
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${KV_BASH} -c ". scripts/demo-files && write_demo_files \"$1\"" demo-files ${dir}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    DEPENDS ${PROJECT_SOURCE_DIR}/scripts/demo-files ${PROJECT_SOURCE_DIR}/simulator/scenarios/demo-truck.scn
            ${PROJECT_SOURCE_DIR}/simulator/data/j1939-vin-sample.candump.log
    COMMENT "Writing the demo RP1210 files"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${outputs})
  set(${outputs_var} ${outputs} PARENT_SCOPE)
endfunction()
