/*
 * Simulates the scripted truck's ECUs on the bus. The constructor turns every J1939 broadcast and
 * DM1, and every J1587 parameter group and PID 194, into an Item, and queues each in due_ at a
 * spread first time. ProduceUntil pops due items in time order, has Emit build their messages from
 * the VehicleModel at that time, and requeues them one period later. OnClientMessage splits client
 * traffic by protocol: J1939 requests are answered through J1939Answer and DM3 clears previous
 * faults, while J1708 PID 0 requests go through J1587Answer and PID 195 clears codes through
 * ClearJ1587. Clearing edits the fault lists in scenario_, so later DM1, DM2 and PID 194 data
 * reflect it.
 */
#include "truck/truck_device.h"

#include <algorithm>
#include <map>

#include "truck/j1587_values.h"
#include "truck/j1939_values.h"

namespace vadapter {

namespace {

constexpr std::uint32_t kPgnRequest = 59904;
constexpr std::uint32_t kPgnAck = 59392;
constexpr std::uint32_t kPgnAddressClaimed = 60928;
constexpr std::uint32_t kPgnDm1 = 65226;
constexpr std::uint32_t kPgnDm2 = 65227;
constexpr std::uint32_t kPgnDm3 = 65228;
constexpr std::uint32_t kPgnVin = 65260;
constexpr std::uint32_t kPgnComponent = 65259;
constexpr std::uint32_t kPgnEcuId = 64965;
constexpr std::uint32_t kPgnSoftware = 65242;
constexpr std::uint8_t kGlobal = 0xFF;
constexpr std::size_t kJ1587Payload = 20;  // MID and parameters; the checksum makes 21

// Converts the microsecond bus clock to the seconds that the VehicleModel and the fault timers
// use.
double Seconds(std::uint64_t us) {
  return static_cast<double>(us) / 1e6;
}

std::vector<std::uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

// Identification fields end with '*'; a scenario may leave the last one off.
std::vector<std::uint8_t> Starred(const std::string& text) {
  // E.g. "ABC" becomes "ABC*", "ABC*" stays as it is, and an empty text becomes "*".
  const bool addStar = text.empty() || text.back() != '*';
  std::vector<std::uint8_t> b(text.size() + (addStar ? 1 : 0), '*');
  std::copy(text.begin(), text.end(), b.begin());
  return b;
}

// Returns `first` followed by `rest`; used for the field count ahead of software identification
// and for the MID ahead of a J1587 component text.
std::vector<std::uint8_t> Prefixed(std::uint8_t first, const std::vector<std::uint8_t>& rest) {
  std::vector<std::uint8_t> b(rest.size() + 1, first);
  std::copy(rest.begin(), rest.end(), b.begin() + 1);
  return b;
}

// Builds the eight data bytes of an acknowledgement: the control byte (callers pass 0 for
// positive, 1 for negative), three FF bytes, the requester's address, then the PGN in three bytes,
// low byte first.
std::vector<std::uint8_t> Acknowledgement(std::uint8_t control, std::uint8_t requester, std::uint32_t pgn) {
  return {control,
          0xFF,
          0xFF,
          0xFF,
          requester,
          static_cast<std::uint8_t>(pgn),
          static_cast<std::uint8_t>(pgn >> 8),
          static_cast<std::uint8_t>(pgn >> 16)};
}

std::uint8_t PriorityOf(std::uint32_t pgn) {
  // PGN 61444 is sent at priority 3, every other value PGN at priority 6.
  return pgn == 61444 ? 3 : 6;
}

// Builds a J1587 text parameter: the PID, a length byte, then the text, cut to 255 bytes so that
// its length fits in one byte.
std::vector<std::uint8_t> CountedText(std::uint8_t pid, const std::vector<std::uint8_t>& text) {
  const std::size_t n = std::min<std::size_t>(text.size(), 255);
  std::vector<std::uint8_t> unit(n + 2, pid);
  unit[1] = static_cast<std::uint8_t>(n);
  std::copy_n(text.begin(), n, unit.begin() + 2);
  return unit;
}

std::uint8_t CodeCharacter(const J1587Fault& f, bool inactive) {
  // Bit 7 is set when a count byte follows, bit 6 for an inactive code, bit 5 for a standard code,
  // bit 4 for a SID, and the low four bits hold the FMI. E.g. an active standard PID fault with
  // FMI 3 and a count gives 0x80|0x20|0x03 = 0xA3.
  return static_cast<std::uint8_t>((f.count ? 0x80 : 0) | (inactive ? 0x40 : 0) | (f.standard ? 0x20 : 0) |
                                   (f.sid ? 0x10 : 0) | (f.fmi & 0x0F));
}

}  // namespace

std::vector<std::uint8_t> EncodeDiagnosticMessage(const std::vector<J1939Fault>& faults) {
  // Lamp status is OR-ed over all faults, so any fault that turns a lamp on turns it on; with no
  // faults every status stays 0 and every flash stays 3.
  Lamps lamps;
  for (const J1939Fault& f : faults) {
    lamps.mil |= f.lamps.mil;
    lamps.stop |= f.lamps.stop;
    lamps.amber |= f.lamps.amber;
    lamps.protect |= f.lamps.protect;
    // A flashing lamp wins over a steady one, a fast flash over a slow one.
    auto flash = [](std::uint8_t a, std::uint8_t b) -> std::uint8_t {
      // E.g. flash(3, 0) gives 0 and flash(0, 1) gives 1.
      if (a == 3) return b;
      if (b == 3) return a;
      return std::max(a, b);
    };
    lamps.flashMil = flash(lamps.flashMil, f.lamps.flashMil);
    lamps.flashStop = flash(lamps.flashStop, f.lamps.flashStop);
    lamps.flashAmber = flash(lamps.flashAmber, f.lamps.flashAmber);
    lamps.flashProtect = flash(lamps.flashProtect, f.lamps.flashProtect);
  }
  // "No codes" travels as one DTC of zeros.
  std::vector<std::uint8_t> b(2 + 4 * std::max<std::size_t>(faults.size(), 1), 0);
  // Two bits per lamp, MIL in the top pair; with no faults this byte is 0x00 and the flash byte
  // 0xFF, followed by four zero bytes.
  b[0] = static_cast<std::uint8_t>(lamps.mil << 6 | lamps.stop << 4 | lamps.amber << 2 | lamps.protect);
  b[1] = static_cast<std::uint8_t>(lamps.flashMil << 6 | lamps.flashStop << 4 | lamps.flashAmber << 2 |
                                   lamps.flashProtect);
  std::size_t at = 2;
  for (const J1939Fault& f : faults) {
    // Bytes 2 and 3 hold the low 16 SPN bits, byte 4 holds SPN bits 16 to 18 in its top three bits
    // above a five-bit FMI, and byte 5 holds the conversion method bit above a seven-bit count.
    // E.g. SPN 110, FMI 3, count 1 gives 6E 00 03 01.
    b[at++] = static_cast<std::uint8_t>(f.spn);
    b[at++] = static_cast<std::uint8_t>(f.spn >> 8);
    b[at++] = static_cast<std::uint8_t>(((f.spn >> 16) & 0x07) << 5 | (f.fmi & 0x1F));
    b[at++] = static_cast<std::uint8_t>((f.conversionMethod ? 0x80 : 0) | (f.count & 0x7F));
  }
  return b;
}

std::vector<std::uint8_t> EncodePid194(const J1587Ecu& ecu) {
  std::vector<std::uint8_t> codes;
  // Each code is its identifier and code character, plus a count byte only when the fault has a
  // count; active codes come before inactive ones.
  auto add = [&](const J1587Fault& f, bool inactive) {
    codes.push_back(f.id);
    codes.push_back(CodeCharacter(f, inactive));
    if (f.count) codes.push_back(*f.count);
  };
  for (const J1587Fault& f : ecu.active) add(f, false);
  for (const J1587Fault& f : ecu.inactive) add(f, true);
  // The second byte counts the code bytes that follow, not the codes.
  std::vector<std::uint8_t> unit{194, static_cast<std::uint8_t>(codes.size())};
  unit.insert(unit.end(), codes.begin(), codes.end());
  return unit;
}

// model_ is built from scenario_.vehicle after the move, which relies on scenario_ being declared
// before model_. Schedule runs in the body because it sizes J1587 units through model_.
TruckDevice::TruckDevice(Scenario scenario) : scenario_(std::move(scenario)), model_(scenario_.vehicle) {
  Schedule();
}

void TruckDevice::Schedule() {
  // due_ entries refer to items by their index in items_, so items_ must not be reordered once
  // scheduled.
  for (std::size_t e = 0; e < scenario_.j1939.size(); ++e) {
    for (const Broadcast& b : scenario_.j1939[e].broadcasts) {
      items_.push_back(Item{ItemKind::J1939Value, e, b.periodMs * 1000ULL, b.id, {}});
    }
    // Every J1939 ECU gets a DM1 item each second, even with no faults, when it sends the zero
    // DTC.
    items_.push_back(Item{ItemKind::Dm1, e, 1'000'000, kPgnDm1, {}});
  }
  for (std::size_t e = 0; e < scenario_.j1587.size(); ++e) {
    const J1587Ecu& ecu = scenario_.j1587[e];
    // Parameters of the same rate share messages, as many as fit in one J1708 message.
    std::map<std::uint32_t, std::vector<std::uint8_t>> byPeriod;
    // std::map orders the groups by period, so each ECU's items come out in ascending period.
    for (const Broadcast& b : ecu.broadcasts) byPeriod[b.periodMs].push_back(static_cast<std::uint8_t>(b.id));
    for (const auto& [period, pids] : byPeriod) {
      Item item{ItemKind::J1587Group, e, period * 1000ULL, 0, {}};
      // size already counts the MID byte, and units are sized from their value at time 0. E.g.
      // with three-byte units, 1 + 6*3 = 19 fits, while a seventh would make 22 > 20 and starts a
      // new item. A unit that alone exceeds the limit still gets an item of its own, since a split
      // needs a non-empty item.
      std::size_t size = 1;
      for (std::uint8_t pid : pids) {
        const std::size_t unit = EncodeJ1587Value(pid, model_, 0)->size();
        if (size + unit > kJ1587Payload && !item.pids.empty()) {
          items_.push_back(item);
          item.pids.clear();
          size = 1;
        }
        item.pids.push_back(pid);
        size += unit;
      }
      if (!item.pids.empty()) items_.push_back(item);
    }
    // Each J1587 ECU gets a PID 194 item each second; Emit sends nothing for it while the ECU has
    // no active codes.
    items_.push_back(Item{ItemKind::Pid194, e, 1'000'000, 0, {}});
  }
  // Spread the first messages over the first period so that ECUs do not all speak at once.
  for (std::size_t i = 0; i < items_.size(); ++i) {
    // The offset is i times 7.919 s, reduced modulo the item's period; e.g. with one-second
    // periods, item 1 starts at 919 ms and item 2 at 838 ms.
    const std::uint64_t offset = (static_cast<std::uint64_t>(i) * 7919ULL * 1000ULL) % items_[i].periodUs;
    due_.push(Due{offset, i});
  }
}

std::uint64_t TruckDevice::NextDueUs() const {
  // kNever when nothing is queued.
  return due_.empty() ? kNever : due_.top().timeUs;
}

std::vector<std::uint8_t> TruckDevice::ValueData(const J1939Ecu& ecu, std::uint32_t pgn, double timeS) const {
  // The data length is that of the encoding; a not_available PGN keeps that length, with every
  // byte set to FF.
  std::vector<std::uint8_t> data = *EncodeJ1939Value(pgn, model_, timeS);
  if (std::find(ecu.notAvailable.begin(), ecu.notAvailable.end(), pgn) != ecu.notAvailable.end()) {
    std::fill(data.begin(), data.end(), 0xFF);
  }
  return data;
}

std::vector<J1939Fault> TruckDevice::ActiveAt(const J1939Ecu& ecu, double timeS) {
  std::vector<J1939Fault> active;
  for (const J1939Fault& f : ecu.active) {
    // untilS 0 means active for the whole run; otherwise the fault is active only before untilS,
    // e.g. untilS 30 is active at 29.9 s and not at 30 s.
    if (f.untilS == 0 || timeS < f.untilS) active.push_back(f);
  }
  return active;
}

std::vector<J1939Fault> TruckDevice::PreviousAt(const J1939Ecu& ecu, double timeS) {
  // The scripted previous faults plus every active fault whose untilS has passed; a DM3 empties
  // only the scripted list, so expired active faults still appear here after it.
  std::vector<J1939Fault> previous = ecu.previous;
  for (const J1939Fault& f : ecu.active) {
    if (f.untilS != 0 && timeS >= f.untilS) previous.push_back(f);
  }
  return previous;
}

bool TruckDevice::HoldsAddress(std::uint8_t address) const {
  // True when any scripted J1939 ECU uses this address.
  return std::any_of(scenario_.j1939.begin(), scenario_.j1939.end(),
                     [&](const J1939Ecu& e) { return e.address == address; });
}

void TruckDevice::ProduceUntil(std::uint64_t nowUs, std::vector<BusMessage>& out, std::size_t maxCount) {
  // Stops once `out` holds maxCount messages, counting any that were already there, and leaves the
  // later due items queued for the next call. Items due at the same time pop in item order, by
  // Due's comparison.
  while (!due_.empty() && due_.top().timeUs <= nowUs && out.size() < maxCount) {
    const Due d = due_.top();
    due_.pop();
    // Rescheduling adds the period to the due time, not to nowUs, so a late call catches up by
    // emitting each missed period in turn.
    Emit(items_[d.item], d.timeUs, out);
    due_.push(Due{d.timeUs + items_[d.item].periodUs, d.item});
  }
}

void TruckDevice::Emit(const Item& item, std::uint64_t timeUs, std::vector<BusMessage>& out) const {
  const double t = Seconds(timeUs);
  switch (item.kind) {
    case ItemKind::J1939Value: {
      const J1939Ecu& ecu = scenario_.j1939[item.ecu];
      // Value PGNs go from the ECU's own address to the global address.
      out.push_back(MakeJ1939(timeUs, item.pgn, PriorityOf(item.pgn), ecu.address, kGlobal,
                              ValueData(ecu, item.pgn, t)));
      break;
    }
    case ItemKind::Dm1: {
      const J1939Ecu& ecu = scenario_.j1939[item.ecu];
      out.push_back(
          MakeJ1939(timeUs, kPgnDm1, 6, ecu.address, kGlobal, EncodeDiagnosticMessage(ActiveAt(ecu, t))));
      break;
    }
    case ItemKind::J1587Group:
    case ItemKind::Pid194: {
      const J1587Ecu& ecu = scenario_.j1587[item.ecu];
      BusMessage m;
      m.protocol = Protocol::J1708;
      m.timeUs = timeUs;
      m.body.push_back(ecu.mid);
      if (item.kind == ItemKind::Pid194) {
        // Returning here skips the push, so no message is sent; inactive codes alone are reported
        // only on request.
        if (ecu.active.empty()) return;  // codes are broadcast only while one is active
        const auto unit = EncodePid194(ecu);
        m.body.insert(m.body.end(), unit.begin(), unit.end());
      } else {
        // Values are encoded at the send time, while the grouping in Schedule used time 0.
        for (std::uint8_t pid : item.pids) {
          const auto unit = *EncodeJ1587Value(pid, model_, t);
          m.body.insert(m.body.end(), unit.begin(), unit.end());
        }
      }
      out.push_back(std::move(m));
      break;
    }
  }
}

void TruckDevice::OnClientMessage(const BusMessage& message, std::uint64_t nowUs,
                                  std::vector<BusMessage>& out) {
  if (message.protocol == Protocol::J1939) {
    OnJ1939(message, nowUs, out);
  } else {
    OnJ1708(message, nowUs, out);
  }
}

std::optional<std::vector<std::uint8_t>> TruckDevice::J1939Answer(const J1939Ecu& ecu, std::uint32_t pgn,
                                                                  double timeS) const {
  switch (pgn) {
    case kPgnVin:
      if (ecu.vin.empty()) return std::nullopt;
      return Starred(ecu.vin);
    case kPgnComponent:
      if (ecu.component.empty()) return std::nullopt;
      return Starred(ecu.component);
    case kPgnEcuId:
      if (ecu.ecuId.empty()) return std::nullopt;
      return Starred(ecu.ecuId);
    case kPgnSoftware: {
      if (ecu.software.empty()) return std::nullopt;
      const std::vector<std::uint8_t> fields = Starred(ecu.software);
      const auto count = std::count(fields.begin(), fields.end(), '*');
      return Prefixed(static_cast<std::uint8_t>(std::min<long>(count, 255)), fields);
    }
    case kPgnDm1:
      return EncodeDiagnosticMessage(ActiveAt(ecu, timeS));
    case kPgnDm2:
      return EncodeDiagnosticMessage(PreviousAt(ecu, timeS));
    case kPgnAddressClaimed: {
      std::vector<std::uint8_t> name(8);
      for (std::size_t i = 0; i < 8; ++i) name[i] = static_cast<std::uint8_t>(ecu.name >> (8 * i));
      return name;
    }
    default:
      break;
  }
  const bool sends = std::any_of(ecu.broadcasts.begin(), ecu.broadcasts.end(),
                                 [&](const Broadcast& b) { return b.id == pgn; }) ||
                     std::find(ecu.answers.begin(), ecu.answers.end(), pgn) != ecu.answers.end();
  if (!sends) return std::nullopt;
  return ValueData(ecu, pgn, timeS);
}

void TruckDevice::OnJ1939(const BusMessage& message, std::uint64_t nowUs, std::vector<BusMessage>& out) {
  // Only requests are handled. Masking off the low byte drops the request's destination, so both
  // global and addressed requests match, and at least three data bytes must hold the requested
  // PGN.
  if (message.body.size() < kJ1939HeaderSize + 3 || (J1939Pgn(message) & 0x3FF00) != kPgnRequest) return;
  const std::uint8_t* d = message.body.data() + kJ1939HeaderSize;
  // The requested PGN is three bytes, low byte first, kept to 18 bits.
  const std::uint32_t requested =
      d[0] | (static_cast<std::uint32_t>(d[1]) << 8) | (static_cast<std::uint32_t>(d[2] & 0x03) << 16);
  const std::uint8_t requester = J1939Source(message);
  const std::uint8_t target = J1939Destination(message);
  const bool global = target == kGlobal;
  for (J1939Ecu& ecu : scenario_.j1939) {
    if (!global && ecu.address != target) continue;
    if (requested == kPgnDm3) {
      // A DM3 empties the scripted previous list of every addressed ECU; for a global request,
      // that is every J1939 ECU.
      ecu.previous.clear();
      // A clear addressed to one ECU is acknowledged; a global one is not.
      if (!global)
        out.push_back(
            MakeJ1939(nowUs, kPgnAck, 6, ecu.address, kGlobal, Acknowledgement(0, requester, requested)));
      continue;
    }
    if (auto data = J1939Answer(ecu, requested, Seconds(nowUs))) {
      // Address claims and answers to global requests go to the global address; other answers go
      // back to the requester.
      const std::uint8_t to = requested == kPgnAddressClaimed || global ? kGlobal : requester;
      out.push_back(MakeJ1939(nowUs, requested, 6, ecu.address, to, *data));
    } else if (!global) {
      out.push_back(
          MakeJ1939(nowUs, kPgnAck, 6, ecu.address, kGlobal, Acknowledgement(1, requester, requested)));
    }
  }
}

std::optional<std::vector<std::uint8_t>> TruckDevice::J1587Answer(const J1587Ecu& ecu, std::uint8_t pid,
                                                                  double timeS) const {
  switch (pid) {
    // PID 194 is answered even with no codes, as a unit holding the PID and a zero count.
    case 194:
      return EncodePid194(ecu);
    case 233:
      if (ecu.unit.empty()) return std::nullopt;
      return CountedText(pid, Bytes(ecu.unit));
    case 234:
      if (ecu.software.empty()) return std::nullopt;
      return CountedText(pid, Bytes(ecu.software));
    case 237:
      if (ecu.vin.empty()) return std::nullopt;
      return CountedText(pid, Bytes(ecu.vin));
    case 243: {
      if (ecu.component.empty()) return std::nullopt;
      // The component answer is the MID followed by the starred component text, counted as one
      // text.
      return CountedText(pid, Prefixed(ecu.mid, Starred(ecu.component)));
    }
    default:
      break;
  }
  // Other PIDs are answered only when the ECU broadcasts them or lists them as answers.
  const bool sends = std::any_of(ecu.broadcasts.begin(), ecu.broadcasts.end(),
                                 [&](const Broadcast& b) { return b.id == pid; }) ||
                     std::find(ecu.answers.begin(), ecu.answers.end(), pid) != ecu.answers.end();
  if (!sends) return std::nullopt;
  return EncodeJ1587Value(pid, model_, timeS);
}

void TruckDevice::ClearJ1587(J1587Ecu& ecu, std::uint8_t id, std::uint8_t codeCharacter) {
  // The top two bits of the code character choose the command: 0x80 clears every code, and 0x40
  // clears the codes that match the identifier, SID flag, standard flag and FMI; any other value
  // does nothing.
  const std::uint8_t what = codeCharacter & 0xC0;
  auto matches = [&](const J1587Fault& f) {
    return what == 0x80 || (f.id == id && f.sid == ((codeCharacter & 0x10) != 0) &&
                            f.standard == ((codeCharacter & 0x20) != 0) && f.fmi == (codeCharacter & 0x0F));
  };
  if (what != 0x80 && what != 0x40) return;  // text requests and vendor details are not modelled
  std::erase_if(ecu.inactive, matches);
  // A condition that is still present stays active; only its count starts again.
  for (J1587Fault& f : ecu.active) {
    // Active faults without a count are left as they are.
    if (matches(f) && f.count) f.count = 1;
  }
}

void TruckDevice::OnJ1708(const BusMessage& message, std::uint64_t nowUs, std::vector<BusMessage>& out) {
  const std::vector<std::uint8_t>& b = message.body;
  // Walks the parameters after the MID; a PID of 254 or more, or a parameter running past the end,
  // stops the walk and leaves the later parameters unread.
  std::size_t i = 1;  // after the sender's MID
  while (i < b.size()) {
    const std::uint8_t pid = b[i];
    if (pid >= 254) return;
    std::size_t dataStart = i + 1;
    // The data length follows from the PID: below 128 one byte, 128 to 191 two bytes, and from 192
    // on a length byte that follows the PID. E.g. the body MID, 0, 190 is a PID 0 request for PID
    // 190.
    std::size_t dataSize = pid < 128 ? 1 : pid < 192 ? 2 : 0;
    if (pid >= 192) {
      if (dataStart >= b.size()) return;
      dataSize = b[dataStart];
      ++dataStart;
    }
    if (dataStart + dataSize > b.size()) return;
    if (pid == 0) {
      const std::uint8_t requested = b[dataStart];
      // Every scripted ECU that has an answer replies, each in a message of its own that starts
      // with its MID.
      for (const J1587Ecu& ecu : scenario_.j1587) {
        if (auto unit = J1587Answer(ecu, requested, Seconds(nowUs))) {
          BusMessage m;
          m.protocol = Protocol::J1708;
          m.timeUs = nowUs;
          m.body.push_back(ecu.mid);
          m.body.insert(m.body.end(), unit->begin(), unit->end());
          out.push_back(std::move(m));
        }
      }
    } else if (pid == 195 && dataSize >= 3) {
      // The PID 195 data are the target MID, the code identifier and the code character; every ECU
      // with that MID is cleared.
      const std::uint8_t target = b[dataStart];
      for (J1587Ecu& ecu : scenario_.j1587) {
        if (ecu.mid == target) ClearJ1587(ecu, b[dataStart + 1], b[dataStart + 2]);
      }
    }
    i = dataStart + dataSize;
  }
}

}  // namespace vadapter
