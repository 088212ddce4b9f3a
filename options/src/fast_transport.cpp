/*
 * Splits a ProtocolParams value at every comma, keeps empty pieces, and compares each piece, with
 * spaces and tabs trimmed, to the whole token. The on test, the removal and the append all share
 * this one reading of the value.
 */
#include "options/fast_transport.h"

#include <vector>

#include "options/texts.h"

namespace options {
namespace {

// Only spaces and tabs are trimmed.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Every parameter, empty ones included, so that joining them again gives the value back.
std::vector<std::string_view> Parameters(std::string_view params) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // "A,,B" gives A, an empty piece and B; an empty value gives one empty piece, never an empty
  // list.
  for (;;) {
    const std::size_t comma = params.find(',', start);
    parts.push_back(
        params.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) return parts;
    start = comma + 1;
  }
}

bool IsToken(std::string_view parameter) {
  return Trim(parameter) == kToken;
}

}  // namespace

bool FastTransportIsOn(std::string_view params) {
  for (std::string_view parameter : Parameters(params)) {
    if (IsToken(parameter)) return true;
  }
  return false;
}

std::string WithFastTransport(std::string_view params) {
  // A value made only of blanks is replaced by the token alone rather than kept before a comma.
  if (Trim(params).empty()) return kToken;
  // Appends without checking, so a value that is already on gets a second token.
  return std::string(params) + "," + kToken;
}

std::string WithoutFastTransport(std::string_view params) {
  std::string result;
  bool first = true;
  for (std::string_view parameter : Parameters(params)) {
    // The kept pieces are rejoined untrimmed with single commas: "A,FAST_TRANSPORT,B" becomes
    // "A,B", and "FAST_TRANSPORT" becomes empty.
    if (IsToken(parameter)) continue;
    if (!first) result += ',';
    result += parameter;
    first = false;
  }
  return result;
}

}  // namespace options
