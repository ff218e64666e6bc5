#include "quire/TextViewer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "console/zConsole.h"
#include "quire/FramedBox.h"
#include "quire/InputDialog.h"
#include "util/RunTime.h"
#include "util/zFileIO.h"
#include "util/zStrings.h"

namespace {

constexpr char kUp = 72, kDown = 80, kPgUp = 73, kPgDn = 81, kHome = 71, kEnd = 79, kLeft = 75,
               kRight = 77, kF1 = 59, kF10 = 68;

// The corners every dialog of the program is drawn at.
constexpr Byte kDlgX1 = 15, kDlgY1 = 12, kDlgX2 = 67, kDlgY2 = 17;
// The dialog's field, where a failed save says why.
constexpr Byte kFieldX = 18, kFieldY = 14, kFieldWidth = 49;

Byte Wrap(LongInt n) { return static_cast<Byte>(n & 255); }

Byte OnScreenCol(Byte x) { return std::clamp<Byte>(x, 1, kConsoleCols); }
Byte OnScreenRow(Byte y) { return std::clamp<Byte>(y, 1, 25); }

// Only a to z change: the code page's own letters stay as they are.
std::string UpperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The attribute a pipe code gives, as the console's pipe writer takes it.
Byte PipeAttr(Byte current, int v) {
  if (v < 16) return static_cast<Byte>(v + (current & 0x70));
  return static_cast<Byte>(((v - 16) * 16 + (current & 15)) & 0xFF);
}

// What a row shows of a line from column From (0-based, as drawn) on, at
// most Take columns: the colour codes in force there, then the line's
// characters from RawFrom on, up to the last column shown and the codes
// straight after it. A code is never cut.
struct TRowText {
  ShortString S;
  LongInt Prefix = 0;  // characters of S before the line's own
  LongInt RawFrom = 0;
  // The columns S takes, counted over the line: a "|" that is no code there
  // stays one when the row ends one or two characters after it.
  LongInt Drawn = 0;
};

TRowText RowText(std::string_view line, LongInt from, LongInt take) {
  TRowText row;
  if (take <= 0) return row;
  size_t i = 0;
  // The last foreground and the last background code, in their order, set
  // the colours that all the codes before them set.
  std::string_view fore, back;
  bool backLast = false;
  for (LongInt drawn = 0; i < line.size() && drawn < from;) {
    if (const size_t n = PipeCodeLength(line, i)) {
      const std::string_view code = line.substr(i, n);
      const bool isBack = (TextToInt(ShortString(code.substr(1))) & 0xFF) >= 16;
      (isBack ? back : fore) = code;
      backLast = isBack;
      i += n;
    } else {
      ++drawn;
      ++i;
    }
  }
  std::string text = backLast ? std::string(fore) + std::string(back) : std::string(back) + std::string(fore);
  row.Prefix = static_cast<LongInt>(text.size());
  row.RawFrom = static_cast<LongInt>(i);
  size_t end = i;
  // The row is padded to one column more than it takes, codes included, in
  // one short string: a row crowded with codes ends before the code that
  // would not fit, instead of the padding's width wrapping round.
  size_t codes = text.size();
  LongInt& shown = row.Drawn;
  while (end < line.size()) {
    if (const size_t n = PipeCodeLength(line, end)) {
      codes += n;
      if (static_cast<size_t>(take) + 1 + codes > static_cast<size_t>(ShortString::kMax)) break;
      end += n;
    } else if (shown == take) {
      break;
    } else {
      ++shown;
      ++end;
    }
  }
  text.append(line.substr(i, end - i));
  row.S = ShortString(text);
  return row;
}

// The top bound of a pass: the last line on the window's last row at most.
LongInt BoundTop(LongInt top, LongInt winH, LongInt count) {
  if (top + winH > count - 1) top = count - 1 - winH;
  return count <= winH ? 0 : top;
}

// Lays S over Row from column X the way DrawRow draws it: same codes, same
// count of cells, same filling. Cols[i - 1] gets the column character i
// of S lands on, 0 for the characters of a code and those not drawn.
void LayPipeRow(std::array<TCharInfo, kConsoleCols + 1>& Row, std::array<Byte, 256>& Cols, Byte X,
                Byte Attr, const ShortString& S) {
  Cols.fill(0);
  LongInt pad = PipeDrawnColumns(S.View());
  int col = OnScreenCol(X);
  auto put = [&](char ch) {
    if (col <= kConsoleCols) Row[col] = {Attr, ch};
    ++col;
  };
  int i = 1;
  while (i <= S.Length()) {
    if (PipeCodeLength(S.View(), static_cast<size_t>(i - 1)) != 0) {
      Attr = PipeAttr(Attr, TextToInt(Copy(S, i + 1, 2)) & 0xFF);
      i += 2;
    } else {
      if (col <= kConsoleCols) Cols[i - 1] = static_cast<Byte>(col);
      put(S[i]);
      --pad;
    }
    if (pad == 0) break;
    ++i;
  }
  if (pad > 1)
    for (int n = pad & 0xFF; n > 0; --n) put(' ');
}

// A row filled with spaces to Width columns, and drawn with every column it
// holds: a "|" that is no code takes its column like any character, however
// many codes share the row (the row builder leaves room for the filling in
// a short string).
ShortString PaddedRow(const TRowText& Row, Byte Width) {
  return PadRight(Row.S, static_cast<uint8_t>(Row.S.Length() - Row.Drawn + Width), ' ');
}

void DrawRow(Byte X, Byte Y, Byte Attr, const ShortString& S) {
  ConsoleOut->PutPipeAt(X, Y, Attr, PipeDrawnColumns(S.View()), S);
}

// The bytes of FileName, which exists. Nothing for a named pipe or a device,
// shown as a missing file: the one would wait for a writer for ever, the
// other may never end. A file that cannot be opened or read, a directory
// among them, raises the run-time's file error.
std::optional<std::string> ReadTextFile(const std::string& FileName) {
  const int fd = OpenPlainFileForReading(FileName);
  if (fd < 0) {
    const int err = errno;
    struct stat st {};
    const bool found = stat(FileName.c_str(), &st) == 0;
    if (found && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return std::nullopt;
    throw EInOutError::FromErrno(found && S_ISDIR(st.st_mode) ? EISDIR : err);
  }
  std::string data;
  char buf[65536];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      close(fd);
      throw EInOutError::FromErrno(err);
    }
    if (n == 0) break;
    data.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return data;
}

}  // namespace

