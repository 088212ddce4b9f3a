/*
 * Three small control models, a button, a check box and a progress bar, each keep their state
 * under their own mutex. Every setter bumps the version even when the value is unchanged, so a
 * reader compares Version to know when to redraw.
 */
#include "ui/controls.h"

#include <algorithm>

namespace ui {

void ButtonModel::SetText(std::string_view text) {
  std::lock_guard lock(mutex_);
  text_.assign(text);
  ++version_;
}
std::string ButtonModel::Text() const {
  std::lock_guard lock(mutex_);
  return text_;
}
// A case-sensitive substring test; an empty part is always found.
bool ButtonModel::TextContains(std::string_view part) const {
  std::lock_guard lock(mutex_);
  return text_.find(part) != std::string::npos;
}
void ButtonModel::SetEnabled(bool enabled) {
  std::lock_guard lock(mutex_);
  enabled_ = enabled;
  ++version_;
}
bool ButtonModel::Enabled() const {
  std::lock_guard lock(mutex_);
  return enabled_;
}
std::uint64_t ButtonModel::Version() const {
  std::lock_guard lock(mutex_);
  return version_;
}

void CheckModel::SetText(std::string_view text) {
  std::lock_guard lock(mutex_);
  text_.assign(text);
  ++version_;
}
std::string CheckModel::Text() const {
  std::lock_guard lock(mutex_);
  return text_;
}
void CheckModel::SetChecked(bool checked) {
  std::lock_guard lock(mutex_);
  checked_ = checked;
  ++version_;
}
bool CheckModel::Checked() const {
  std::lock_guard lock(mutex_);
  return checked_;
}
std::uint64_t CheckModel::Version() const {
  std::lock_guard lock(mutex_);
  return version_;
}

void ProgressModel::SetRange(int minimum, int maximum) {
  std::lock_guard lock(mutex_);
  // Reversed bounds are swapped, so SetRange(100, 0) gives 0 to 100, and the position is pulled
  // into the new range.
  minimum_ = std::min(minimum, maximum);
  maximum_ = std::max(minimum, maximum);
  position_ = std::clamp(position_, minimum_, maximum_);
  ++version_;
}
void ProgressModel::SetPosition(int position) {
  std::lock_guard lock(mutex_);
  // Relies on minimum_ <= maximum_, which SetRange keeps and std::clamp needs; with a range of 0
  // to 100, 150 becomes 100.
  position_ = std::clamp(position, minimum_, maximum_);
  ++version_;
}
int ProgressModel::Minimum() const {
  std::lock_guard lock(mutex_);
  return minimum_;
}
int ProgressModel::Maximum() const {
  std::lock_guard lock(mutex_);
  return maximum_;
}
int ProgressModel::Position() const {
  std::lock_guard lock(mutex_);
  return position_;
}
std::uint64_t ProgressModel::Version() const {
  std::lock_guard lock(mutex_);
  return version_;
}

}  // namespace ui
