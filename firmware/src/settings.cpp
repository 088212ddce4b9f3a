/*
 * Reads and writes the updater's profile-string settings file. The default adapter row and the
 * chooser's Path live in the setup section; each adapter row's default firmware file lives in that
 * row's section, named by the adapter table. Each write returns whether the platform's write
 * succeeded.
 */
#include "firmware/settings.h"

#include <charconv>
#include <string>

#include "firmware/adapter_table.h"
#include "firmware/texts.h"
#include "platform/platform.h"

namespace firmware {
namespace {

std::string Section(int row) {
  return std::string(Adapter(row).section);
}

}  // namespace

int FirmwareSettings::ReadDefaultAdapter(bool writeBackWhenMissing) const {
  std::string text;
  if (!platform::ReadProfileString(file_, kSetupSection, kDefaultAdapterKey, text) || text.empty()) {
    // Only an absent or empty value is written back; a present but unusable one leaves the file as
    // it is.
    if (writeBackWhenMissing) WriteDefaultAdapter(kDefaultRow);
    return kDefaultRow;
  }
  // The number at the start of the text, as a decimal read takes it ("2 ; USB" is 2).
  int row = -1;
  const char* begin = text.data();
  // The text is not empty here, and a leading '+' is skipped because from_chars does not accept
  // one: "+2" gives 2.
  if (*begin == '+') ++begin;
  const auto [end, error] = std::from_chars(begin, text.data() + text.size(), row);
  // "abc", an empty number, overflow or a row outside the table all give the default row.
  if (error != std::errc() || end == begin || !IsAdapterRow(row)) return kDefaultRow;
  return row;
}

bool FirmwareSettings::WriteDefaultAdapter(int row) const {
  return platform::WriteProfileString(file_, kSetupSection, kDefaultAdapterKey, std::to_string(row));
}

std::string FirmwareSettings::ReadDefaultFirmwareFile(int row) const {
  std::string path;
  platform::ReadProfileString(file_, Section(row), kDefaultFileKey, path);
  return path;
}

bool FirmwareSettings::WriteDefaultFirmwareFile(int row, const std::string& path) const {
  return platform::WriteProfileString(file_, Section(row), kDefaultFileKey, path);
}

std::string FirmwareSettings::ReadPath() const {
  std::string path;
  platform::ReadProfileString(file_, kSetupSection, kPathKey, path);
  return path;
}

}  // namespace firmware