ttextviewer::ttextviewer() { FlushOutput(); }

ttextviewer::~ttextviewer() { delete FullImage; }

void ttextviewer::Load(const std::string& FileName) {
  Lines.clear();
  std::optional<std::string> data;
  if (access(FileName.c_str(), F_OK) == 0) data = ReadTextFile(FileName);
  if (data) {
    size_t start = 0;
    for (size_t i = 0; i < data->size(); ++i) {
      if ((*data)[i] != '\r' && (*data)[i] != '\n') continue;
      Lines.push_back(data->substr(start, i - start));
      if ((*data)[i] == '\r' && i + 1 < data->size() && (*data)[i + 1] == '\n') ++i;
      start = i + 1;
    }
    if (start < data->size()) Lines.push_back(data->substr(start));
  } else {
    Lines.push_back(" ");
  }
  TopLine = 0;
  LeftCol = 0;
}

void ttextviewer::ClearView() {
  const Byte last = Wrap(WinY + WinH);
  for (int r = WinY; r <= last; ++r) WriteAt(WinX, static_cast<Byte>(r), 0, RepeatChar(' ', WinW));
}

void ttextviewer::Run() {
  TViewerSearch search;
  ClearView();
  if (Lines.empty()) return;
  do {
    DrawPass(search);
  } while (HandleKey(ReadKey(), search));
}

