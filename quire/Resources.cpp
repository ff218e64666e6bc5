#include "quire/Resources.h"

#include "resources/ResourceTable.h"
#include "util/RunTime.h"

TResourceStream::TResourceStream(const std::string& Name) : Res(FindEmbeddedResource(Name)) {
  if (!Res) throw EResNotFound("Resource " + Name + " not found");
}

TResourceStream::~TResourceStream() = default;

std::size_t TResourceStream::Size() const { return Res->Size; }

std::size_t TResourceStream::Read(void* /*Buffer*/, std::size_t /*Count*/) { return 0; }

void WriteResource(const std::string& /*Name*/, const std::string& /*FileName*/) {}
void ShowResource(const std::string& /*Name*/) {}
void ShowHelp() {}
void ShowLogo() {}
void ShowScreenFile(const std::string& /*FileName*/) {}
