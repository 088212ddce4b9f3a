#pragma once
// Finding and inserting records of a RecordTable kept in ascending key order. Keys are unique,
// so inserting at the lower bound gives exactly the order a full re-sort would give.
#include <algorithm>
#include <cstddef>

#include "diag/store.h"

namespace diag::detail {

template <typename Record, std::size_t N, typename Key, typename KeyOf>
std::size_t LowerBound(const RecordTable<Record, N>& table, const Key& key, KeyOf keyOf) {
  const auto records = table.view();
  const auto it = std::lower_bound(records.begin(), records.end(), key,
                                   [&](const Record& r, const Key& k) { return keyOf(r) < k; });
  return static_cast<std::size_t>(it - records.begin());
}

template <typename Record, std::size_t N, typename Key, typename KeyOf>
Record* FindSorted(RecordTable<Record, N>& table, const Key& key, KeyOf keyOf) {
  const std::size_t pos = LowerBound(table, key, keyOf);
  if (pos < table.count && keyOf(table.records[pos]) == key) return &table.records[pos];
  return nullptr;
}

// Opens an empty record at the key's place; nullptr when the table is full.
template <typename Record, std::size_t N, typename Key, typename KeyOf>
Record* InsertSorted(RecordTable<Record, N>& table, const Key& key, KeyOf keyOf) {
  if (table.full()) return nullptr;
  const std::size_t pos = LowerBound(table, key, keyOf);
  auto first = table.records.begin() + static_cast<std::ptrdiff_t>(pos);
  auto last = table.records.begin() + table.count;
  std::move_backward(first, last, last + 1);
  table.records[pos] = Record{};
  ++table.count;
  return &table.records[pos];
}

}  // namespace diag::detail
