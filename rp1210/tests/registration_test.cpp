/*
 * Checks how registration adds a name to the APIImplementations list of the RP1210Support section,
 * and how it removes that name. RegistrationUpdate works on a parsed profile and answers Keep, or
 * Replace together with the whole new text. RegisterImplementation applies such a change to a file
 * on disk, creating or deleting the file and putting any failure into an error string. Round trips
 * show that an added name can be removed again byte for byte, and further tests cover other list
 * positions, files the code creates, and names or files it refuses.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "rp1210/registration.h"
#include "testsupport/temp_dir.h"

namespace {

using platform::ProfileUpdate;
using rp1210::RegistrationChange;
using testsupport::TempDir;

// Every call made through this helper adds or removes the name KVVIRT32.
ProfileUpdate Update(const std::string& text, RegistrationChange change) {
  platform::ProfileDocument document;
  document.Parse(text);
  return rp1210::RegistrationUpdate(&document, "KVVIRT32", change);
}

struct RoundTrip {
  const char* name;
  const char* master;
  const char* registered;
};
void PrintTo(const RoundTrip& c, std::ostream* os) {
  *os << c.name;
}

class RegistrationRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

// The name goes in as the file spells its list, and taking it out gives back every byte.
TEST_P(RegistrationRoundTrip, AddsTheNameAndRemovingItRestoresTheFile) {
  const RoundTrip& c = GetParam();
  const ProfileUpdate added = Update(c.master, RegistrationChange::Add);
  ASSERT_EQ(added.action, ProfileUpdate::Action::Replace);
  EXPECT_EQ(added.text, c.registered);
  EXPECT_EQ(Update(added.text, RegistrationChange::Add).action, ProfileUpdate::Action::Keep);
  const ProfileUpdate removed = Update(added.text, RegistrationChange::Remove);
  ASSERT_EQ(removed.action, ProfileUpdate::Action::Replace);
  EXPECT_EQ(removed.text, c.master);
}

// The name goes right after the last item: before trailing blanks, inside a closing quote, and
// with no comma when the list is empty. After a trailing comma it gives ",,". KVVIRT32X is a
// different name, so it does not count as already listed. The last argument names each instance
// after its case.
INSTANTIATE_TEST_SUITE_P(
    Lists, RegistrationRoundTrip,
    ::testing::Values(
        RoundTrip{"plain", "[RP1210Support]\r\nAPIImplementations=RI121032,RA1210R\r\n",
                  "[RP1210Support]\r\nAPIImplementations=RI121032,RA1210R,KVVIRT32\r\n"},
        RoundTrip{
            "blanks_comments_and_other_sections",
            "; vendors\n[RP1210Support]\n  APIImplementations = A, B  \n[Other]\nAPIImplementations=C\n",
            "; vendors\n[RP1210Support]\n  APIImplementations = A, B,KVVIRT32  "
            "\n[Other]\nAPIImplementations=C\n"},
        RoundTrip{"quoted", "[RP1210Support]\r\nAPIImplementations=\"A,B\"\r\n",
                  "[RP1210Support]\r\nAPIImplementations=\"A,B,KVVIRT32\"\r\n"},
        RoundTrip{"empty_list", "[RP1210Support]\r\nAPIImplementations=\r\nx=1\r\n",
                  "[RP1210Support]\r\nAPIImplementations=KVVIRT32\r\nx=1\r\n"},
        RoundTrip{"trailing_comma_and_no_line_end", "[RP1210Support]\nAPIImplementations=A,",
                  "[RP1210Support]\nAPIImplementations=A,,KVVIRT32"},
        RoundTrip{"listed_as_a_longer_name", "[RP1210Support]\nAPIImplementations=KVVIRT32X\n",
                  "[RP1210Support]\nAPIImplementations=KVVIRT32X,KVVIRT32\n"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Registration, RemovesOnlyItsOwnNameWhereverOthersPutIt) {
  struct Case {
    const char* master;
    const char* after;
  };
  // A name after the first position goes together with the comma before it and the blank following
  // that comma, so "A, KVVIRT32 ,C" becomes "A ,C". The first item goes with the comma after it,
  // the match ignores case, and every occurrence is removed.
  for (const Case& c : {Case{"[RP1210Support]\nAPIImplementations=KVVIRT32,A,B\n",
                             "[RP1210Support]\nAPIImplementations=A,B\n"},
                        Case{"[RP1210Support]\nAPIImplementations=A,kvvirt32,C\n",
                             "[RP1210Support]\nAPIImplementations=A,C\n"},
                        Case{"[RP1210Support]\nAPIImplementations=A, KVVIRT32 ,C\n",
                             "[RP1210Support]\nAPIImplementations=A ,C\n"},
                        Case{"[RP1210Support]\nAPIImplementations=KVVIRT32,A,KVVIRT32\n",
                             "[RP1210Support]\nAPIImplementations=A\n"}}) {
    const ProfileUpdate removed = Update(c.master, RegistrationChange::Remove);
    ASSERT_EQ(removed.action, ProfileUpdate::Action::Replace) << c.master;
    EXPECT_EQ(removed.text, c.after) << c.master;
  }
  // A longer name that only begins with KVVIRT32 does not match. Like a null document, it gives
  // Keep.
  EXPECT_EQ(Update("[RP1210Support]\nAPIImplementations=A,KVVIRT32X\n", RegistrationChange::Remove).action,
            ProfileUpdate::Action::Keep);
  EXPECT_EQ(rp1210::RegistrationUpdate(nullptr, "KVVIRT32", RegistrationChange::Remove).action,
            ProfileUpdate::Action::Keep);
}

// On a machine without a master file the installer makes one, and removal takes it away again.
TEST(Registration, AMasterFileItMadeIsRemovedWithTheName) {
  TempDir dir;
  const std::string master = dir.File("rp121032.ini");
  std::string error;
  // The master file does not exist yet, so adding the name creates it with the platform's line end
  // for new profiles.
  ASSERT_TRUE(rp1210::RegisterImplementation(master, "KVVIRT32", RegistrationChange::Add, error)) << error;
  const std::string eol(platform::kNewProfileLineEnd);
  EXPECT_EQ(TempDir::Read(master), "[RP1210Support]" + eol + "APIImplementations=KVVIRT32" + eol);
  ASSERT_TRUE(rp1210::RegisterImplementation(master, "KVVIRT32", RegistrationChange::Remove, error)) << error;
  // Nothing is left: neither the file nor the writers' lock file the write made.
  EXPECT_EQ(platform::ScanDirectory(dir.path(), "*"), std::vector<std::string>{});

  // A vendor that registered meanwhile keeps the file.
  ASSERT_TRUE(rp1210::RegisterImplementation(master, "KVVIRT32", RegistrationChange::Add, error));
  // With a second name in the list, removing KVVIRT32 keeps the file, which then holds only OTHER.
  ASSERT_TRUE(rp1210::RegisterImplementation(master, "OTHER", RegistrationChange::Add, error));
  ASSERT_TRUE(rp1210::RegisterImplementation(master, "KVVIRT32", RegistrationChange::Remove, error));
  EXPECT_EQ(TempDir::Read(master), "[RP1210Support]" + eol + "APIImplementations=OTHER" + eol);
}

TEST(Registration, RefusesNamesThatAreNoImplementationAndFilesItMayNotWrite) {
  TempDir dir;
  const std::string master = dir.Write("rp121032.ini", "[RP1210Support]\r\nAPIImplementations=A\r\n");
  std::string error;
  // Refused names: an empty one, and names containing a comma, a dot-dot, a slash, a drive with a
  // backslash, a blank or quotes.
  for (const char* name : {"", "A,B", "..", "so/x", "C:\\x", "A B", "\"A\""}) {
    EXPECT_FALSE(rp1210::RegisterImplementation(master, name, RegistrationChange::Add, error)) << name;
  }
  TempDir::MakeReadOnly(master);
  EXPECT_FALSE(rp1210::RegisterImplementation(master, "KVVIRT32", RegistrationChange::Add, error));
  // rfind at position 0 checks that the error begins with this text. The read-only file keeps its
  // content unchanged.
  EXPECT_EQ(error.rfind("could not add KVVIRT32 to APIImplementations of " + master + ": ", 0), 0u) << error;
  EXPECT_EQ(TempDir::Read(master), "[RP1210Support]\r\nAPIImplementations=A\r\n");
}

}  // namespace
