# The resources of a Win32 window program (and of the tests that open its windows):
#   kv_win32_resources(<target> PROGRAM <name> DESCRIPTION <text> ICON <file.ico>
#                      [BANNER <file.bmp>] [EXECUTION_LEVEL asInvoker|requireAdministrator])
# gives <target> the program icon (KV_PROGRAM_ICON), the banner (KV_BANNER_BITMAP), a version
# resource with the project's version and an application manifest: common controls 6, DPI
# awareness and the execution level (asInvoker unless given).
function(kv_win32_resources target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PROGRAM;DESCRIPTION;ICON;BANNER;EXECUTION_LEVEL" "")
  set(KV_RC_PROGRAM ${arg_PROGRAM})
  set(KV_RC_DESCRIPTION ${arg_DESCRIPTION})
  set(KV_RC_ICON ${arg_ICON})
  set(KV_RC_EXECUTION_LEVEL asInvoker)
  if(arg_EXECUTION_LEVEL)
    set(KV_RC_EXECUTION_LEVEL ${arg_EXECUTION_LEVEL})
  endif()
  set(KV_RC_BANNER "")
  if(arg_BANNER)
    set(KV_RC_BANNER "KV_BANNER_BITMAP BITMAP \"${arg_BANNER}\"")
  endif()
  set(KV_RC_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0)
  string(REPLACE "." "," KV_RC_VERSION_COMMAS ${KV_RC_VERSION})
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources)
  set(KV_RC_MANIFEST ${dir}/program.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/ui/win32/resources/program.manifest.in ${KV_RC_MANIFEST} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/ui/win32/resources/program.rc.in ${dir}/program.rc @ONLY)
  target_sources(${target} PRIVATE ${dir}/program.rc)
  set(depends ${arg_ICON} ${KV_RC_MANIFEST})
  if(arg_BANNER)
    list(APPEND depends ${arg_BANNER})
  endif()
  set_source_files_properties(${dir}/program.rc PROPERTIES OBJECT_DEPENDS "${depends}")
endfunction()

# A GoogleTest program that opens windows: run under Wine with an X display (windows/tests/wine-run-gui).
#   kv_win32_window_tests(<target>)
function(kv_win32_window_tests target)
  set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR
                        "${PROJECT_SOURCE_DIR}/windows/tests/wine-run-gui;${KV_WINE}")
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 120)
endfunction()
