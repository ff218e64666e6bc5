// The data blocks linked into the executable, each under its upper-case name.
#pragma once

#include <cstddef>
#include <string_view>

struct EmbeddedResource {
  const char* Name;  // upper case
  const unsigned char* Data;
  std::size_t Size;
};

// The table of this executable, ended by an entry whose Name is null.
const EmbeddedResource* EmbeddedResourceTable();

// The resource of that name, compared without regard to case; null when none.
const EmbeddedResource* FindEmbeddedResource(std::string_view name);
