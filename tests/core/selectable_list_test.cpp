/*
 * Checks that a list's selection follows its entry, not its index, as entries are inserted and
 * removed. It also checks that a refused index throws Failure and leaves the entries and the
 * selection untouched.
 */
#include "core/selectable_list.h"

#include <gtest/gtest.h>

#include "port/failure.h"

namespace quorvel {
namespace {

std::vector<std::string> Entries(const SelectableList& list) {
  return {list.entries().begin(), list.entries().end()};
}

TEST(SelectableList, TheSelectionStaysOnItsEntryWhileOthersComeAndGo) {
  SelectableList list;
  list.Insert("b", 0);
  list.Insert("a", 0);
  list.Insert("c", 2);
  EXPECT_EQ(list.Select(1), "b");
  // b moves from 1 to 2 when front goes in before it, stays there when back is appended, and
  // returns to 1 when front is removed.
  list.Insert("front", 0);
  EXPECT_EQ(list.selected(), 2);
  list.Insert("back", 4);
  list.Remove(0);
  EXPECT_EQ(list.selected(), 1);
  EXPECT_EQ(list.SelectedText(), "b");
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"a", "b", "c", "back"}));
}

TEST(SelectableList, RemovingTheSelectedEntryLeavesNoneSelected) {
  SelectableList list;
  list.Insert("a", 0);
  list.Insert("b", 1);
  list.Select(1);
  list.Remove(1);
  EXPECT_EQ(list.selected(), -1);
  EXPECT_EQ(list.SelectedText(), "");
  EXPECT_EQ(list.Select(-1), "");
}

TEST(SelectableList, AnIndexWithNoEntryFailsAndChangesNothing) {
  SelectableList list;
  list.Insert("a", 0);
  list.Select(0);
  // Gives true only for a Failure with the code kInvalidIndex; a call that returns normally counts
  // as false.
  const auto invalid = [](auto call) {
    try {
      call();
    } catch (const Failure& failure) {
      return failure.code() == failure_code::kInvalidIndex;
    }
    return false;
  };
  // Insert takes an index equal to the size as an append, so with one entry 2 is already too high.
  // Select takes -1 for no selection, so -2 is the one that fails.
  EXPECT_TRUE(invalid([&] { list.Insert("x", 2); }));
  EXPECT_TRUE(invalid([&] { list.Insert("x", -1); }));
  EXPECT_TRUE(invalid([&] { list.Remove(1); }));
  EXPECT_TRUE(invalid([&] { list.Remove(-1); }));
  EXPECT_TRUE(invalid([&] { list.Select(1); }));
  EXPECT_TRUE(invalid([&] { list.Select(-2); }));
  EXPECT_EQ(Entries(list), std::vector<std::string>{"a"});
  EXPECT_EQ(list.selected(), 0);
}

}  // namespace
}  // namespace quorvel
