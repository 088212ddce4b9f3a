/*
 * Test doubles for the engine. RecordingSinks stores every display line and grid cell the engine
 * writes, behind one mutex, so worker threads can write while a test reads. ConsoleCapture offers
 * a temporary file as a console stream and reads its text back. The builder functions lay out
 * J1939 and J1708 messages as an RP1210 read returns them, starting with the four-byte big-endian
 * time stamp.
 */
#pragma once
// Sinks that keep what the engine reports, console capture, and message builders for the
// engine's tests.
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "diag/sinks.h"

namespace diag::testing {

class RecordingSinks : public DisplaySink, public GridSink {
 public:
  void AppendLine(Display display, std::string_view text) override {
    std::lock_guard lock(mutex_);
    // Lines are kept per display in the order they arrive.
    lines_[display].emplace_back(text);
  }
  void SetCell(Grid grid, int row, int column, std::string_view text) override {
    std::lock_guard lock(mutex_);
    // A later write to the same grid, row and column replaces the earlier text.
    cells_[{grid, row, column}] = std::string(text);
  }
  void ResetGrid(Grid grid) override {
    std::lock_guard lock(mutex_);
    ++resets_[grid];
    // erase returns the next iterator, so the loop advances either through it or through
    // std::next, never from an erased entry.
    for (auto it = cells_.begin(); it != cells_.end();) {
      it = std::get<0>(it->first) == grid ? cells_.erase(it) : std::next(it);
    }
  }

  std::vector<std::string> Lines(Display display = Display::Status) const {
    std::lock_guard lock(mutex_);
    auto it = lines_.find(display);
    // Returns a copy, so the caller may keep it after the lock is released.
    return it == lines_.end() ? std::vector<std::string>{} : it->second;
  }
  std::string Cell(Grid grid, int row, int column) const {
    std::lock_guard lock(mutex_);
    auto it = cells_.find({grid, row, column});
    return it == cells_.end() ? std::string() : it->second;
  }
  // Cells of one row, columns 0..n-1.
  std::vector<std::string> Row(Grid grid, int row, int columns) const {
    std::vector<std::string> out;
    // Cells never written come back as empty strings, so the result always has exactly columns
    // entries.
    for (int c = 0; c < columns; ++c) out.push_back(Cell(grid, row, c));
    return out;
  }
  std::size_t CellCount(Grid grid) const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& [key, text] : cells_) n += std::get<0>(key) == grid ? 1 : 0;
    return n;
  }
  int Resets(Grid grid) const {
    std::lock_guard lock(mutex_);
    auto it = resets_.find(grid);
    return it == resets_.end() ? 0 : it->second;
  }
  void ClearLines() {
    std::lock_guard lock(mutex_);
    lines_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::map<Display, std::vector<std::string>> lines_;
  std::map<std::tuple<Grid, int, int>, std::string> cells_;
  std::map<Grid, int> resets_;
};

// A console stream whose text can be read back.
class ConsoleCapture {
 public:
  ConsoleCapture() : file_(std::tmpfile()) {}
  ~ConsoleCapture() {
    if (file_ != nullptr) std::fclose(file_);
  }
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  std::FILE* stream() const { return file_; }
  std::string Text() const {
    // Flushes first so that ftell counts buffered writes.
    std::fflush(file_);
    const long end = std::ftell(file_);
    std::string text(static_cast<std::size_t>(end), '\0');
    std::rewind(file_);
    const std::size_t n = std::fread(text.data(), 1, text.size(), file_);
    text.resize(n);
    // Seeks back to the end, so writes after a read append instead of overwriting.
    std::fseek(file_, 0, SEEK_END);
    return text;
  }

 private:
  std::FILE* file_;
};

using Bytes = std::vector<std::uint8_t>;

// A J1939 message in the RP1210 read layout (echo off).
inline Bytes J1939Message(std::uint32_t pgn, std::uint8_t source, const Bytes& data,
                          std::uint8_t destination = 255, std::uint32_t timestamp = 0x01020304) {
  // Layout: four stamp bytes, high byte first; the PGN in three bytes, low byte first (65265 gives
  // F1 FE 00); the constant 6; source and destination; then the data with no length byte.
  Bytes m = {static_cast<std::uint8_t>(timestamp >> 24),
             static_cast<std::uint8_t>(timestamp >> 16),
             static_cast<std::uint8_t>(timestamp >> 8),
             static_cast<std::uint8_t>(timestamp),
             static_cast<std::uint8_t>(pgn),
             static_cast<std::uint8_t>(pgn >> 8),
             static_cast<std::uint8_t>(pgn >> 16),
             6,
             source,
             destination};
  m.insert(m.end(), data.begin(), data.end());
  return m;
}

// A J1708 message in the RP1210 read layout (echo off, no checksum): time stamp, MID, parameters.
inline Bytes J1708Message(std::uint8_t mid, const Bytes& parameters, std::uint32_t timestamp = 0x01020304) {
  Bytes m = {static_cast<std::uint8_t>(timestamp >> 24), static_cast<std::uint8_t>(timestamp >> 16),
             static_cast<std::uint8_t>(timestamp >> 8), static_cast<std::uint8_t>(timestamp), mid};
  m.insert(m.end(), parameters.begin(), parameters.end());
  return m;
}

inline Bytes Text(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  // Parts are joined in the order given; an empty list gives an empty vector.
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

}  // namespace diag::testing
