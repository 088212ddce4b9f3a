#pragma once
// The six grids as the console front end prints them at the end of a run: readable text tables
// with aligned columns, or one JSON object.
#include <string>
#include <utility>
#include <vector>

#include "grid_model.h"

namespace kvdiag {

// Each grid under its caption, columns padded to their widest cell (value columns of the vehicle
// data grids right-aligned, as the window aligns them), a rule under the header row.
std::string GridsAsText(const GridModel& grids);

// {"j1939_faults": [...], "j1939_components": [...], "j1587_faults": [...],
//  "j1587_components": [...], "totals": [...], "live": [...]}: each an array of rows, header row
// first, each row an array of the cell texts. Bytes that are not UTF-8 become U+FFFD. With
// `events`, an "events" array of [time, text] pairs follows.
std::string GridsAsJson(const GridModel& grids,
                        const std::vector<std::pair<std::string, std::string>>* events = nullptr);

}  // namespace kvdiag
