// The entry tables of the two section menus.
#include "quire/TextSections.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(TextSections, EverySectionHasSixArticlesOfTheirOwn) {
  std::set<std::string> names;
  for (const auto* table : {ArticleEntries, TutorEntries})
    for (int i = 0; i < 6; ++i) {
      const TArticleEntry& e = table[i];
      EXPECT_TRUE(names.insert(e.Name).second) << e.Name << " in two entries";
      EXPECT_NE(std::string(e.Label), "");
      EXPECT_NE(std::string(e.Title), "");
      EXPECT_NE(std::string(e.Category), "");
      // Only the first tutorial goes without an author.
      EXPECT_EQ(std::string(e.Author).empty(), table == TutorEntries && i == 0) << e.Name;
    }
  EXPECT_EQ(std::string(BackLabel), "[ b a c k ]");
}

TEST(TextSections, LaterTutorialsAreTitledByTheirLabelWithoutTheLevel) {
  for (int i = 2; i < 6; ++i) {
    const std::string label = TutorEntries[i].Label;
    ASSERT_GT(label.size(), 6u);
    EXPECT_EQ(label[0], '[');
    EXPECT_EQ(label.substr(4, 2), "] ");
    EXPECT_EQ(label.substr(6), TutorEntries[i].Title);
  }
  EXPECT_EQ(std::string(TutorEntries[2].Label), "[avg] free pascal installation");
}

TEST(TextSections, TheReprintNamesTheMagazineItCameFrom) {
  EXPECT_EQ(std::string(ArticleEntries[1].Label), "the fall of hacker groups - [lowbaud]");
  EXPECT_EQ(std::string(ArticleEntries[1].Title), "the fall of hacker groups");
}

}  // namespace