void ttextviewer::DrawPass(const TViewerSearch& Search) {
  const LongInt count = static_cast<LongInt>(Lines.size());
  if (count == 0) return;
  TopLine = BoundTop(TopLine, WinH, count);

  const Byte attr = Wrap(ForeColor + BackColor * 16);
  matchDrawn_ = false;
  for (LongInt i = 0; i <= count - 1 && i <= WinH; ++i) {
    const TRowText row = RowText(Lines[static_cast<size_t>(TopLine + i)], LeftCol, WinW - 1);
    const ShortString s = PaddedRow(row, WinW);
    DrawRow(WinX, Wrap(WinY + i), attr, s);
    if (Search.MatchShown && TopLine + i == Search.MatchLine) {
      matchDrawn_ = true;
      matchY_ = Wrap(WinY + i);
      const Byte y = OnScreenRow(matchY_);
      for (int x = 1; x <= kConsoleCols; ++x)
        matchRow_[x] = {GetAttrAt(static_cast<Byte>(x), y), GetCharAt(static_cast<Byte>(x), y)};
      LayPipeRow(matchRow_, matchCols_, WinX, attr, s);
      matchPrefix_ = row.Prefix;
      matchFrom_ = row.RawFrom;
      matchTaken_ = row.S.Length() - row.Prefix;
    }
  }
  if (ScrollBar) {
    DrawScrollBar();
    // The bar goes through the shadow screen: its cell on the match's row is there.
    const Byte c = OnScreenCol(Wrap(WinX + WinW - 1));
    const Byte y = OnScreenRow(matchY_);
    matchRow_[c] = {GetAttrAt(c, y), GetCharAt(c, y)};
  }
  if (Search.MatchShown) HighlightMatch(Search);
}

void ttextviewer::DrawScrollBar() {
  const LongInt count = static_cast<LongInt>(Lines.size());
  if (count == 0) return;
  Byte len = Wrap(static_cast<LongInt>(std::trunc(double(WinH) * WinH / count)));
  if (len == 0) len = 1;
  if (WinH <= len) len = WinH;
  Byte pos = Wrap(static_cast<LongInt>(std::trunc(double(TopLine) / count * WinH)));
  if (pos > WinH) pos = Wrap(WinH - 1);
  const Byte col = Wrap(WinX + WinW - 1);
  const Byte track = Wrap(BarFore + BarBack * 16);
  const Byte thumb = Wrap(BarBack + BarFore * 16);
  for (int j = 0; j <= Wrap(WinH - 1); ++j) WriteAt(col, Wrap(WinY + j), track, " ");
  for (int j = 0; j <= len; ++j) WriteAt(col, Wrap(WinY + pos + j), thumb, " ");
}

bool ttextviewer::HandleKey(char Key, TViewerSearch& Search) {
  const LongInt count = static_cast<LongInt>(Lines.size());
  auto boundBottom = [&] {
    if (TopLine + WinH > count - 1) TopLine = count - 1 - WinH;
  };
  if (Key == 0) {
    const char code = ReadKey();
    switch (code) {
      case kUp: TopLine = std::max<LongInt>(TopLine - 1, 0); break;
      case kDown: ++TopLine; boundBottom(); break;
      case kPgUp: TopLine = std::max<LongInt>(TopLine - WinH, 0); break;
      case kPgDn: TopLine += WinH; boundBottom(); break;
      case kHome: LeftCol = 0; break;
      case kEnd: {
        // Measured as drawn; a text that fits stays where it is.
        LongInt widest = 0;
        for (const std::string& line : Lines) widest = std::max(widest, PipeDrawnColumns(line));
        LeftCol = std::max<LongInt>(widest - WinW - 1, 0);
        break;
      }
      case kLeft: LeftCol = std::max<LongInt>(LeftCol - 1, 0); break;
      case kRight: ++LeftCol; break;
      case kF1: HelpBox(); return true;
      case kF10: ToggleFullScreen(); return true;
      default: return true;
    }
    Search.MatchShown = false;  // every navigation key takes the highlight away
    return true;
  }
  switch (Key) {
    case 6: Find(Search); break;
    case 7: RepeatFind(Search); break;
    case 18: ResetView(); break;
    case 19: SaveLines(); break;
    case 25: ForgetFind(Search); break;
    case '+':
    case '-':
    case '/':
    case '*': ColorKey(Key); break;
    case 9:
    case 13:
    case 27: return false;
    default: break;
  }
  return true;
}

