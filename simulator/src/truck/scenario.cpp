/*
 * Reads a line-based scenario text into a Scenario made of one [vehicle] section of signal shapes,
 * totals and range settings and any number of [j1939 ADDRESS] and [j1587 MID] sections, each
 * describing one ECU. ParseScenario resets the scenario, splits the text into lines and feeds each
 * line to Parser::Line. Line drops comments, switches section on a header and routes each key =
 * value pair to the handler of the current section, and ECU keys go to the ECU whose header came
 * last. Every handler reports its first problem through the shared error string and parsing stops
 * there; ParseScenario then prefixes the line number. LoadScenario reads a regular file within the
 * size limit and parses it.
 */
#include "truck/scenario.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <sstream>

#include "device_params.h"
#include "platform/platform.h"
#include "platform/regular_file.h"
#include "truck/j1587_values.h"
#include "truck/j1939_values.h"

namespace vadapter {

namespace {

// None holds until the first header, and any key seen then is rejected.
enum class Section { None, Vehicle, J1939, J1587 };

// Bytes of the codes in the ECU's PID 194: identifier and code character, and the count if given.
std::size_t Pid194Bytes(const J1587Ecu& ecu) {
  // Two active codes with counts and one inactive code without give 3 + 3 + 2 = 8 bytes.
  std::size_t bytes = 0;
  for (const auto* list : {&ecu.active, &ecu.inactive}) {
    for (const J1587Fault& f : *list) bytes += f.count ? 3 : 2;
  }
  return bytes;
}

// Writes straight into the caller's scenario and error. seenKeys is cleared at each header, so the
// same key may appear again in another section.
struct Parser {
  Scenario& scenario;
  std::string& error;
  Section section = Section::None;
  std::vector<std::string> seenKeys;  // scalar keys of the current section

  // Returns false so handlers can end with return Fail(...).
  bool Fail(const std::string& why) {
    error = why;
    return false;
  }

  // ParseDecimal is called with a lower bound of 0, so one leading minus is stripped here and
  // applied afterwards; the signed result is then checked against min and max, so "-12.5" passes
  // only when min allows it.
  static bool Number(std::string_view text, double min, double max, double& value) {
    text = Trim(text);
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    double v = 0;
    if (!ParseDecimal(text, 0, 1e12, v)) return false;
    if (negative) v = -v;
    if (v < min || v > max) return false;
    value = v;
    return true;
  }

  // A 0x or 0X prefix with 1 to 16 hex digits, all of which must be consumed, as in "0x1F" giving
  // 31; anything else, including a bare "0x", goes to ParseUnsigned as decimal.
  static bool Integer(std::string_view text, unsigned long long max, unsigned long long& value) {
    text = Trim(text);
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
      text.remove_prefix(2);
      if (text.empty() || text.size() > 16) return false;
      unsigned long long v = 0;
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, 16);
      if (ec != std::errc() || end != text.data() + text.size() || v > max) return false;
      value = v;
      return true;
    }
    return ParseUnsigned(text, max, value);
  }

