# Module definition files for RP1210 driver DLLs of our own (the virtual adapter, the test
# drivers): which names a DLL exports. 32-bit vendor DLLs export the stdcall functions under their
# decorated names ("_RP1210_SendMessage@20": '@' and the bytes of arguments), under the plain
# names, or under both; 64-bit ones under the plain names.

# Each entry point with the bytes of arguments it takes on 32-bit Windows.
set(KV_RP1210_ENTRY_POINTS
    RP1210_ClientConnect:24 RP1210_ClientDisconnect:4 RP1210_ReadMessage:16 RP1210_SendMessage:20
    RP1210_SendCommand:16 RP1210_ReadVersion:16 RP1210_ReadDetailedVersion:16
    RP1210_GetHardwareStatus:16 RP1210_GetErrorMsg:8 RP1210_GetLastErrorMsg:16)

# rp1210_module_definition(<file> NAMES plain|decorated|both [OMIT <entry point>...] [EXTRA <export>...])
#   Writes <file> (only when its text changes). OMIT leaves entry points out; EXTRA adds other
#   exports (plain C functions) as they are.
function(rp1210_module_definition file)
  cmake_parse_arguments(arg "" "NAMES" "OMIT;EXTRA" ${ARGN})
  if(NOT arg_NAMES MATCHES "^(plain|decorated|both)$")
    message(FATAL_ERROR "rp1210_module_definition: NAMES must be plain, decorated or both")
  endif()
  set(text "EXPORTS\n")
  foreach(entry ${KV_RP1210_ENTRY_POINTS})
    string(REPLACE ":" ";" parts ${entry})
    list(GET parts 0 name)
    list(GET parts 1 bytes)
    if(name IN_LIST arg_OMIT)
      continue()
    endif()
    # How the compiler names the function itself: decorated on 32-bit only.
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
      set(symbol "${name}@${bytes}")
    else()
      set(symbol "${name}")
    endif()
    if(arg_NAMES STREQUAL "plain" OR arg_NAMES STREQUAL "both")
      string(APPEND text "  ${name} = ${symbol}\n")
    endif()
    if(arg_NAMES STREQUAL "decorated" OR arg_NAMES STREQUAL "both")
      string(APPEND text "  _${name}@${bytes} = ${symbol}\n")
    endif()
  endforeach()
  foreach(extra ${arg_EXTRA})
    string(APPEND text "  ${extra}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${file} CONTENT "${text}")
endfunction()
