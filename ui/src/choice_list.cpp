/*
 * Keeps a list of strings, either in order of addition or sorted without regard to ASCII case,
 * with one selected index (-1 for none) and a version counter, all under one mutex. Prefix
 * searches ignore case and wrap around from a start index. Public methods take the lock and call
 * FindPrefixLocked, which expects it held.
 */
#include "ui/choice_list.h"

#include <algorithm>
#include <cctype>

namespace ui {
namespace {

// Compares byte by byte after std::tolower, casting to unsigned char first because tolower takes
// unsigned-char values. When one string is a prefix of the other, the shorter sorts first. Returns
// -1, 0 or 1.
int CompareNoCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int ca = std::tolower(static_cast<unsigned char>(a[i]));
    const int cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  // An empty prefix matches every entry.
  return text.size() >= prefix.size() && CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

}  // namespace

int ChoiceListModel::AddString(std::string_view text) {
  std::lock_guard lock(mutex_);
  ++version_;
  if (!sorted_) {
    entries_.emplace_back(text);
    return static_cast<int>(entries_.size()) - 1;
  }
  // After the entries that compare equal, as a sorted list keeps insertion order among equals.
  const auto at =
      std::upper_bound(entries_.begin(), entries_.end(), text,
                       [](std::string_view v, const std::string& e) { return CompareNoCase(v, e) < 0; });
  const int index = static_cast<int>(at - entries_.begin());
  entries_.emplace(at, text);
  // Keeps the selection on the same string, since an insertion at or before it moves it down one.
  // With "J1939" selected at 0, adding "j1708" inserts at 0 and the selection becomes 1.
  if (selected_ >= index) ++selected_;
  return index;
}

void ChoiceListModel::ResetContent() {
  std::lock_guard lock(mutex_);
  entries_.clear();
  selected_ = -1;
  ++version_;
}

int ChoiceListModel::Count() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(entries_.size());
}

std::string ChoiceListModel::Text(int index) const {
  std::lock_guard lock(mutex_);
  if (index < 0 || index >= static_cast<int>(entries_.size())) return {};
  return entries_[static_cast<std::size_t>(index)];
}

std::vector<std::string> ChoiceListModel::Entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

int ChoiceListModel::Selected() const {
  std::lock_guard lock(mutex_);
  return selected_;
}

void ChoiceListModel::SetSelected(int index) {
  std::lock_guard lock(mutex_);
  // Any index outside the list clears the selection to -1, and on an empty list every index is
  // outside.
  selected_ = (index >= 0 && index < static_cast<int>(entries_.size())) ? index : -1;
  ++version_;
}

std::string ChoiceListModel::SelectedText() const {
  std::lock_guard lock(mutex_);
  if (selected_ < 0) return {};
  return entries_[static_cast<std::size_t>(selected_)];
}

int ChoiceListModel::FindPrefixLocked(int start, std::string_view prefix) const {
  const int count = static_cast<int>(entries_.size());
  if (count == 0) return -1;
  // The search starts after `start` and wraps, so `start` itself is checked last; with three
  // entries and start 1 the order is 2, 0, 1. A start out of range searches from 0.
  const int first = (start < 0 || start >= count) ? 0 : start + 1;
  for (int k = 0; k < count; ++k) {
    const int i = (first + k) % count;
    if (StartsWithNoCase(entries_[static_cast<std::size_t>(i)], prefix)) return i;
  }
  return -1;
}

int ChoiceListModel::FindPrefix(int start, std::string_view prefix) const {
  std::lock_guard lock(mutex_);
  return FindPrefixLocked(start, prefix);
}

int ChoiceListModel::SelectPrefix(int start, std::string_view prefix) {
  std::lock_guard lock(mutex_);
  const int found = FindPrefixLocked(start, prefix);
  // A miss keeps the current selection and version.
  if (found >= 0) {
    selected_ = found;
    ++version_;
  }
  return found;
}

std::uint64_t ChoiceListModel::Version() const {
  std::lock_guard lock(mutex_);
  return version_;
}

}  // namespace ui
