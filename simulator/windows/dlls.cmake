# The virtual adapter as real Windows RP1210 DLLs, each with a version resource:
#   virtual_adapter  RA1210R.DLL  the plain and the decorated names (a DLL linked with a module
#                                 definition file), the copy the tests install under any name
#   RI121032.DLL                  the decorated names only, as DLLs built with __declspec(dllexport)
#                                 __stdcall and no definition file export them (32-bit Windows)
#   virtual_adapter_installed     both names, under the implementation name of its own that the
#                                 MSI installs it as (KV_VIRTUAL_ADAPTER_NAME), so that any RP1210
#                                 program binds it
# 64-bit Windows has no stdcall decoration: both export the plain names there.
include(${PROJECT_SOURCE_DIR}/cmake/Rp1210Exports.cmake)
set(VADAPTER_VERSION ${PROJECT_VERSION}.0.0)
string(REPLACE "." "," VADAPTER_VERSION_COMMAS ${VADAPTER_VERSION})
set(vadapter_extras VirtualAdapter_GetStatistics VirtualAdapter_GetReplaySkips VirtualAdapter_AdvanceClock)

# vadapter_windows_dll(<target> <FILE.DLL> <names> <description>)
function(vadapter_windows_dll target file names description)
  get_filename_component(base ${file} NAME_WE)
  if(NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(names plain)
  endif()
  rp1210_module_definition(${CMAKE_CURRENT_BINARY_DIR}/${base}.def NAMES ${names} EXTRA ${vadapter_extras})
  set(VADAPTER_FILE ${file})
  set(VADAPTER_DESCRIPTION ${description})
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/windows/version.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${base}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${base}.def ${CMAKE_CURRENT_BINARY_DIR}/${base}.rc)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${base} SUFFIX ".DLL")
endfunction()

vadapter_windows_dll(virtual_adapter RA1210R.DLL both "RP1210 driver of the virtual adapter (simulated RLX 7)")

add_library(virtual_adapter_ri121032 SHARED src/exports.cpp)
target_link_libraries(virtual_adapter_ri121032 PRIVATE virtual_adapter_core)
set_target_properties(virtual_adapter_ri121032 PROPERTIES PREFIX "")
vadapter_windows_dll(virtual_adapter_ri121032 RI121032.DLL decorated
                     "RP1210 driver of the virtual adapter (simulated RLX 6 Plus)")

add_library(virtual_adapter_installed SHARED src/exports.cpp)
target_link_libraries(virtual_adapter_installed PRIVATE virtual_adapter_core)
set_target_properties(virtual_adapter_installed PROPERTIES PREFIX "")
vadapter_windows_dll(virtual_adapter_installed ${KV_VIRTUAL_ADAPTER_NAME}.DLL both
                     "RP1210 driver of the virtual adapter (a simulated truck, no hardware)")