  // Accepts at most kMaxText characters, each from 32 to 126; out is left untouched on failure.
  bool Text(std::string_view key, const std::string& value, std::string& out) {
    if (value.size() > kMaxText) return Fail(std::string(key) + " is longer than 200 characters");
    for (char c : value) {
      if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) {
        return Fail(std::string(key) + " holds a character that is not printable ASCII");
      }
    }
    out = value;
    return true;
  }

  // Scalar keys may appear once per section; fault lines skip this check so they can repeat.
  bool Once(const std::string& key) {
    if (std::find(seenKeys.begin(), seenKeys.end(), key) != seenKeys.end())
      return Fail(key + " is set twice");
    seenKeys.push_back(key);
    return true;
  }

  // Line calls this only for a non-empty line starting with '[', so back() is valid. The section
  // word is matched without regard to case, and the argument is the trimmed rest after the first
  // blank.
  bool SectionHeader(std::string_view line) {
    if (line.back() != ']') return Fail("section header lacks its closing ]");
    std::string_view inner = Trim(line.substr(1, line.size() - 2));
    const std::size_t space = inner.find_first_of(" \t");
    const std::string word = Lower(inner.substr(0, space));
    const std::string_view arg =
        space == std::string_view::npos ? std::string_view{} : Trim(inner.substr(space));
    // Cleared before the new section takes over, so each section keeps its own set of seen keys.
    seenKeys.clear();
    if (word == "vehicle" && arg.empty()) {
      section = Section::Vehicle;
      return true;
    }
    unsigned long long n = 0;
    if (word == "j1939") {
      if (!Integer(arg, 253, n)) return Fail("[j1939 ADDRESS] needs a source address from 0 to 253");
      if (scenario.j1939.size() >= kMaxEcus) return Fail("more than 32 J1939 ECUs");
      for (const auto& e : scenario.j1939) {
        if (e.address == n) return Fail("J1939 source address " + std::to_string(n) + " is used twice");
      }
      J1939Ecu ecu;
      ecu.address = static_cast<std::uint8_t>(n);
      // A plausible NAME: identity from the address, on-highway industry group.
      ecu.name = (0x1000ULL + n) | (0x3FFULL << 21) | (static_cast<std::uint64_t>(n) << 40) | (1ULL << 60);
      scenario.j1939.push_back(std::move(ecu));
      section = Section::J1939;
      return true;
    }
    if (word == "j1587") {
      if (!Integer(arg, 255, n)) return Fail("[j1587 MID] needs a MID from 0 to 255");
      if (scenario.j1587.size() >= kMaxEcus) return Fail("more than 32 J1587 ECUs");
      for (const auto& e : scenario.j1587) {
        if (e.mid == n) return Fail("J1587 MID " + std::to_string(n) + " is used twice");
      }
      J1587Ecu ecu;
      // Like the J1939 case, but the MID may be 0 to 255 and no name is generated.
      ecu.mid = static_cast<std::uint8_t>(n);
      scenario.j1587.push_back(std::move(ecu));
      section = Section::J1587;
      return true;
    }
    return Fail("unknown section [" + std::string(inner) +
                "]; expected [vehicle], [j1939 ADDRESS] or [j1587 MID]");
  }

  // Once runs first, so each signal, total or other vehicle key may be set only once in the
  // section.
  bool Vehicle(const std::string& key, const std::string& value) {
    if (!Once(key)) return false;
    VehicleSettings& v = scenario.vehicle;
    if (auto s = FindSignal(key)) {
      std::istringstream words(value);
      std::vector<std::string> parts{std::istream_iterator<std::string>(words), {}};
      // Starts from the current shape, so a value without a period keeps the previous period while
      // the swing falls back to 0: "80 5 30" sets all three, "80" sets base 80 and swing 0.
      SignalShape shape = v.signals[static_cast<std::size_t>(*s)];
      if (parts.empty() || parts.size() > 3) return Fail(key + " takes BASE [SWING [PERIOD]]");
      if (!Number(parts[0], -1e6, 1e6, shape.base))
        return Fail(key + " base \"" + parts[0] + "\" is not a number");
      shape.swing = 0;
      if (parts.size() > 1 && !Number(parts[1], 0, 1e6, shape.swing)) {
        return Fail(key + " swing \"" + parts[1] + "\" is not a number of 0 or more");
      }
      if (parts.size() > 2 && (!Number(parts[2], 0.01, 1e7, shape.periodS))) {
        return Fail(key + " period \"" + parts[2] + "\" is not a number of seconds above 0");
      }
      // Stored only after every part has parsed.
      v.signals[static_cast<std::size_t>(*s)] = shape;
      return true;
    }
    if (auto t = FindTotal(key)) {
      // Number writes into the total only when the value is valid.
      if (!Number(value, 0, 1e9, v.totals[static_cast<std::size_t>(*t)])) {
        return Fail(key + " \"" + value + "\" is not a number from 0 to 1000000000");
      }
      return true;
    }
    if (key == "idle_share") {
      if (!Number(value, 0, 1, v.idleShare))
        return Fail("idle_share \"" + value + "\" is not a number from 0 to 1");
      return true;
    }
    if (key == "requested_range" || key == "current_range") {
      // One or two characters, which must then also pass the printable-ASCII check.
      if (value.empty() || value.size() > 2) return Fail(key + " takes one or two characters");
      std::string text;
      if (!Text(key, value, text)) return false;
      (key == "requested_range" ? v.requestedRange : v.currentRange) = text;
      return true;
    }
    return Fail("unknown key \"" + key + "\" in [vehicle]");
  }

  // Shared by PGN and PID lists. Each blank-separated entry is ID or, for broadcast lists,
  // ID@PERIOD; the ID is decimal or hex, at most maxId and accepted by known. A missing period
  // takes defaultPeriod, and an explicit one must be 10 to 3600000 ms, so "61444@20 65262" gives
  // {61444, 20} and {65262, 1000}. withRate picks which output pointer is used, and the other may
  // be null.
  template <typename Id>
  bool IdList(const std::string& key, const std::string& value, bool withRate, unsigned long long maxId,
              bool (*known)(Id), std::uint32_t (*defaultPeriod)(Id), std::vector<Broadcast>* broadcasts,
              std::vector<Id>* answers) {
    std::istringstream words(value);
    std::string word;
    std::size_t n = 0;
    while (words >> word) {
      if (++n > 64) return Fail(key + " lists more than 64 entries");
      const std::size_t at = word.find('@');
      if (at != std::string::npos && !withRate) return Fail(key + " takes no rates");
      unsigned long long id = 0;
      if (!Integer(std::string_view(word).substr(0, at), maxId, id) || !known(static_cast<Id>(id))) {
        return Fail(key + " entry \"" + word + "\" is not a value the truck can send");
      }
      if (withRate) {
        unsigned long long period = defaultPeriod(static_cast<Id>(id));
        if (at != std::string::npos &&
            (!ParseUnsigned(std::string_view(word).substr(at + 1), 3'600'000, period) || period < 10)) {
          return Fail(key + " entry \"" + word + "\" needs a period from 10 to 3600000 ms after @");
        }
        broadcasts->push_back(Broadcast{static_cast<std::uint32_t>(id), static_cast<std::uint32_t>(period)});
      } else {
        answers->push_back(static_cast<Id>(id));
      }
    }
    // An empty or all-blank value is an error, as is a list of more than 64 entries.
    if (n == 0) return Fail(key + " lists nothing");
    return true;
  }

  // Splits "k=v k=v word" into pairs (a bare word has an empty value).
  bool Words(const std::string& key, const std::string& value,
             std::vector<std::pair<std::string, std::string>>& out) {
    std::istringstream words(value);
    std::string word;
    while (words >> word) {
      // At most 16 settings. Keys are lowercased, values kept as written, and a key given twice is
      // applied twice, the later value winning.
      if (out.size() >= 16) return Fail(key + " has too many settings");
      const std::size_t eq = word.find('=');
      out.emplace_back(Lower(word.substr(0, eq)), eq == std::string::npos ? "" : word.substr(eq + 1));
    }
    return true;
  }

  // Comma-separated names of mil, stop, amber and protect, in any case. Every named lamp is
  // switched on. For flash lists each name may end in :slow or :fast (slow, 0, by default; fast,
  // 1), so "amber:fast,stop" turns both lamps on with flash codes 1 and 0.
  bool LampList(const std::string& key, const std::string& list, Lamps& lamps, bool flash) {
    std::string_view rest = list;
    while (!rest.empty()) {
      const std::size_t comma = rest.find(',');
      std::string item = Lower(rest.substr(0, comma));
      rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
      std::uint8_t flashCode = 0;  // slow
      if (flash) {
        const std::size_t colon = item.find(':');
        if (colon != std::string::npos) {
          const std::string speed = item.substr(colon + 1);
          if (speed == "fast") {
            flashCode = 1;
          } else if (speed != "slow") {
            return Fail(key + " flash speed \"" + speed + "\" is neither slow nor fast");
          }
          item.resize(colon);
        }
      }
      std::uint8_t* status = nullptr;
      std::uint8_t* flashField = nullptr;
      if (item == "mil") {
        status = &lamps.mil;
        flashField = &lamps.flashMil;
      } else if (item == "stop") {
        status = &lamps.stop;
        flashField = &lamps.flashStop;
      } else if (item == "amber") {
        status = &lamps.amber;
        flashField = &lamps.flashAmber;
      } else if (item == "protect") {
        status = &lamps.protect;
        flashField = &lamps.flashProtect;
      } else {
        return Fail(key + " lamp \"" + item + "\" is not one of mil, stop, amber, protect");
      }
      if (flash) {
        *flashField = flashCode;
        *status = 1;
      } else {
        *status = 1;
      }
    }
    return true;
  }

  // One fault per line, such as "spn=110 fmi=0 lamps=amber". The ECU's fault cap is checked before
  // parsing, spn (1 to 524287) and fmi (0 to 31) are required, and until is accepted only on
  // active lines.
  bool J1939FaultLine(const std::string& key, const std::string& value, std::vector<J1939Fault>& list) {
    if (list.size() >= kMaxJ1939Faults) return Fail("more than 100 " + key + " faults on one ECU");
    std::vector<std::pair<std::string, std::string>> words;
    if (!Words(key, value, words)) return false;
    J1939Fault f;
    bool haveSpn = false, haveFmi = false;
    for (const auto& [k, v] : words) {
      unsigned long long n = 0;
      if (k == "spn") {
        if (!Integer(v, 524287, n) || n == 0) return Fail(key + " spn \"" + v + "\" is not from 1 to 524287");
        f.spn = static_cast<std::uint32_t>(n);
        haveSpn = true;
      } else if (k == "fmi") {
        if (!Integer(v, 31, n)) return Fail(key + " fmi \"" + v + "\" is not from 0 to 31");
        f.fmi = static_cast<std::uint8_t>(n);
        haveFmi = true;
      } else if (k == "count") {
        if (!Integer(v, 126, n)) return Fail(key + " count \"" + v + "\" is not from 0 to 126");
        f.count = static_cast<std::uint8_t>(n);
      } else if (k == "cm") {
        if (v != "0" && v != "1") return Fail(key + " cm must be 0 or 1");
        f.conversionMethod = v == "1";
      } else if (k == "lamps" || k == "flash") {
        if (!LampList(key, v, f.lamps, k == "flash")) return false;
      } else if (k == "until" && key == "active") {
        if (!Integer(v, 1'000'000, n) || n == 0)
          return Fail(key + " until \"" + v + "\" is not from 1 to 1000000 seconds");
        f.untilS = static_cast<double>(n);
      } else {
        return Fail(key + " setting \"" + k + "\" is unknown (spn, fmi, count, cm, lamps, flash" +
                    (key == "active" ? ", until)" : ")"));
      }
    }
    if (!haveSpn || !haveFmi) return Fail(key + " needs spn= and fmi=");
    list.push_back(f);
    return true;
  }

  // Exactly one of pid= or sid= names the code, and f.sid records which; fmi is required and
  // limited to 0 to 15, and code chooses between standard and expansion.
  bool J1587FaultLine(const std::string& key, const std::string& value, std::vector<J1587Fault>& list) {
    if (list.size() >= kMaxJ1587Faults) return Fail("more than 60 " + key + " codes on one ECU");
    std::vector<std::pair<std::string, std::string>> words;
    if (!Words(key, value, words)) return false;
    J1587Fault f;
    bool haveId = false, haveFmi = false;
    for (const auto& [k, v] : words) {
      unsigned long long n = 0;
      if (k == "pid" || k == "sid") {
        if (haveId) return Fail(key + " takes one pid= or sid=");
        if (!Integer(v, 255, n)) return Fail(key + " " + k + " \"" + v + "\" is not from 0 to 255");
        f.sid = k == "sid";
        f.id = static_cast<std::uint8_t>(n);
        haveId = true;
      } else if (k == "fmi") {
        if (!Integer(v, 15, n)) return Fail(key + " fmi \"" + v + "\" is not from 0 to 15");
        f.fmi = static_cast<std::uint8_t>(n);
        haveFmi = true;
      } else if (k == "count") {
        if (!Integer(v, 255, n)) return Fail(key + " count \"" + v + "\" is not from 0 to 255");
        f.count = static_cast<std::uint8_t>(n);
      } else if (k == "code") {
        if (v != "standard" && v != "expansion") return Fail(key + " code must be standard or expansion");
        f.standard = v == "standard";
      } else {
        return Fail(key + " setting \"" + k + "\" is unknown (pid, sid, fmi, count, code)");
      }
    }
    if (!haveId || !haveFmi) return Fail(key + " needs pid= or sid=, and fmi=");
    list.push_back(f);
    return true;
  }

  bool J1939Key(const std::string& key, const std::string& value) {
    // Safe because the J1939 section is entered only right after an ECU is appended.
    J1939Ecu& ecu = scenario.j1939.back();
    // Checked before Once so that each active or previous line adds another fault.
    if (key == "active") return J1939FaultLine(key, value, ecu.active);
    if (key == "previous") return J1939FaultLine(key, value, ecu.previous);
    if (!Once(key)) return false;
    if (key == "vin") return Text(key, value, ecu.vin);
    if (key == "component") return Text(key, value, ecu.component);
    if (key == "ecu") return Text(key, value, ecu.ecuId);
    if (key == "software") return Text(key, value, ecu.software);
    if (key == "name") {
      unsigned long long n = 0;
      if (!Integer(value, ~0ULL, n)) return Fail("name \"" + value + "\" is not a 64-bit number");
      ecu.name = n;
      return true;
    }
    // The unary plus turns these captureless lambdas into the plain function pointers IdList
    // takes.
    auto known = +[](std::uint32_t pgn) {
      const auto pgns = J1939ValuePgns();
      return std::find(pgns.begin(), pgns.end(), pgn) != pgns.end();
    };
    auto period = +[](std::uint32_t pgn) { return DefaultJ1939PeriodMs(pgn); };
    if (key == "broadcast")
      return IdList<std::uint32_t>(key, value, true, 0x3FFFF, known, period, &ecu.broadcasts, nullptr);
    if (key == "answers")
      return IdList<std::uint32_t>(key, value, false, 0x3FFFF, known, period, nullptr, &ecu.answers);
    // Checked against the same value PGN list as answers.
    if (key == "not_available")
      return IdList<std::uint32_t>(key, value, false, 0x3FFFF, known, period, nullptr, &ecu.notAvailable);
    return Fail("unknown key \"" + key + "\" in [j1939]");
  }

  bool J1587Key(const std::string& key, const std::string& value) {
    J1587Ecu& ecu = scenario.j1587.back();
    if (key == "active" || key == "inactive") {
      // The new code is added first, then the ECU's whole PID 194 size is checked against its one
      // count byte.
      if (!J1587FaultLine(key, value, key == "active" ? ecu.active : ecu.inactive)) return false;
      // PID 194 carries every code of the ECU behind one count byte.
      if (Pid194Bytes(ecu) > 255)
        return Fail("the codes of one J1587 ECU take more than the 255 bytes of PID 194");
      return true;
    }
    if (!Once(key)) return false;
    if (key == "unit") return Text(key, value, ecu.unit);
    if (key == "software") return Text(key, value, ecu.software);
    if (key == "vin") return Text(key, value, ecu.vin);
    if (key == "component") return Text(key, value, ecu.component);
    auto known = +[](std::uint8_t pid) {
      const auto pids = J1587ValuePids();
      return std::find(pids.begin(), pids.end(), pid) != pids.end();
    };
    auto period = +[](std::uint8_t pid) { return DefaultJ1587PeriodMs(pid); };
    if (key == "broadcast")
      return IdList<std::uint8_t>(key, value, true, 255, known, period, &ecu.broadcasts, nullptr);
    if (key == "answers")
      return IdList<std::uint8_t>(key, value, false, 255, known, period, nullptr, &ecu.answers);
    return Fail("unknown key \"" + key + "\" in [j1587]");
  }

  bool Line(std::string_view line) {
    line = Trim(line);
    // Blank lines and lines starting with # or ; are skipped.
    if (line.empty() || line.front() == '#' || line.front() == ';') return true;
    if (line.front() == '[') return SectionHeader(line);
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return Fail("expected key = value or a [section]");
    const std::string key = Lower(Trim(line.substr(0, eq)));
    std::string_view raw = Trim(line.substr(eq + 1));
    // The value is trimmed before its quotes are removed, so quoting keeps inner edge spaces: " AB
    // " stays " AB "; a lone quote is an error.
    if (!raw.empty() && raw.front() == '"') {
      if (raw.size() < 2 || raw.back() != '"')
        return Fail("quoted value of " + key + " lacks its closing quote");
      raw = raw.substr(1, raw.size() - 2);
    }
    const std::string value(raw);
    if (key.empty()) return Fail("a line starts with =");
    switch (section) {
      case Section::None:
        return Fail("\"" + key + "\" comes before any [section]");
      case Section::Vehicle:
        return Vehicle(key, value);
      case Section::J1939:
        return J1939Key(key, value);
      case Section::J1587:
        return J1587Key(key, value);
    }
    // Reached only if section holds a value outside the enum.
    return false;
  }
};

}  // namespace

