#include "quire/TextSections.h"

const TArticleEntry ArticleEntries[6] = {};
const TArticleEntry TutorEntries[6] = {};
const char* const BackLabel = "[ b a c k ]";

void ShowAbout() {}
void ShowEditorial() {}
void ArticlesMenu() {}
void TutorsMenu() {}
void ShowArticle(const std::string&, const std::string&, const std::string&, const std::string&) {}
