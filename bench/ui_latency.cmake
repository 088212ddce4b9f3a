# The diagnostics window's event-loop latency and recording completeness under a flood of J1939
# traffic from the virtual adapter: a measuring program run by hand, not a test.
#   build/bin/kvdiag_ui_latency --rate 10000 --seconds 20
add_executable(kvdiag_ui_latency ${CMAKE_CURRENT_LIST_DIR}/ui_latency.cpp)
target_link_libraries(kvdiag_ui_latency PRIVATE diagui_qt)
target_include_directories(kvdiag_ui_latency PRIVATE ${PROJECT_SOURCE_DIR}/simulator/include)
target_compile_definitions(kvdiag_ui_latency PRIVATE KV_VIRTUAL_ADAPTER="$<TARGET_FILE:virtual_adapter>")
add_dependencies(kvdiag_ui_latency virtual_adapter)
