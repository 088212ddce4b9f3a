/*
 * Adds or removes one implementation name in the APIImplementations list of the RP1210Support
 * section of a master profile file. It edits the raw value text so that every other byte of the
 * file is kept. RegisterImplementation checks the name, then hands RegistrationUpdate to
 * UpdateProfileFile, which calls it with the current document or null. The returned update either
 * replaces the text, removes the file, or, when empty, does nothing. Fields splits the list while
 * keeping offsets into the raw value, so that WithName and WithoutName can splice it.
 */
#include "rp1210/registration.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/profile_document.h"
#include "rp1210/text_ops.h"

namespace rp1210 {
namespace {

constexpr std::string_view kSection = "RP1210Support";
constexpr std::string_view kKey = "APIImplementations";

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

bool IsQuote(char c) {
  return c == '"' || c == '\'';
}

// Compares byte by byte after toupper, so "abc.DLL" matches "ABC.dll".
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

// One comma-separated field of the list as the file holds it, and its name without the blanks
// and quotes around it.
struct Field {
  std::size_t begin = 0;  // after the comma before it (0 for the first)
  std::size_t end = 0;    // at the comma after it, or the end of the value
  std::size_t nameBegin = 0;
  std::size_t nameEnd = 0;
};

// For the raw value ` "A", b` the fields are [0,4) with name [2,3) "A" and [5,7) with name [6,7)
// "b". An empty value gives one empty field, and ",," gives empty fields too.
std::vector<Field> Fields(std::string_view raw) {
  std::vector<Field> fields;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t comma = raw.find(',', begin);
    Field field{begin, comma == std::string_view::npos ? raw.size() : comma, begin, 0};
    field.nameEnd = field.end;
    while (field.nameBegin < field.nameEnd &&
           (IsBlank(raw[field.nameBegin]) || IsQuote(raw[field.nameBegin])))
      ++field.nameBegin;
    while (field.nameEnd > field.nameBegin &&
           (IsBlank(raw[field.nameEnd - 1]) || IsQuote(raw[field.nameEnd - 1])))
      --field.nameEnd;
    fields.push_back(field);
    if (comma == std::string_view::npos) return fields;
    begin = comma + 1;
  }
}

bool Listed(std::string_view raw, std::string_view name) {
  const std::vector<Field> fields = Fields(raw);
  return std::any_of(fields.begin(), fields.end(), [&](const Field& f) {
    return SameName(raw.substr(f.nameBegin, f.nameEnd - f.nameBegin), name);
  });
}

// The value with `name` after the last entry: inside the closing quote of a quoted list, before
// trailing blanks.
std::string WithName(std::string_view raw, std::string_view name) {
  std::size_t first = 0;
  while (first < raw.size() && IsBlank(raw[first])) ++first;
  std::size_t at = raw.size();
  while (at > first && IsBlank(raw[at - 1])) --at;
  std::size_t contentBegin = first;
  // The length check keeps a lone quote from being taken as both the opening and the closing one.
  if (at - first >= 2 && IsQuote(raw[first]) && raw[at - 1] == raw[first]) {
    ++contentBegin;
    --at;
  }
  const std::string_view content = raw.substr(contentBegin, at - contentBegin);
  // Adds no comma when the existing list holds only blanks. For example, `"A,B"  ` plus C gives
  // `"A,B,C"  `, and an empty value plus C gives C.
  const bool empty = std::all_of(content.begin(), content.end(), IsBlank);
  std::string out(raw.substr(0, at));
  if (!empty) out += ',';
  out.append(name).append(raw.substr(at));
  return out;
}

// The value without every entry of `name`: each with the comma before it, or the first one with
// the comma after it, so that WithName is undone byte for byte.
std::string WithoutName(std::string_view raw, std::string_view name) {
  std::string out(raw);
  const std::vector<Field> fields = Fields(raw);
  // Walks backwards so that erasing a later field leaves the offsets of the earlier ones valid.
  for (std::size_t i = fields.size(); i-- > 0;) {
    const Field& f = fields[i];
    if (!SameName(raw.substr(f.nameBegin, f.nameEnd - f.nameBegin), name)) continue;
    if (f.begin > 0) {
      // Erases from the comma before the field to the end of its name, so `"A,C"` without C
      // becomes `"A"`; the quote after the name stays.
      out.erase(f.begin - 1, f.nameEnd - (f.begin - 1));
    } else {
      // For the first field, the comma after it goes too, so `C,A` becomes A; a lone field loses
      // only its name and keeps any surrounding quotes or blanks.
      const std::size_t end = f.end < raw.size() ? f.end + 1 : f.nameEnd;
      out.erase(f.nameBegin, end - f.nameBegin);
    }
  }
  return out;
}

// True only for text that is exactly the section header and an empty key, with CRLF or LF line
// ends; removing the last name then removes the file.
bool IsMadeFile(std::string_view text) {
  for (std::string_view eol : {std::string_view("\r\n"), std::string_view("\n")}) {
    const std::string made =
        "[" + std::string(kSection) + "]" + std::string(eol) + std::string(kKey) + "=" + std::string(eol);
    if (text == made) return true;
  }
  return false;
}

// "/etc/m.ini" gives "/etc", "/m.ini" gives "/", and "m.ini" gives ".".
std::string DirectoryOf(const std::string& path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (platform::IsPathSeparator(path[i - 1])) return i == 1 ? path.substr(0, 1) : path.substr(0, i - 1);
  }
  return ".";
}

