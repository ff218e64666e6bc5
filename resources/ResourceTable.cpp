/*
 * Finds an embedded resource by a linear scan of the table up to its null-named entry, comparing
 * names without regard to case.
 */
#include "resources/ResourceTable.h"

namespace {
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

const EmbeddedResource* FindEmbeddedResource(std::string_view name) {
  for (const EmbeddedResource* r = EmbeddedResourceTable(); r->Name; ++r) {
    std::string_view n(r->Name);
    if (n.size() != name.size()) continue;
    bool same = true;
    // Only the query is upper-cased, and only ASCII letters; the table's names are compared as
    // stored.
    for (std::size_t i = 0; i < n.size() && same; ++i) same = Upper(name[i]) == n[i];
    if (same) return r;
  }
  return nullptr;
}