void ttextviewer::Find(TViewerSearch& Search) {
  Search.MatchLine = -1;  // a new search
  if (!InputDialog(kDlgX1, kDlgY1, kDlgX2, kDlgY2, " Find... ", "Enter word to find:",
                   Search.FindText)) {
    Search.MatchShown = false;
    return;
  }
  SearchFrom(TopLine, Search);
}

void ttextviewer::RepeatFind(TViewerSearch& Search) {
  if (Search.FindText.empty()) return;
  // The top bound may have moved TopLine back from the match: go on from the match.
  SearchFrom(Search.MatchLine >= 0 ? Search.MatchLine + 1 : TopLine + 1, Search);
}

void ttextviewer::ForgetFind(TViewerSearch& Search) {
  Search.MatchShown = false;
  Search.MatchLine = -1;
  Search.FindText.clear();
}

void ttextviewer::SearchFrom(LongInt First, TViewerSearch& Search) {
  const std::string wanted = UpperAscii(Search.FindText);
  const LongInt count = static_cast<LongInt>(Lines.size());
  // Nothing found, or no line left to try: no match is shown.
  Search.MatchShown = false;
  for (LongInt i = std::max<LongInt>(First, 0); i <= count - 1; ++i) {
    const std::string& line = Lines[static_cast<size_t>(i)];
    const size_t at = wanted.empty() ? std::string::npos : UpperAscii(line).find(wanted);
    if (at == std::string::npos) continue;
    TopLine = i;
    Search.MatchShown = true;
    Search.MatchLine = i;
    Search.MatchPos = static_cast<LongInt>(at) + 1;
    // Past the window: the match then starts in the first column.
    const LongInt drawn = PipeDrawnColumns(line, at);
    if (drawn + 1 > WinW) LeftCol = drawn;
    return;
  }
}

void ttextviewer::HighlightMatch(const TViewerSearch& Search) {
  const LongInt len = static_cast<LongInt>(Search.FindText.size());
  // A line out of the window (after Ctrl+R, say) has no highlight.
  if (!matchDrawn_) return;
  // Each character of the match goes where its row drew it; one scrolled
  // out, cut off or inside a pipe code has no cell and is not marked.
  for (LongInt k = 0; k < len; ++k) {
    const LongInt at = Search.MatchPos - 1 + k - matchFrom_;
    if (at < 0 || at >= matchTaken_) continue;
    const Byte c = matchCols_[static_cast<size_t>(matchPrefix_ + at)];
    if (c == 0) continue;
    const TCharInfo cell = matchRow_[c];
    WriteAt(c, matchY_, Wrap(cell.Attr - BackColor * 16 + 64), ShortString(cell.Ch));
  }
}

void ttextviewer::SaveLines() {
  std::string name;
  if (!InputDialog(kDlgX1, kDlgY1, kDlgX2, kDlgY2, " Save Article ", "Enter Filename:", name) ||
      name.empty())
    return;
  std::string error;
  if (SaveLinesTo(name, error)) return;
  // The dialog is still on the screen: its field says why, until a key.
  const ShortString text = Copy(ShortString("Cannot save: " + error), 1, kFieldWidth);
  WriteAt(kFieldX, kFieldY, 79, PadRight(text, kFieldWidth, ' '));
  ReadKey();
}

bool ttextviewer::SaveLinesTo(const std::string& FileName, std::string& Error) const {
  return SaveFileReplacing(
      FileName,
      [this] {
        std::string data;
        for (const std::string& line : Lines) data += line + '\n';
        return data;
      },
      Error);
}

void ttextviewer::ResetView() {
  ForeColor = 15;
  BackColor = 1;
  LeftCol = 0;
  TopLine = 0;
}

