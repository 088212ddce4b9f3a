#pragma once
// RLXFlash3.INI in the start directory: the adapter used last and, per adapter, the firmware file
// written last. Read and written key by key through the private-profile reader and writer, so a
// write replaces the file atomically and keeps everything else in it.
#include <string>

namespace firmware {

class FirmwareSettings {
 public:
  explicit FirmwareSettings(std::string file) : file_(std::move(file)) {}
  const std::string& File() const { return file_; }

  // [ApplicationSetup] DefaultRLX. Missing or empty: 3, and "3" is written back unless
  // `writeBackWhenMissing` is false. Outside 0..6, or no number at all: 3, and the file keeps
  // what it has.
  int ReadDefaultAdapter(bool writeBackWhenMissing = true) const;
  bool WriteDefaultAdapter(int row) const;

  // DefaultFirmwareFile of the row's section; empty when there is none.
  std::string ReadDefaultFirmwareFile(int row) const;
  bool WriteDefaultFirmwareFile(int row, const std::string& path) const;

  // [ApplicationSetup] Path, the folder of firmware files; empty when there is none.
  std::string ReadPath() const;

 private:
  std::string file_;
};

}  // namespace firmware
