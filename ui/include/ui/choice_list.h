#pragma once
// A drop-down list: entries, the selection, prefix search without regard to case, and optional
// sorted insertion (without regard to case, as sorted drop-down lists order their entries).
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class ChoiceListModel {
 public:
  explicit ChoiceListModel(bool sorted = false) : sorted_(sorted) {}

  // Adds an entry (at its sorted place in a sorted list, else at the end) and returns its index.
  int AddString(std::string_view text);
  void ResetContent();

  int Count() const;
  std::string Text(int index) const;  // empty outside the list
  std::vector<std::string> Entries() const;

  int Selected() const;  // -1: none
  // Selects `index` (-1 or an index outside the list clears the selection).
  void SetSelected(int index);
  std::string SelectedText() const;

  // The first entry after `start` (-1: from the beginning) whose text begins with `prefix`,
  // without regard to case, searching on from the top when the end is reached; -1 when none.
  int FindPrefix(int start, std::string_view prefix) const;
  // FindPrefix, then selects what it found; returns the new selection or -1 (selection unchanged).
  int SelectPrefix(int start, std::string_view prefix);

  std::uint64_t Version() const;

 private:
  int FindPrefixLocked(int start, std::string_view prefix) const;

  const bool sorted_;
  mutable std::mutex mutex_;
  std::vector<std::string> entries_;
  int selected_ = -1;
  std::uint64_t version_ = 0;
};

}  // namespace ui
