#pragma once
// In-place text operations on configuration values and combo-box entries.
//
// Each operation comes in two forms over one implementation:
//   - std::string&: the text is changed in place;
//   - (buffer, size): a caller's character buffer of `size` bytes. The text is what stands before
//     the first NUL, or the first size-1 bytes when the buffer holds no NUL (the text is then cut
//     there). The result is always NUL-terminated and never longer than the text it replaces, so
//     nothing is written past the buffer; a null buffer or a size of 0 is left alone.
// White space is what isspace() says in the "C" locale (blank, tab, line feed, CR, VT, FF).
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rp1210 {

// Letters a-z become A-Z; every other byte is kept.
void UpperCase(std::string& text);
void UpperCase(char* buffer, std::size_t size);

// Deletes every white-space character.
void RemoveWhiteSpace(std::string& text);
void RemoveWhiteSpace(char* buffer, std::size_t size);

// Removes leading and trailing white space.
void TrimWhiteSpace(std::string& text);
void TrimWhiteSpace(char* buffer, std::size_t size);

// Trims, then cuts at the first blank: "RI121032 - Vendor name" gives "RI121032".
void TrimToFirstWord(std::string& text);
void TrimToFirstWord(char* buffer, std::size_t size);

// Trims, then cuts at the first comma: "1, RLX 6 USB, USB" gives "1".
void TrimToFirstField(std::string& text);
void TrimToFirstField(char* buffer, std::size_t size);

enum class CleanListForm {
  // Runs of commas become one comma, then one final comma is dropped; a leading comma stays.
  // White space is left alone (the own reader removes it before).
  OwnReader,
  // White space is removed, runs of commas become one comma, commas before the first kept
  // character are dropped, and one final comma is dropped.
  Profile,
};
void CleanList(std::string& text, CleanListForm form);
void CleanList(char* buffer, std::size_t size, CleanListForm form);

// Receives a message meant for a message box.
using MessageFunction = std::function<void(const std::string&)>;

// Cleans a Devices or Protocols id list: digits and commas are kept, blanks and tabs are dropped
// silently, every other character is dropped after `showMessage` got
// "Illegal character found in Devices string [c], decimal=[n].  Ignoring" for it (n is the
// character's code as a signed char, as the Windows programs print it); then
// CleanList(Profile). `showMessage` may be empty.
void CleanIdList(std::string& text, const MessageFunction& showMessage);
void CleanIdList(char* buffer, std::size_t size, const MessageFunction& showMessage);

// The decimal value at the start of `text` the way atoi() reads it (leading white space, an
// optional sign, digits; 0 when there are none), saturated to the range of int instead of
// overflowing.
int DecimalValue(std::string_view text);

// Device and protocol ids of the Devices and Protocols lists are 16-bit (RP1210_ClientConnect
// takes the device as a short). Both configuration front ends leave out an id outside 0 to
// kMaxListId, with a message, rather than wrap it (99999999999 became device -1 in one front end
// and 2147483647 in the other).
inline constexpr int kMaxListId = 32767;
// The id of a list token read as DecimalValue reads it, or nothing when it lies outside 0 to
// kMaxListId.
std::optional<int> ListId(std::string_view token);

// A whole decimal number from `min` to `max` that is the whole of `text` (digits with an optional
// leading '-'; no blanks, no '+'); nullopt for anything else, a value out of range included. For
// numeric command-line options, where a typing error must not become some other number.
std::optional<long long> ParseWholeNumber(std::string_view text, long long min, long long max);

// The non-empty comma-separated tokens of `text`, in order ("1,,2," gives "1", "2").
std::vector<std::string_view> ListTokens(std::string_view text);

// The entries of a list as written: split at commas, white space around each taken off, empty
// ones left out ("A B , C,," gives "A B", "C"). Unlike CleanList it keeps white space inside an
// entry, which may be part of a vendor file's name.
std::vector<std::string_view> ListEntries(std::string_view text);

// Whether an implementation name from APIImplementations names a file inside the RP1210
// directory: no '/' or '\\' in it, so that no entry can send the loaders elsewhere.
bool IsPlainFileName(std::string_view name);

// `text` with its file name (the part after the last '/' or '\\') in upper case; the directory
// part keeps its case.
std::string UpperCaseFileName(std::string_view path);

// The short NAME of a vendor INI path: the text after the last '/' or '\\' without its extension
// (up to the last dot), so that the vendor file SIM.X.INI is the implementation SIM.X.
std::string ShortNameOfPath(std::string_view path);

}  // namespace rp1210
