// The four bus trace formatters on arbitrary messages and lengths (also lengths shorter than the
// layout's header, and negative ones). The caller's text buffer must receive the start of the
// trace, cut to its size and terminated, and the stream the whole trace; nothing may be read past
// `length` or written past `textSize` (the buffers are exactly that large).
//
// Input: a flags byte (bits 0-1 the formatter, 2 no checksum, 3 echo on, 4 a secondary stream,
// 5 no text buffer), the text size (2 bytes), the client id (1 byte), a length change (1 byte:
// below 0x80 the length is the message's size, else that size less the low 7 bits), then the
// message.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "rp1210/trace.h"

namespace {

constexpr std::size_t kInputHeader = 5;
constexpr std::size_t kWholeTrace = 1 << 17;

struct Call {
  int formatter;
  bool noChecksum;
  bool echoOn;
  int clientId;
  const unsigned char* message;
  int length;
};

void Trace(const Call& c, std::FILE* primary, std::FILE* secondary, char* text, std::size_t textSize) {
  switch (c.formatter) {
    case 0:
      rp1210::TraceJ1708Rx(c.clientId, primary, secondary, c.message, c.length, c.noChecksum, c.echoOn, text,
                           textSize);
      break;
    case 1:
      rp1210::TraceJ1708Tx(c.clientId, primary, secondary, c.message, c.length, c.noChecksum, text, textSize);
      break;
    case 2:
      rp1210::TraceJ1939Rx(c.clientId, primary, secondary, c.message, c.length, c.echoOn, text, textSize);
      break;
    default:
      rp1210::TraceJ1939Tx(c.clientId, primary, secondary, c.message, c.length, text, textSize);
      break;
  }
}

// What a stream received from one trace.
class CapturedStream {
 public:
  CapturedStream() : stream_(::open_memstream(&data_, &size_)) { FUZZ_EXPECT(stream_ != nullptr); }
  ~CapturedStream() {
    if (stream_ != nullptr) std::fclose(stream_);
    std::free(data_);
  }
  CapturedStream(const CapturedStream&) = delete;
  CapturedStream& operator=(const CapturedStream&) = delete;

  std::FILE* stream() const { return stream_; }
  std::string Text() {
    std::fflush(stream_);
    return std::string(data_, size_);
  }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* stream_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kInputHeader) return 0;
  const std::uint8_t flags = data[0];
  const std::size_t textSize = (static_cast<std::size_t>(data[1]) << 8 | data[2]) % 4096;
  const std::size_t messageSize = size - kInputHeader;
  // An exact copy, so that a read past the message is a read past its allocation.
  std::unique_ptr<unsigned char[]> message;
  if (messageSize > 0) {
    message = std::make_unique<unsigned char[]>(messageSize);
    std::memcpy(message.get(), data + kInputHeader, messageSize);
  }
  int length = static_cast<int>(messageSize);
  if (data[4] >= 0x80) length -= data[4] & 0x7F;
  const Call call{flags & 3,        (flags & 4) != 0,
                  (flags & 8) != 0, static_cast<std::int8_t>(data[3]),
                  message.get(),    length};

  // The whole trace: the text a large enough buffer receives, and the same on the stream.
  std::vector<char> whole(kWholeTrace, 'x');
  CapturedStream wholeStream;
  Trace(call, wholeStream.stream(), nullptr, whole.data(), whole.size());
  const std::size_t wholeLength = ::strnlen(whole.data(), whole.size());
  FUZZ_EXPECT(wholeLength < whole.size());
  const std::string trace(whole.data(), wholeLength);
  FUZZ_EXPECT(wholeStream.Text() == trace);
  FUZZ_EXPECT(!trace.empty() && trace.back() == '\n');

  // The call under test.
  const bool withText = (flags & 32) == 0;
  std::unique_ptr<char[]> text;
  if (withText && textSize > 0) {
    text = std::make_unique<char[]>(textSize);
    std::memset(text.get(), 'x', textSize);
  }
  CapturedStream primary;
  CapturedStream secondary;
  Trace(call, primary.stream(), (flags & 16) != 0 ? secondary.stream() : nullptr, text.get(),
        withText ? textSize : 100);
  FUZZ_EXPECT(primary.Text() == trace);
  FUZZ_EXPECT(secondary.Text() == ((flags & 16) != 0 ? trace : std::string()));
  if (text) {
    const std::size_t kept = std::min(trace.size(), textSize - 1);
    FUZZ_EXPECT(std::memcmp(text.get(), trace.data(), kept) == 0);
    FUZZ_EXPECT(text[kept] == '\0');
  }
  return 0;
}