// Clears the scenario first, so after a failure it holds only what was parsed before the bad line.
bool ParseScenario(std::string_view text, Scenario& scenario, std::string& error) {
  scenario = Scenario{};
  if (text.size() > kMaxScenarioBytes) {
    error = "larger than 1 MiB";
    return false;
  }
  Parser parser{scenario, error, Section::None, {}};
  std::size_t number = 0;
  while (!text.empty()) {
    ++number;
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // The last line may lack a newline; a trailing newline adds no extra empty line.
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    // Strips a CR so CRLF text parses like LF text.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string why;
    if (line.size() > kMaxScenarioLine) {
      why = "line longer than 1024 characters";
    } else if (line.find('\0') != std::string_view::npos) {
      why = "line holds a NUL byte";
    } else if (!parser.Line(line)) {
      why = error;
    }
    if (!why.empty()) {
      // Line numbers start at 1 and count blank and comment lines.
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
  }
  // Settings alone are not enough: at least one ECU section is required.
  if (scenario.j1939.empty() && scenario.j1587.empty()) {
    error = "no [j1939 ADDRESS] or [j1587 MID] section: the truck has no ECU";
    return false;
  }
  return true;
}

// shownName is used in messages in place of the path.
bool LoadScenario(const std::string& path, const std::string& shownName, Scenario& scenario,
                  std::string& error) {
  // Only a regular file: a FIFO would hang the connect and /dev/zero never end.
  std::string text;
  platform::FileProblem problem;
  if (!platform::ReadRegularFile(path, text, kMaxScenarioBytes, &problem)) {
    error = "scenario " + shownName + " " +
            (problem.kind == platform::FileProblemKind::TooLarge ? "is larger than 1 MiB" : problem.Text());
    return false;
  }
  if (!ParseScenario(text, scenario, error)) {
    error = "scenario " + shownName + " " + error;
    return false;
  }
  return true;
}

}  // namespace vadapter
