/*
 * Checks which names an edit may use and what an edit does to the list, the name field and the
 * Save and Update controls. A table holds IsValidJamName and ObeysNamingRules to the same
 * verdicts. The window tests start from a list of two names and either work through the window,
 * with Edit or with SelectName and UpdateName, or call EditName from outside. Between edits the
 * editor keeps a running length difference, and Save is offered only while that isn't negative.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/naming_rules.h"
#include "support/editor_fixture.h"
#include "support/example_track.h"
#include "support/reference_naming.h"

namespace quorvel::testing {
namespace {

using namespace std::string_literals;

struct NameCase {
  std::string name;
  bool valid;
};

class NamingRules : public ::testing::TestWithParam<NameCase> {};

TEST_P(NamingRules, DecideWhichNamesMayStandInTheList) {
  EXPECT_EQ(IsValidJamName(GetParam().name), GetParam().valid) << GetParam().name;
  // The fuzzers judge names by the reference reading: it must give the same verdicts.
  EXPECT_EQ(ObeysNamingRules(GetParam().name), GetParam().valid) << GetParam().name;
}

// Each part between backslashes may have up to eight characters, so abcdefgh\abcdefgh.jam passes
// and abcdefghi.jam fails. The part before the suffix may be empty, as in dir\.jam, but a part
// followed by a backslash may not, as in \a.jam. !#$%&'()+.jam has nine characters before its
// suffix, already one too many.
INSTANTIATE_TEST_SUITE_P(
    Table, NamingRules,
    ::testing::Values(
        NameCase{"abcdefgh.jam", true}, NameCase{"abcdefghi.jam", false},
        NameCase{"dir\\abcdefgh.jam", true}, NameCase{"dir\\\\a.jam", false},
        NameCase{"\\a.jam", false}, NameCase{"dir\\.jam", true}, NameCase{".jam", true},
        NameCase{"jam", false}, NameCase{"", false}, NameCase{"a b.jam", false},
        NameCase{"a.b.jam", false}, NameCase{"ABC.JAM", false}, NameCase{"a.jam ", false},
        NameCase{"a/b.jam", false}, NameCase{"a:b.jam", false}, NameCase{"a*.jam", false},
        NameCase{"a?.jam", false}, NameCase{"<a>.jam", false}, NameCase{"<a.jam", false},
        NameCase{"a>.jam", false}, NameCase{"a|b.jam", false}, NameCase{"!#$%&'()+.jam", false},
        NameCase{"!#$%&'(.jam", true}, NameCase{"~{}[]@^_.jam", true}, NameCase{";=.jam", true},
        NameCase{"a\tb.jam", false}, NameCase{"\x7f.jam", false}, NameCase{"\xc3\xa8.jam", false},
        NameCase{"a\\b\\c\\d.jam", true}, NameCase{"abcdefgh\\abcdefgh.jam", true}));

class NameEditingTest : public EditorTest {
 protected:
  // abc.jam has 7 characters and other.jam 9, and the differences expected below are measured from
  // these. If an assertion here fails, GoogleTest skips the test body.
  void SetUp() override {
    Open(MakeTrack("A"s + std::string(8, '\0') + "abc.jam\0other.jam\0"s + kTrailer));
    ASSERT_EQ(window.names(), (std::vector<std::string>{"abc.jam", "other.jam"}));
    ASSERT_TRUE(window.messages.empty());
  }
};

TEST_F(NameEditingTest, SelectingPutsTheEntryIntoTheNameField) {
  window.Select(1);
  SelectName(editor);
  EXPECT_EQ(window.nameField, "other.jam");
  EXPECT_TRUE(window.updateVisible);
  EXPECT_EQ(state().editIndex, 1);
  EXPECT_EQ(state().oldNameLen, 9);
}

TEST_F(NameEditingTest, KeepsARunningDifferenceThatGatesSave) {
  // 12 characters for 7 give 5. ab.jam then has 6 for the accepted 12, which takes off 6 and
  // leaves -1.
  Edit(0, "abcdefgh.jam");
  EXPECT_EQ(window.names(), (std::vector<std::string>{"abcdefgh.jam", "other.jam"}));
  EXPECT_EQ(window.difference, "5");
  EXPECT_TRUE(window.saveEnabled);
  EXPECT_TRUE(window.updateVisible);

  // The same entry again, without selecting it anew: measured against the accepted name.
  window.nameField = "ab.jam";
  UpdateName(editor);
  EXPECT_EQ(window.names(), (std::vector<std::string>{"ab.jam", "other.jam"}));
  EXPECT_EQ(window.difference, "-1");
  EXPECT_FALSE(window.saveEnabled);

  // The accepted name is now ab.jam itself, so entering it again adds 0. Measuring from abc.jam
  // would take off one more each time.
  UpdateName(editor);
  EXPECT_EQ(window.difference, "-1");

  // Growth in one name makes up for a loss in another: 10 characters for 9 lift -1 to 0, which is
  // enough for Save.
  Edit(1, "others.jam");
  EXPECT_EQ(window.difference, "0");
  EXPECT_TRUE(window.saveEnabled);
  EXPECT_TRUE(window.messages.empty());
}

TEST_F(NameEditingTest, WrongNameChangesNothingButTheMessage) {
  Edit(0, "abcd.jam");
  Edit(1, "a.b.jam");
  EXPECT_EQ(window.messages,
            (std::vector<MessageCall>{{"The string a.b.jam is wrong.", 0, std::nullopt}}));
  EXPECT_EQ(window.names(), (std::vector<std::string>{"abcd.jam", "other.jam"}));
  EXPECT_EQ(window.difference, "1");
  EXPECT_EQ(state().lengthDelta, 1);
  EXPECT_TRUE(window.saveEnabled);
  EXPECT_EQ(window.nameField, "a.b.jam") << "the rejected text stays for correction";
}

// quorvel-cli's set and rename edit through EditName and save only when it says Save is offered:
// that must be what the window shows after the same edits.
TEST_F(NameEditingTest, AnEditFromOutsideSaysWhatTheWindowThenOffers) {
  struct Step {
    int16_t index;
    std::string name;
    bool accepted;
    bool offered;
  };
  const Step steps[] = {{0, "abcdefgh.jam", true, true},
                        {0, "ab.jam", true, false},
                        {1, "a.b.jam", false, false},
                        {1, "others.jam", true, true}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const EditOutcome outcome = EditName(editor, step.index, step.name);
    EXPECT_EQ(outcome.accepted, step.accepted);
    EXPECT_EQ(outcome.saveOffered, step.offered);
    EXPECT_EQ(window.saveEnabled, step.offered);
  }
  EXPECT_EQ(window.names(), (std::vector<std::string>{"ab.jam", "others.jam"}));
}

// A valid name of the given length, made of eight-character components.
std::string LongName(std::size_t length) {
  // A backslash goes in after every eight characters, at sizes 8, 17, 26 and so on. The stem grows
  // to length - 4, which leaves room for the suffix.
  std::string stem;
  while (stem.size() + 4 < length)
    stem += (stem.size() % 9 == 8) ? '\\' : 'n';
  return stem + ".jam";
}

TEST_F(NameEditingTest, NamesAndDifferencesBeyond16BitsAreRefused) {
  // The name breaks no naming rule, so the refusal comes from its length alone: 32768 is one more
  // than a signed 16-bit number holds.
  const std::string tooLong = LongName(32768);
  ASSERT_TRUE(IsValidJamName(tooLong));
  Edit(0, tooLong);
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(window.messages[0].text, "The string " + tooLong + " is wrong.");
  EXPECT_EQ(window.names()[0], "abc.jam");

  const std::string longest = LongName(32767);
  ASSERT_TRUE(IsValidJamName(longest));
  // 32767 characters for 7 give 32760. The next name is short and valid, but its 18 characters for
  // 9 would make the sum 32769, so it is refused for the sum.
  Edit(0, longest);
  EXPECT_EQ(window.difference, "32760");
  Edit(1, "other\\abcdefgh.jam");  // nine more would pass 32767
  EXPECT_EQ(window.messages.size(), 2u);
  EXPECT_EQ(window.names(), (std::vector<std::string>{longest, "other.jam"}));
  EXPECT_EQ(window.difference, "32760");
}

}  // namespace
}  // namespace quorvel::testing
