# The Windows diagnostics window's CPU time, message-loop latency and recording completeness under a
# flood of J1939 traffic from the virtual adapter: a measuring program run by hand under Wine, not a
# test.
#   xvfb-run -a wine build-win32/bin/kvdiag_ui_latency.exe --rate 7600 --seconds 20
add_executable(kvdiag_ui_latency ${CMAKE_CURRENT_LIST_DIR}/ui_latency_win32.cpp)
target_link_libraries(kvdiag_ui_latency PRIVATE diagui_win32)
target_include_directories(kvdiag_ui_latency PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR}/simulator/include)
target_compile_definitions(kvdiag_ui_latency PRIVATE KV_VIRTUAL_ADAPTER="$<TARGET_FILE:virtual_adapter>")
add_dependencies(kvdiag_ui_latency virtual_adapter)
