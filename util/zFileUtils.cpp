/*
 * Finds the running executable through the /proc/self/exe link and derives its name and directory
 * from that path. It lists a directory's plain files or subdirectories by scanning it with
 * FindFirst and FindNext, appending matches to the caller's vector. It computes edit distance with
 * a full dynamic-programming table.
 */
#include "util/zFileUtils.h"

#include <unistd.h>

#include <algorithm>

#include "util/zFileIO.h"
#include "util/zStrings.h"

namespace {

ShortString ExecutablePath() {
  char buf[ShortString::kMax + 1];
  // readlink writes no terminating #0, so only the n bytes it reports are used; when it fails, the
  // path is empty.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
  if (n <= 0) return ShortString();
  return ShortString(std::string_view(buf, static_cast<size_t>(n)));
}

}  // namespace

ShortString ProgramName() { return StripExt(ExecutablePath()); }

ShortString ProgramDir() { return AddSlash(PathPart(ExecutablePath())); }

void ListFiles(const ShortString& Dir, const ShortString& Text, std::vector<std::string>& List) {
  // Both the wanted text and each name are uppercased, so the Pos test ignores case.
  const ShortString want = UpperStr(Text);
  TSearchRec s;  // closed by its destructor also when List throws
  for (int32_t rc = FindFirst(AddSlash(Dir) + "*", faDirectory | faArchive, s); rc == 0; rc = FindNext(s))
    if ((s.Attr & faDirectory) == 0 && Pos(want, UpperStr(s.Name)) > 0) List.push_back(s.Name.Str());
  FindClose(s);
}

void ListDirs(const ShortString& Dir, std::vector<std::string>& List) {
  TSearchRec s;
  for (int32_t rc = FindFirst(AddSlash(Dir) + "*", faAnyFile, s); rc == 0; rc = FindNext(s))
    if ((s.Attr & faDirectory) != 0 && !s.Name.Empty() && s.Name != ShortString(".") &&
        s.Name != ShortString(".."))
      List.push_back(s.Name.Str());
  FindClose(s);
}

int32_t EditDistance(const ShortString& S, const ShortString& T) {
  const int n = S.Length(), m = T.Length();
  // This is a flattened (n+1) by (m+1) table: cell (i, j) holds the distance between the first i
  // characters of S and the first j of T. The strings are indexed from 1, so S[i] is the i-th
  // character.
  std::vector<int32_t> d(static_cast<size_t>((n + 1) * (m + 1)));
  auto at = [&](int i, int j) -> int32_t& { return d[static_cast<size_t>(i * (m + 1) + j)]; };
  for (int i = 0; i <= n; ++i) at(i, 0) = i;
  for (int j = 0; j <= m; ++j) at(0, j) = j;
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= m; ++j)
      at(i, j) = S[i] == T[j] ? at(i - 1, j - 1) : 1 + std::min({at(i - 1, j), at(i, j - 1), at(i - 1, j - 1)});
  return at(n, m);
}

int32_t EditDistanceNoCase(const ShortString& S, const ShortString& T) {
  return EditDistance(LowerStr(S), LowerStr(T));
}
