/*
 * Builds the text lines that report a vendor DLL's version resources. It resolves the library's
 * path, reads its version block and its translation, then queries each key in kVersionKeys under
 * that translation. A failure at any step before the keys yields one warning line alone. A key
 * that is missing yields a warning line in its place, and the other keys are still listed.
 */
#include "linkcheck/dll_version.h"

#include <cstdio>
#include <optional>

#include "platform/platform.h"
#include "platform/version_info.h"
#include "rp1210/text_ops.h"

namespace linkcheck {

std::vector<std::string> DllVersionLines(const std::string& dllFileName, const std::string& rp1210Dir) {
  const std::string cannot = ".\r\n->Cannot display DLL version information.";
  // A name the binder refuses has no file, so no version information either.
  const std::optional<std::string> path = platform::VendorLibraryPath(dllFileName, nullptr, rp1210Dir);
  if (!path || platform::FileVersionInfoSize(*path) == 0)
    return {"Warning:  GetFileVersionInfoSize() failed on DLL [" + dllFileName + "]" + cannot};
  std::vector<char> block;
  if (!platform::GetFileVersionInfo(*path, block))
    return {"Warning:  GetFileVersionInfo() failed on DLL [" + dllFileName + "]" + cannot};
  const auto translation = platform::QueryVersionTranslation(block);
  if (!translation) {
    return {"Warning:  VerQueryValue(\"\\VarFileInfo\\Translation\") failed on [" + dllFileName + "]" +
            cannot};
  }
  std::vector<std::string> lines;
  for (const char* key : kVersionKeys) {
    char subBlock[128];
    // For example, language 0x1 and code page 0x2 give "\StringFileInfo\00010002\" followed by the
    // key.
    std::snprintf(subBlock, sizeof subBlock, "\\StringFileInfo\\%04x%04x\\%s", translation->language,
                  translation->codePage, key);
    std::optional<std::string> value = platform::QueryVersionValue(block, subBlock);
    if (!value) {
      lines.push_back("Warning:  VerQueryValue() Parameter \"" + std::string(key) +
                      "\" not found in DLL file information.");
      continue;
    }
    rp1210::TrimWhiteSpace(*value);
    char keyColumn[24];
    // Pads or cuts the key to exactly 20 characters, so the values line up in one column.
    std::snprintf(keyColumn, sizeof keyColumn, "%-20.20s", key);
    lines.push_back(dllFileName + ": " + keyColumn + " " + *value);
  }
  return lines;
}

}  // namespace linkcheck
