#pragma once
// Where a test writes its lines: the status window (progress and results of each step) and the
// data window (one line per message read). The window writes into its display models, the
// console front end into its streams.
#include <string_view>

#include "ui/text_display.h"

namespace linkcheck {

class TestOutput {
 public:
  virtual ~TestOutput() = default;
  // Empties both windows.
  virtual void Reset() = 0;
  // One line each; the text may hold "\r\n" of its own (two-line warnings).
  virtual void StatusLine(std::string_view text) = 0;
  virtual void DataLine(std::string_view text) = 0;
};

// The two window models; every line is kept (the models are built without a reset limit).
class DisplayOutput final : public TestOutput {
 public:
  DisplayOutput(ui::TextDisplayModel& status, ui::TextDisplayModel& data) : status_(status), data_(data) {}
  void Reset() override {
    status_.Clear();
    data_.Clear();
  }
  void StatusLine(std::string_view text) override { status_.AppendWindowLine(text); }
  void DataLine(std::string_view text) override { data_.AppendWindowLine(text); }

 private:
  ui::TextDisplayModel& status_;
  ui::TextDisplayModel& data_;
};

}  // namespace linkcheck
