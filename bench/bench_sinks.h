#pragma once
// Sinks that do what the window's models do with the engine's output, for benchmarks: displays
// that keep their text and start over past 50,000 characters, and grids that keep cell texts.
#include <array>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>

#include "diag/sinks.h"

namespace bench {

class ModelSinks final : public diag::DisplaySink, public diag::GridSink {
 public:
  void AppendLine(diag::Display display, std::string_view text) override {
    std::lock_guard lock(mutex_);
    std::string& shown = displays_[static_cast<std::size_t>(display)];
    if (shown.size() > 50000) shown.clear();
    shown.append(text);
    if (text.empty() || text.back() != '\n') shown.append("\r\n");
    ++lines_;
  }
  void SetCell(diag::Grid grid, int row, int column, std::string_view text) override {
    std::lock_guard lock(mutex_);
    cells_[{grid, row, column}].assign(text);
  }
  void ResetGrid(diag::Grid grid) override {
    std::lock_guard lock(mutex_);
    std::erase_if(cells_, [grid](const auto& entry) { return std::get<0>(entry.first) == grid; });
  }
  long long Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  mutable std::mutex mutex_;
  std::array<std::string, 3> displays_;
  std::map<std::tuple<diag::Grid, int, int>, std::string> cells_;
  long long lines_ = 0;
};

}  // namespace bench
