// The reader and the memory writer against srecord's own tools: images srec_cat makes are taken
// and written byte for byte as srec_cat writes them in binary form, and files srec_info refuses
// are refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "adapter_memory.h"
#include "flash/srecord.h"
#include "testsupport/temp_dir.h"

namespace {

using testsupport::TempDir;

// The command runs in a subshell so the output of every command in it is discarded, and the result
// is true only when the shell exits with status 0.
bool RunQuietly(const std::string& command) {
  return std::system(("(" + command + ") >/dev/null 2>&1").c_str()) == 0;
}

class SRecordCrossCheck : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    GTEST_SKIP() << "srecord's tools and a POSIX shell run these; the Linux build checks the same reader";
#endif
    // A failed assertion in SetUp ends the test before its body runs, so a machine without
    // srecord's tools reports that instead of a false mismatch.
    ASSERT_TRUE(RunQuietly("command -v srec_cat && command -v srec_info"))
        << "srec_cat and srec_info are needed (Debian package srecord; scripts/install-deps installs it)";
  }

  // A random image of a few non-overlapping blocks below `limit`, written by srec_cat as S-records
  // with addresses of `addressBytes` bytes. Returns the file and sets the end of its data.
  std::string MakeImage(std::mt19937& random, int addressBytes, std::uint32_t limit, std::uint32_t& end) {
    std::string generate;
    // The first block starts in [0, limit/8], which is always below `limit`, so the loop writes at
    // least one block and `end` is always set.
    std::uint32_t next = std::uniform_int_distribution<std::uint32_t>(0, limit / 8)(random);
    const int blocks = std::uniform_int_distribution<int>(1, 4)(random);
    for (int i = 0; i < blocks && next < limit; ++i) {
      // A block is 1 to 600 bytes long and never passes `limit`; for example, next = 0xFFF0 under
      // limit 0x10000 allows at most 16 bytes.
      const std::uint32_t length =
          std::uniform_int_distribution<std::uint32_t>(1, std::min<std::uint32_t>(600, limit - next))(random);
      // srec_cat fills [next, next + length) with random bytes, so `end` is one past the last byte
      // of the last block.
      generate += " -generate " + std::to_string(next) + " " + std::to_string(next + length) + " -random";
      end = next + length;
      next = end + std::uniform_int_distribution<std::uint32_t>(0, limit / 8)(random);
    }
    // `serial_` gives every image its own file in the fixture's directory.
    const std::string path = dir_.File("image" + std::to_string(serial_++) + ".s19");
    // EXPECT is used rather than ASSERT because gtest's fatal assertions only work in functions
    // returning void. The address length picks S1, S2 or S3 data records.
    EXPECT_TRUE(RunQuietly("srec_cat" + generate + " -o " + path + " -motorola -address-length=" +
                           std::to_string(addressBytes) + " -execution-start-address=0"));
    return path;
  }

  TempDir dir_;
  int serial_ = 0;
};

TEST_F(SRecordCrossCheck, ImagesOfSrecCatAreWrittenAsItsBinaryOutput) {
  // A fixed seed makes every run build the same images.
  std::mt19937 random(1939);
  const struct {
    const char* form;
    int addressBytes;
    std::uint32_t limit;
  } forms[] = {{"S19", 2, 0x10000}, {"S28", 3, 0x400000}, {"S37", 4, 0x1000000}};
  for (const auto& form : forms) {
    for (int round = 0; round < 4; ++round) {
      std::uint32_t end = 0;
      const std::string path = MakeImage(random, form.addressBytes, form.limit, end);
      const auto parsed = flash::ReadSRecords(TempDir::Read(path));
      ASSERT_TRUE(parsed.Ok()) << form.form << " " << path << ":" << parsed.fault->line << ": "
                               << parsed.fault->text;
      ASSERT_EQ(parsed.file.image.End(), end) << form.form;

      // Each form and round gets its own port, for example 4 address bytes in round 3 give 43, so
      // no round reads another's output files.
      const int port = form.addressBytes * 10 + round;
      flash::AdapterMemoryWrite how;
      how.directory = dir_.path();
      how.port = port;
      how.tag = "_UP30_ 01/02/03";
      ASSERT_FALSE(flash::WriteAdapterMemory(parsed.file.image, how).has_value());

      const std::string expected = dir_.File("expected.bin");
      // `-fill 0xFF 0 end` puts 0xFF in every gap of [0, end), so the binary output is the whole
      // image from address 0, as the adapter memory file must be.
      ASSERT_TRUE(RunQuietly("srec_cat " + path + " -fill 0xFF 0 " + std::to_string(end) + " -o " + expected +
                             " -binary"));
      EXPECT_EQ(TempDir::Read(dir_.File(flash::AdapterMemoryFileName(port))), TempDir::Read(expected))
          << form.form << " " << path;
      EXPECT_EQ(TempDir::Read(dir_.File(flash::AdapterTagFileName(port))), "_UP30_ 01/02/03\n");
    }
  }
}

TEST_F(SRecordCrossCheck, FilesSrecInfoRefusesAreRefused) {
  std::mt19937 random(1708);
  std::uint32_t end = 0;
  const std::string good = TempDir::Read(MakeImage(random, 2, 0x1000, end));
  ASSERT_TRUE(flash::ReadSRecords(good).Ok());
  // The replacements cover hex digits, the record start 'S', non-hex letters, a space and a
  // carriage return.
  const std::string alphabet = "0123456789ABCDEFS4Gx \r";
  int refusedBySrecInfo = 0;
  for (int i = 0; i < 80; ++i) {
    std::string mutated = good;
    const auto at = std::uniform_int_distribution<std::size_t>(0, mutated.size() - 1)(random);
    // One character is replaced per try, sometimes with itself, so srec_info accepts some tries
    // and they are skipped.
    mutated[at] = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
    const std::string path = dir_.Write("mutated.s19", mutated);
    // Only one direction is checked: the reader must refuse what srec_info refuses, but it may
    // also refuse more.
    if (RunQuietly("srec_info " + path)) continue;
    ++refusedBySrecInfo;
    EXPECT_FALSE(flash::ReadSRecords(mutated).Ok()) << "srec_info refuses, the reader takes:\n" << mutated;
  }
  // More than 20 refusals out of 80 show that the comparison was actually exercised.
  EXPECT_GT(refusedBySrecInfo, 20);
}

}  // namespace
