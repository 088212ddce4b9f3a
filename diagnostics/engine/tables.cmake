# The description tables are constant data generated from data/*.csv when the CSVs or the
# generator change; nothing is read from files at run time.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(DIAG_TABLE_CSVS
    ${CMAKE_CURRENT_SOURCE_DIR}/data/j1939_source_addresses.csv
    ${CMAKE_CURRENT_SOURCE_DIR}/data/j1939_fmi.csv
    ${CMAKE_CURRENT_SOURCE_DIR}/data/j1939_spn.csv
    ${CMAKE_CURRENT_SOURCE_DIR}/data/j1587_pid.csv
    ${CMAKE_CURRENT_SOURCE_DIR}/data/j1587_mid.csv
    ${CMAKE_CURRENT_SOURCE_DIR}/data/j1587_sid_common.csv
    ${CMAKE_CURRENT_SOURCE_DIR}/data/j1587_sid_by_mid.csv
    ${CMAKE_CURRENT_SOURCE_DIR}/data/j1587_fmi.csv)
set(DIAG_TABLES_DIR ${CMAKE_CURRENT_BINARY_DIR}/generated)
set(DIAG_TABLES_GENERATOR ${CMAKE_CURRENT_SOURCE_DIR}/scripts/gen_tables.py)

add_custom_command(
  OUTPUT ${DIAG_TABLES_DIR}/table_data.h ${DIAG_TABLES_DIR}/table_data.cpp
  COMMAND ${Python3_EXECUTABLE} ${DIAG_TABLES_GENERATOR} --data ${CMAKE_CURRENT_SOURCE_DIR}/data
          --out ${DIAG_TABLES_DIR}
  DEPENDS ${DIAG_TABLES_GENERATOR} ${DIAG_TABLE_CSVS}
  COMMENT "Generating the description tables"
  VERBATIM)

set(DIAG_GENERATED_SOURCES ${DIAG_TABLES_DIR}/table_data.h ${DIAG_TABLES_DIR}/table_data.cpp)
# tables.cpp and the generated source include the generated header.
include_directories(${DIAG_TABLES_DIR})
