#pragma once
// Small control states the program logic drives and the views show: button texts and enabled
// state (a button that reads "Connect" or "Disconnect" carries the program's state), check boxes,
// progress bars. Thread-safe.
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace ui {

class ButtonModel {
 public:
  explicit ButtonModel(std::string_view text = {}, bool enabled = true) : text_(text), enabled_(enabled) {}
  void SetText(std::string_view text);
  std::string Text() const;
  bool TextContains(std::string_view part) const;
  void SetEnabled(bool enabled);
  bool Enabled() const;
  std::uint64_t Version() const;

 private:
  mutable std::mutex mutex_;
  std::string text_;
  bool enabled_;
  std::uint64_t version_ = 0;
};

class CheckModel {
 public:
  explicit CheckModel(std::string_view text = {}, bool checked = false) : text_(text), checked_(checked) {}
  void SetText(std::string_view text);
  std::string Text() const;
  void SetChecked(bool checked);
  bool Checked() const;
  std::uint64_t Version() const;

 private:
  mutable std::mutex mutex_;
  std::string text_;
  bool checked_;
  std::uint64_t version_ = 0;
};

class ProgressModel {
 public:
  void SetRange(int minimum, int maximum);
  void SetPosition(int position);  // kept inside the range
  int Minimum() const;
  int Maximum() const;
  int Position() const;
  std::uint64_t Version() const;

 private:
  mutable std::mutex mutex_;
  int minimum_ = 0;
  int maximum_ = 100;
  int position_ = 0;
  std::uint64_t version_ = 0;
};

}  // namespace ui
