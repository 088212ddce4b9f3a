/*
 * Maps each store table to the one status line ReportTableFull shows when it fills. The counts in
 * the texts are literals and must match the tables' sizes.
 */
#include "store_full.h"

namespace diag::detail {

const char* TableFullText(TableName table) {
  switch (table) {
    case TableName::J1939Faults:
      return "J1939 fault table full (500 faults): further J1939 fault codes are not listed.";
    case TableName::J1939Ecus:
      return "J1939 ECU table full (50 ECUs): further J1939 ECUs are not listed.";
    case TableName::J1587Faults:
      return "J1587 fault table full (500 faults): further J1587 fault codes are not listed.";
    case TableName::J1587Ecus:
      return "J1587 ECU table full (50 ECUs): further J1587 ECUs are not listed.";
  }
  // Reached only for a value outside the enum; it gives an empty line.
  return "";
}

}  // namespace diag::detail