// Rejects empty names, path separators, "." and "..", control bytes, spaces, DEL, and characters
// that mean something in the list or profile syntax.
bool IsImplementationName(std::string_view name) {
  return !name.empty() && IsPlainFileName(name) && name != "." && name != ".." &&
         std::none_of(name.begin(), name.end(), [](char c) {
           const auto u = static_cast<unsigned char>(c);
           return u <= ' ' || u == 0x7f || c == ',' || c == '=' || c == ';' || IsQuote(c) || c == '[' ||
                  c == ']';
         });
}

}  // namespace

platform::ProfileUpdate RegistrationUpdate(const platform::ProfileDocument* master, std::string_view name,
                                           RegistrationChange change) {
  using Action = platform::ProfileUpdate::Action;
  // Without a master an empty document is used, so Add builds a whole file's text.
  const platform::ProfileDocument none;
  const platform::ProfileDocument& document = master != nullptr ? *master : none;
  const std::string& text = document.Text();
  const platform::ProfileDocument::Place place = document.Locate(kSection, kKey);
  std::size_t valueBegin = 0;
  std::size_t valueEnd = 0;
  if (place.keyFound) {
    const std::string_view line = std::string_view(text).substr(place.keyBegin, place.keyLength);
    // The value starts after the first '=' of the key's line and runs to the end of the key's
    // span.
    valueBegin = place.keyBegin + line.find('=') + 1;
    valueEnd = place.keyBegin + place.keyLength;
  }
  const std::string_view raw = std::string_view(text).substr(valueBegin, valueEnd - valueBegin);

  if (change == RegistrationChange::Add) {
    // A name already listed returns an empty update, so nothing is written.
    if (place.keyFound && Listed(raw, name)) return {};
    // With no key yet, the text gets the key with the name as its only value.
    if (!place.keyFound)
      return {Action::Replace,
              platform::ProfileTextWithValue(document, kSection, kKey, name, platform::kNewProfileLineEnd)};
    return {Action::Replace, text.substr(0, valueBegin) + WithName(raw, name) + text.substr(valueEnd)};
  }
  // Removing from a missing file, from a missing key, or a name that is not listed changes
  // nothing.
  if (master == nullptr || !place.keyFound || !Listed(raw, name)) return {};
  std::string after = text.substr(0, valueBegin) + WithoutName(raw, name) + text.substr(valueEnd);
  // When only the bare section and empty key remain, the whole file is removed.
  if (IsMadeFile(after)) return {Action::Remove, {}};
  return {Action::Replace, std::move(after)};
}

bool RegisterImplementation(const std::string& masterPath, std::string_view name, RegistrationChange change,
                            std::string& error) {
  if (!IsImplementationName(name)) {
    error = "\"" + std::string(name) +
            "\" is no implementation name (a file name without blanks, commas, quotes or path separators)";
    return false;
  }
  // An installer leaves nothing of its own behind: not even the writers' lock file, when this
  // write made it.
  const std::string lockFile = platform::ProfileLockFile(DirectoryOf(masterPath));
  // An empty lock file name counts as already there, so nothing is removed afterwards.
  const bool lockWasThere = lockFile.empty() || platform::FileExists(lockFile);
  int code = 0;
  const bool done = platform::UpdateProfileFile(
      masterPath,
      [&](const platform::ProfileDocument* master) { return RegistrationUpdate(master, name, change); },
      &code);
  // The lock is removed only when it did not exist before this write, whether or not the write
  // succeeded.
  if (!lockWasThere) platform::RemoveIdleProfileLock(DirectoryOf(masterPath));
  if (!done) {
    error = std::string(change == RegistrationChange::Add ? "could not add " : "could not remove ") +
            std::string(name) + (change == RegistrationChange::Add ? " to " : " from ") + std::string(kKey) +
            " of " + masterPath + ": " + platform::SystemErrorText(code);
  }
  return done;
}

}  // namespace rp1210
