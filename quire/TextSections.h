// The magazine's reading matter: the about and editorial pages, and the
// articles and tutorials menus whose entries open an article under the
// common header screen.
#pragma once

#include <string>

// One article of a section menu: the bar's label, the text resource, and the
// three texts written into the header's fields.
struct TArticleEntry {
  const char* Label;
  const char* Name;
  const char* Title;
  const char* Author;
  const char* Category;
};

// Entries 0 to 5 of each section menu; entry 6 is BackLabel.
extern const TArticleEntry ArticleEntries[6];
extern const TArticleEntry TutorEntries[6];
extern const char* const BackLabel;  // "[ b a c k ]"

// The about and editorial pages: their screen, with the text viewed on rows
// 5 to 22 over it.
void ShowAbout();
void ShowEditorial();

// The section menus; each returns when "[ b a c k ]" is chosen.
void ArticlesMenu();
void TutorsMenu();

// Plays the article header, writes Title, Author and Category into its
// fields and views the text resource Name in the window its marks span.
void ShowArticle(const std::string& Name, const std::string& Title, const std::string& Author,
                 const std::string& Category);