void ttextviewer::ColorKey(char Key) {
  switch (Key) {
    case '+':
      ForeColor = Wrap(ForeColor + 1);
      if (ForeColor > 15) ForeColor = 15;
      break;
    case '-':
      ForeColor = Wrap(ForeColor - 1);
      if (ForeColor > 200 && ForeColor < 255) ForeColor = 1;
      break;
    case '/':
      BackColor = Wrap(BackColor + 1);
      if (BackColor > 15) BackColor = 15;
      break;
    case '*':
      BackColor = Wrap(BackColor - 1);
      if (BackColor < 9) BackColor = 9;
      break;
    default: break;
  }
}

void ttextviewer::HelpBox() {
  ShowFramedBox(Wrap(WinX + 5), Wrap(WinY + 2), Wrap(WinX + WinW - 10), Wrap(WinY + 14), 0);
  WriteAt(Wrap(WinX + 7), Wrap(WinY + 3), 31, "Help");
  static const struct {
    int Row;
    const char* Text;
  } kHelp[] = {
      {5, "+-       : Change Font Color"},   {6, "/*       : Change Background Color"},
      {7, "CTRL + R : Resets Viewer"},       {8, "CTRL + F : Search"},
      {9, "CTRL + G : Repeat Search"},       {10, "CTRL + S : Save file to disk"},
      {12, "Press any key..."},
  };
  for (const auto& line : kHelp) WriteAt(Wrap(WinX + 9), Wrap(WinY + line.Row), 112, line.Text);
  ReadKey();
}

void ttextviewer::ToggleFullScreen() {
  FullScreen = !FullScreen;
  if (FullScreen) {
    SaveFullImage();
    // Drawn again at once: the shadow screen holds the window's rows blank,
    // so a short text's full screen shows none of the window under it.
    RestoreScreen(*FullImage);
    SavedWinX = WinX;
    SavedWinY = WinY;
    SavedWinW = WinW;
    SavedWinH = WinH;
    SavedTopLine = TopLine;
    // The screen model is 80 x 25 whatever the terminal: a bigger window
    // would pile its last rows onto row 25.
    const Byte cols = (TermCols == 0 || TermCols > kConsoleCols) ? kConsoleCols : TermCols;
    const Byte rows = (TermRows == 0 || TermRows > 25) ? 25 : TermRows;
    WinX = 1;
    WinY = 1;
    WinW = cols;
    WinH = static_cast<Byte>(rows - 1);
  } else {
    // The full screen's top bound moves the top line back to fill its rows;
    // unless the reader moved, the window shows the lines it showed before.
    if (TopLine == BoundTop(SavedTopLine, WinH, static_cast<LongInt>(Lines.size()))) TopLine = SavedTopLine;
    WinX = SavedWinX;
    WinY = SavedWinY;
    WinW = SavedWinW;
    WinH = SavedWinH;
    RestoreFullImage();  // the screen as it was before the first F10
  }
}

void ttextviewer::SaveFullImage() {
  delete FullImage;
  FullImage = new TConsoleImageRec{};
  SaveScreen(*FullImage);
  RestoreScreen(ScreenImage);
}

void ttextviewer::RestoreFullImage() {
  if (!FullImage) return;
  RestoreScreen(*FullImage);
  delete FullImage;
  FullImage = nullptr;
}

void ttextviewer::RestoreImage() {
  if (ImageSaved) RestoreScreen(ScreenImage);
}

void SetUpViewer(ttextviewer& Viewer, Byte X, Byte Y, Byte W, Byte H) {
  Viewer.ForeColor = 7;
  Viewer.BackColor = 16;
  Viewer.BarFore = 7;
  Viewer.BarBack = 0;
  Viewer.ScrollBar = true;
  Viewer.WinX = X;
  Viewer.WinY = Y;
  Viewer.WinW = W;
  Viewer.WinH = H;
}

void ViewTextFile(const std::string& FileName, LongInt X, LongInt Y, LongInt W, LongInt H) {
  ttextviewer viewer;
  SetUpViewer(viewer, Wrap(X), Wrap(Y), Wrap(W), Wrap(H));
  viewer.Load(FileName);
  viewer.Run();
}
