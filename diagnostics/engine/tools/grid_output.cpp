/*
 * Renders the six grids of a GridModel, in the order of kSections, either as padded text tables or
 * as one ordered JSON object keyed by each section's name. GridsAsText hands each grid's layout
 * and rows to AppendTable, which measures every column's widest cell before writing any line.
 * GridsAsJson serialises the rows as they are and can append an events array.
 */
#include "grid_output.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "diag/grid_layout.h"

namespace kvdiag {
namespace {

struct Section {
  diag::Grid grid;
  const char* key;
};

// This order is the output order of both the text tables and the JSON keys, since ordered_json
// keeps keys in insertion order.
constexpr Section kSections[] = {
    {diag::Grid::J1939Faults, "j1939_faults"},
    {diag::Grid::J1939Components, "j1939_components"},
    {diag::Grid::J1587Faults, "j1587_faults"},
    {diag::Grid::J1587Components, "j1587_components"},
    {diag::Grid::Totals, "totals"},
    {diag::Grid::Live, "live"},
};

void AppendTable(std::string& out, const diag::GridLayout& layout, const GridRows& rows) {
  const std::size_t columns = layout.columns.size();
  std::vector<std::size_t> widths(columns, 0);
  // The layout sets the column count: cells past it are never measured or printed, and a short
  // row's missing cells print as empty text.
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < columns && c < row.size(); ++c)
      widths[c] = std::max(widths[c], row[c].size());
  }
  out += layout.label;
  out += '\n';
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::string line;
    for (std::size_t c = 0; c < columns; ++c) {
      const std::string& text = c < rows[r].size() ? rows[r][c] : std::string();
      const std::size_t pad = widths[c] - text.size();
      if (c > 0) line += "  ";
      // Row 0 is the header, left-aligned even in a right-aligned column.
      const bool right = r > 0 && layout.columns[c].alignment == diag::CellAlignment::Right;
      if (right) line.append(pad, ' ');
      line += text;
      if (!right) line.append(pad, ' ');
    }
    // Drops the trailing padding; on an all-blank line find_last_not_of gives npos, and npos + 1
    // wraps to 0, so the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line;
    out += '\n';
    if (r == 0) {
      std::size_t total = 0;
      for (std::size_t w : widths) total += w;
      // The rule spans the cells plus the two-space gaps: widths 5, 3 and 8 give 16 + 2 * 2 = 20
      // dashes.
      out.append(total + 2 * (columns - 1), '-');
      out += '\n';
    }
  }
  out += '\n';
}

}  // namespace

std::string GridsAsText(const GridModel& grids) {
  std::string out;
  for (const Section& section : kSections) {
    AppendTable(out, diag::LayoutOf(section.grid), grids.Rows(section.grid));
  }
  return out;
}

std::string GridsAsJson(const GridModel& grids,
                        const std::vector<std::pair<std::string, std::string>>* events) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (const Section& section : kSections) object[section.key] = grids.Rows(section.grid);
  if (events != nullptr) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& [time, text] : *events) list.push_back({time, text});
    object["events"] = std::move(list);
  }
  // The replace handler turns invalid UTF-8 into U+FFFD instead of throwing during dump.
  return object.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace kvdiag
