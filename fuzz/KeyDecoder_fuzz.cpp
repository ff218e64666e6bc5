// The keyboard reader over any bytes a terminal may send, in pieces that
// arrive either at once or after a pause: the keys it gives are exactly the
// ones a small model of the decoding table gives, and every byte is read.
//
// Input: pieces, each a header byte and up to 127 bytes. The header's low
// seven bits are the piece's length; its top bit says the piece comes after
// a pause longer than the reader waits inside a sequence. A piece without it
// comes while the reader waits, so splitting there changes nothing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "console/m_Input_Linux.h"
#include "fuzz/FuzzConsole.h"

namespace {

struct TPiece {
  bool AfterPause;
  std::string Bytes;
};

std::vector<TPiece> Pieces(const uint8_t* data, size_t size) {
  std::vector<TPiece> pieces;
  bool pause = false;
  for (size_t i = 0; i < size;) {
    const size_t len = data[i] & 0x7F;
    pause = pause || (data[i] & 0x80) != 0;
    ++i;
    const size_t take = len < size - i ? len : size - i;
    // An empty piece delivers nothing: its pause goes with the next bytes.
    if (take > 0) {
      pieces.push_back({pause, std::string(reinterpret_cast<const char*>(data + i), take)});
      pause = false;
    }
    i += take;
  }
  return pieces;
}

// The model of the decoding table. Keys are chars; an extended key is #0 and
// its scan code.
constexpr int kSelf = -1;  // the byte itself

struct TRule {
  int State;
  const char* Bytes;  // the bytes the rule is for
  std::vector<int> Keys;  // with kSelf for the byte; one scan code per byte when Ext
  bool Ext;
  int Next;
};

// Alt and a letter, digit, "-" or "=": its PC scan code.
const std::vector<std::pair<char, int>> kAltCodes = {
    {'q', 16}, {'w', 17}, {'e', 18}, {'r', 19}, {'t', 20}, {'y', 21}, {'u', 22}, {'i', 23}, {'o', 24}, {'p', 25},
    {'a', 30}, {'s', 31}, {'d', 32}, {'f', 33}, {'g', 34}, {'h', 35}, {'j', 36}, {'k', 37}, {'l', 38},
    {'z', 44}, {'x', 45}, {'c', 46}, {'v', 47}, {'b', 48}, {'n', 49}, {'m', 50},
    {'1', 120}, {'2', 121}, {'3', 122}, {'4', 123}, {'5', 124}, {'6', 125}, {'7', 126}, {'8', 127}, {'9', 128},
    {'0', 129}, {'-', 130}, {'=', 131}};

// State 1 is after ESC, 0 the end of the sequence, 255 drops one more byte.
// Ext rules give, for the n-th byte of Bytes, #0 and the n-th code.
const std::vector<TRule> kRules = {
    {1, "\n", {'\n'}, false, 0},
    {1, "[", {}, false, 2},
    {1, "O", {}, false, 7},
    {2, "1", {}, false, 4},
    {2, "2", {}, false, 5},
    {2, "3", {}, false, 6},
    {2, "456", {79, 73, 81}, true, 255},
    {2, "ABCD", {72, 80, 77, 75}, true, 0},
    {2, "G", {'5'}, false, 0},
    {2, "HKUV", {71, 79, 81, 73}, true, 0},
    {2, "[", {}, false, 3},
    {3, "ABCDE", {59, 60, 61, 62, 63}, true, 0},
    {4, "5", {}, false, 8},
    {4, "789", {64, 65, 66}, true, 255},
    {4, "~", {71}, true, 0},
    {5, "01", {67, 68}, true, 255},
    {5, "34", {133, 134}, true, 255},
    {5, "5689", {86, 87, 88, 89}, true, 255},
    {5, "~", {82}, true, 0},
    {6, "1234", {90, 91, 92, 93}, true, 255},
    {6, "~", {83}, true, 0},
    {7, "ABCD", {72, 80, 77, 75}, true, 0},
    {7, "FH", {79, 71}, true, 0},
    {7, "PQRS", {59, 60, 61, 62}, true, 0},
    {8, "~", {63}, true, 0},
};

// What any other byte does in each state.
const std::vector<TRule> kOtherwise = {
    {1, "", {kSelf, 27}, false, 0},
    {2, "", {kSelf, '[', 27}, false, 0},
    {3, "", {}, false, 0},
    {4, "", {}, false, 255},
    {5, "", {}, false, 255},
    {6, "", {}, false, 255},
    {7, "", {}, false, 0},
    {8, "", {}, false, 0},
    {255, "", {}, false, 0},
};

// One step: the keys the byte gives in the state, and the next state.
int Step(int state, char c, std::string& keys) {
  if (state == 1)
    for (const auto& [ch, code] : kAltCodes)
      if (ch == c) {
        keys += '\0';
        keys += static_cast<char>(code);
        return 0;
      }
  for (const TRule& r : kRules) {
    if (r.State != state) continue;
    for (size_t n = 0; r.Bytes[n] != '\0'; ++n) {
      if (r.Bytes[n] != c) continue;
      if (r.Ext) {
        keys += '\0';
        keys += static_cast<char>(r.Keys[n]);
      } else {
        for (int k : r.Keys) keys += static_cast<char>(k);
      }
      return r.Next;
    }
  }
  for (const TRule& r : kOtherwise)
    if (r.State == state) {
      for (int k : r.Keys) keys += k == kSelf ? c : static_cast<char>(k);
      return r.Next;
    }
  std::abort();
}

// The keys of the whole input. Cut[i]: byte i comes after a pause, so a
// sequence still open there ends before it.
std::string KeyModel(const std::string& in, const std::vector<bool>& cut) {
  std::string keys;
  for (size_t i = 0; i < in.size();) {
    const char b = in[i++];
    if (b == 127) {
      keys += '\b';
    } else if (b != 27) {
      keys += b;
    } else {
      std::string got;
      int state = 1;
      while (state != 0 && i < in.size() && !cut[i]) state = Step(state, in[i++], got);
      if (state == 1) got += '\x1b';
      // One call delivers what the sequence queued, #0 when it queued nothing.
      keys += got.empty() ? std::string(1, '\0') : got;
    }
  }
  return keys;
}

FuzzConsole* g_console = nullptr;
const std::vector<TPiece>* g_pieces = nullptr;
size_t g_next = 0;  // the next piece to send

void SendNext() { g_console->Keys(g_pieces->at(g_next).Bytes.data(), g_pieces->at(g_next).Bytes.size()); ++g_next; }

// The reader's wait inside a sequence: the next piece comes now unless a
// pause comes first; then the wait runs out and the sequence is cut.
void ArriveDuringWait(uint16_t) {
  if (g_next == g_pieces->size()) return;
  if (!g_pieces->at(g_next).AfterPause) SendNext();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzConsole console;
  g_console = &console;
  EscapeWait = ArriveDuringWait;
  const std::vector<TPiece> pieces = Pieces(data, size);
  g_pieces = &pieces;
  g_next = 0;

  std::string input;
  std::vector<bool> cut;
  for (const TPiece& p : pieces) {
    for (size_t i = 0; i < p.Bytes.size(); ++i) cut.push_back(i == 0 && p.AfterPause);
    input += p.Bytes;
  }
  const std::string expected = KeyModel(input, cut);

  // Pieces go out one at a time, each when the reader has used up the last.
  std::string got;
  while (true) {
    while (ConsoleIn->KeyWaiting()) {
      got += ConsoleIn->GetKey();
      if (got.size() > expected.size()) break;
    }
    if (got.size() > expected.size() || g_next == pieces.size()) break;
    SendNext();
  }
  if (got != expected) {
    std::fprintf(stderr, "keys: got %zu, model %zu\n", got.size(), expected.size());
    for (size_t i = 0; i < got.size() || i < expected.size(); ++i)
      std::fprintf(stderr, "%4zu: %4d %4d\n", i, i < got.size() ? static_cast<uint8_t>(got[i]) : -1,
                   i < expected.size() ? static_cast<uint8_t>(expected[i]) : -1);
    std::abort();
  }
  if (ConsoleIn->InBufCount != 0 || ConsoleIn->InputWaiting() || ConsoleIn->KeyHeld()) std::abort();
  return 0;
}
