/*
 * Tests the keyboard reader by putting a pipe or a pseudo-terminal on descriptor 0, writing bytes
 * into the other end and reading keys back with GetKey. KeyboardTest swaps descriptor 0 in SetUp
 * and restores it in TearDown, and gtest builds a new fixture for each test, so every case starts
 * on an empty pipe with a fresh TInput. Two table-driven suites check the decoding, one byte
 * pattern at a time and as real terminals send their keys. The other tests cover a sequence across
 * the ring's end, waiting, flushing, the queue limit, the Alt table and the end of input. Hooks
 * such as EscapeWait and OnInputEnded are swapped for counters and put back in TearDown.
 */
#include "console/m_Input_Linux.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "console/m_Input.h"
#include "tests/support/CaseName.h"

namespace {

using named_cases::PrintTo;

// The escape byte as an int, so it compares directly with the values Keys returns.
constexpr int ESC = 27;

// Puts one end of a real descriptor in place of descriptor 0 for the test's
// lifetime and restores the original afterwards.
class StdinSwap {
 public:
  // dup(0) keeps the old descriptor 0 before dup2 overwrites it. fd is closed afterwards, so
  // descriptor 0 is then the only handle on that end.
  explicit StdinSwap(int fd) : saved_(dup(0)) {
    EXPECT_GE(saved_, 0);
    EXPECT_EQ(dup2(fd, 0), 0);
    close(fd);
  }
  // Puts the saved descriptor back on 0, then releases the copy.
  ~StdinSwap() {
    dup2(saved_, 0);
    close(saved_);
  }

 private:
  int saved_;
};

// Keys are fed through a pipe standing in for the terminal.
class KeyboardTest : public ::testing::Test {
 protected:
  // fds[0] is the read end and becomes descriptor 0; fds[1] stays with the test so Feed can write
  // into it.
  void SetUp() override {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    writeEnd_ = fds[1];
    swap_ = std::make_unique<StdinSwap>(fds[0]);
  }
  // Descriptor 0 is restored first. The write end is closed only if CloseWriteEnd has not already
  // done it and left -1.
  void TearDown() override {
    swap_.reset();
    if (writeEnd_ >= 0) close(writeEnd_);
  }
  void Feed(const std::string& bytes) {
    // A single write of all the bytes; the assertion fails the test when fewer are taken.
    ASSERT_EQ(write(writeEnd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Writes the bytes as soon as the reader has taken everything before them,
  // so they come by a read of their own while the decoder pauses.
  std::thread FeedWhenDrained(const std::string& bytes) {
    // bytes is captured by value because the thread may run after the caller's argument is gone.
    return std::thread([this, bytes] {
      // FIONREAD reports how many bytes still wait unread on descriptor 0. The thread yields until
      // that is 0, or until ioctl fails, which also ends the wait.
      int pending = 1;
      while (ioctl(0, FIONREAD, &pending) == 0 && pending > 0) std::this_thread::yield();
      // By now the reader has taken every earlier byte, so these arrive in a read of their own
      // while the decoder pauses.
      Feed(bytes);
    });
  }
  std::vector<int> Keys(size_t n) {
    // Each key is kept as 0..255 through uint8_t, so bytes above 127 match the tables' positive
    // values. Asking for more keys than the bytes give blocks, because GetKey then waits without
    // limit.
    std::vector<int> got;
    for (size_t i = 0; i < n; ++i) got.push_back(static_cast<uint8_t>(in_.GetKey()));
    return got;
  }
  void CloseWriteEnd() {
    // -1 tells TearDown there is nothing left to close.
    close(writeEnd_);
    writeEnd_ = -1;
  }

  // -1 while no write end is open.
  int writeEnd_ = -1;
  std::unique_ptr<StdinSwap> swap_;
  // Built with the fixture, before SetUp swaps descriptor 0; it touches descriptor 0 only when one
  // of its methods is called.
  TInput in_;
};

// ESC followed by rest; Esc("") is ESC alone.
std::string Esc(const char* rest) { return std::string(1, ESC) + rest; }

// One step writes its bytes (`late` by a separate write during the decoder's
// pause), then expects exactly these keys from successive GetKey calls.
struct Step {
  std::string bytes;
  std::vector<int> keys;
  // When not empty, these bytes are written by FeedWhenDrained and the step runs with a 300 ms
  // pause.
  std::string late = {};
};
// All steps of a case run in order on one reader, so a later step sees whatever an earlier one
// left behind.
struct DecodeCase {
  const char* Name;
  std::vector<Step> steps;
};

// For example, "ESC [2" with "4~" late: ESC then [ reaches state 2 and 2 reaches state 5 at once.
// The pause then waits, 4 queues #0 and 134 and moves to state 255, and the ~ is dropped.
const DecodeCase kDecodeCases[] = {
    // Plain bytes.
    {"plain letter", {{"a", {'a'}}}},
    {"Enter", {{"\r", {13}}}},
    {"Ctrl+C", {{"\x03", {3}}}},
    {"DEL is Backspace", {{"\x7f", {8}}}},
    {"NUL byte", {{std::string(1, '\0'), {0}}}},
    {"bytes above 127 one key each", {{"\xc4\xb3\xdb\xff", {0xc4, 0xb3, 0xdb, 0xff}}}},
    // After ESC.
    {"lone ESC", {{Esc(""), {ESC}}}},
    {"ESC ESC", {{Esc("\x1b"), {ESC, ESC}}}},
    {"ESC LF", {{Esc("\n"), {10}}}},
    {"Alt+x", {{Esc("x"), {0, 45}}}},
    {"Alt+q", {{Esc("q"), {0, 16}}}},
    {"Alt+m", {{Esc("m"), {0, 50}}}},
    {"Alt+0", {{Esc("0"), {0, 129}}}},
    {"Alt+-", {{Esc("-"), {0, 130}}}},
    {"Alt+=", {{Esc("="), {0, 131}}}},
    {"ESC upper case: byte first, ESC after", {{Esc("X"), {'X', ESC}}}},
    {"ESC byte above 127", {{Esc("\xe1"), {0xe1, ESC}}}},
    // ESC [
    {"ESC [ alone, next key on its own", {{Esc("["), {0}}, {"q", {'q'}}}},
    {"ESC [A", {{Esc("[A"), {0, 72}}}},
    {"ESC [B", {{Esc("[B"), {0, 80}}}},
    {"ESC [C", {{Esc("[C"), {0, 77}}}},
    {"ESC [D", {{Esc("[D"), {0, 75}}}},
    {"ESC [G is the plain 5", {{Esc("[G"), {'5'}}}},
    {"ESC [H", {{Esc("[H"), {0, 71}}}},
    {"ESC [K", {{Esc("[K"), {0, 79}}}},
    {"ESC [U", {{Esc("[U"), {0, 81}}}},
    {"ESC [V", {{Esc("[V"), {0, 73}}}},
    {"ESC [4~ drops the tilde", {{Esc("[4~"), {0, 79}}}},
    {"ESC [5~", {{Esc("[5~"), {0, 73}}}},
    {"ESC [6~", {{Esc("[6~"), {0, 81}}}},
    {"ESC [Z gives the bytes back", {{Esc("[Z"), {'Z', '[', ESC}}}},
    // ESC [[
    {"ESC [[A", {{Esc("[[A"), {0, 59}}}},
    {"ESC [[B", {{Esc("[[B"), {0, 60}}}},
    {"ESC [[C", {{Esc("[[C"), {0, 61}}}},
    {"ESC [[D", {{Esc("[[D"), {0, 62}}}},
    {"ESC [[E", {{Esc("[[E"), {0, 63}}}},
    {"ESC [[F is nothing", {{Esc("[[F"), {0}}}},
    // ESC [1
    {"ESC [1~", {{Esc("[1~"), {0, 71}}}},
    {"ESC [15~", {{Esc("[15~"), {0, 63}}}},
    {"ESC [15x is nothing", {{Esc("[15x"), {0}}}},
    {"ESC [17~", {{Esc("[17~"), {0, 64}}}},
    {"ESC [18~", {{Esc("[18~"), {0, 65}}}},
    {"ESC [19~", {{Esc("[19~"), {0, 66}}}},
    {"ESC [1;5A: #0, then the A still in the ring", {{Esc("[1;5A"), {0, 'A'}}}},
    // ESC [2
    {"ESC [2~", {{Esc("[2~"), {0, 82}}}},
    {"ESC [20~", {{Esc("[20~"), {0, 67}}}},
    {"ESC [21~", {{Esc("[21~"), {0, 68}}}},
    {"ESC [23~", {{Esc("[23~"), {0, 133}}}},
    {"ESC [24~", {{Esc("[24~"), {0, 134}}}},
    {"ESC [25~", {{Esc("[25~"), {0, 86}}}},
    {"ESC [26~", {{Esc("[26~"), {0, 87}}}},
    {"ESC [28~", {{Esc("[28~"), {0, 88}}}},
    {"ESC [29~", {{Esc("[29~"), {0, 89}}}},
    {"ESC [22~ is nothing", {{Esc("[22~"), {0}}}},
    // ESC [3
    {"ESC [3~", {{Esc("[3~"), {0, 83}}}},
    {"ESC [31~", {{Esc("[31~"), {0, 90}}}},
    {"ESC [32~", {{Esc("[32~"), {0, 91}}}},
    {"ESC [33~", {{Esc("[33~"), {0, 92}}}},
    {"ESC [34~", {{Esc("[34~"), {0, 93}}}},
    {"ESC [35~ is nothing", {{Esc("[35~"), {0}}}},
    // ESC O
    {"ESC OA", {{Esc("OA"), {0, 72}}}},
    {"ESC OB", {{Esc("OB"), {0, 80}}}},
    {"ESC OC", {{Esc("OC"), {0, 77}}}},
    {"ESC OD", {{Esc("OD"), {0, 75}}}},
    {"ESC OF", {{Esc("OF"), {0, 79}}}},
    {"ESC OH", {{Esc("OH"), {0, 71}}}},
    {"ESC OP", {{Esc("OP"), {0, 59}}}},
    {"ESC OQ", {{Esc("OQ"), {0, 60}}}},
    {"ESC OR", {{Esc("OR"), {0, 61}}}},
    {"ESC OS", {{Esc("OS"), {0, 62}}}},
    {"ESC OZ is nothing", {{Esc("OZ"), {0}}}},
    // Sequences in a row and split ones.
    {"two keys in one burst", {{Esc("[A") + Esc("[B") + "z", {0, 72, 0, 80, 'z'}}}},
    {"rest written during the pause", {{Esc(""), {0, 72}, "[A"}}},
    {"rest written during the pause, deeper", {{Esc("[2"), {0, 134}, "4~"}}},
    {"rest written after the pause", {{Esc("["), {0}}, {"A", {'A'}}}},
    {"ESC alone, then a letter after the pause", {{Esc(""), {ESC}}, {"x", {'x'}}}},
};

// Each DecodeCase gets its own fixture, so it starts on a fresh pipe.
class DecodeTest : public KeyboardTest, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(DecodeTest, BytesGiveKeys) {
  // The pause is kept so it can be put back at the end. EXPECT failures do not return early, so
  // that restore is always reached.
  const uint16_t pause = EscapePauseMs;
  for (const Step& step : GetParam().steps) {
    Feed(step.bytes);
    std::thread late;
    // Room for the feeding thread to be scheduled inside the pause, however busy the machine.
    EscapePauseMs = step.late.empty() ? pause : 300;
    // Started only after the early bytes are in the pipe; it waits until they have been read
    // before it writes the late ones.
    if (!step.late.empty()) late = FeedWhenDrained(step.late);
    std::vector<int> got = Keys(step.keys.size());
    // Joined before the keys are compared, because destroying a joinable std::thread calls
    // std::terminate.
    if (late.joinable()) late.join();
    EXPECT_EQ(got, step.keys);
    // KeyWaiting also polls descriptor 0, so stray bytes still in the pipe count as left over too.
    EXPECT_FALSE(in_.KeyWaiting()) << "keys left over";
  }
  EscapePauseMs = pause;
}

// Numbered: some names differ only in characters a test name cannot hold.
INSTANTIATE_TEST_SUITE_P(Table, DecodeTest, ::testing::ValuesIn(kDecodeCases), [](const auto& info) {
  // The index goes first, so two cases whose names come out alike still get distinct test names.
  return std::to_string(info.index) + "_" + named_cases::CaseName(info);
});

// What real terminals send for their keys, from their terminfo entries.
struct TermKey {
  // term and cap only name the test; the decoder sees the bytes alone.
  const char* term;
  const char* cap;
  std::string bytes;
  std::vector<int> keys;
};

// Where terminals send the same bytes, the same keys are expected; for example home as ESC [1~ or
// ESC OH gives #0 then 71.
const TermKey kTermKeys[] = {
    {"linux", "kcuu1", Esc("[A"), {0, 72}},
    {"linux", "kcud1", Esc("[B"), {0, 80}},
    {"linux", "kcub1", Esc("[D"), {0, 75}},
    {"linux", "kcuf1", Esc("[C"), {0, 77}},
    {"linux", "khome", Esc("[1~"), {0, 71}},
    {"linux", "kend", Esc("[4~"), {0, 79}},
    {"linux", "kpp", Esc("[5~"), {0, 73}},
    {"linux", "knp", Esc("[6~"), {0, 81}},
    {"linux", "kich1", Esc("[2~"), {0, 82}},
    {"linux", "kdch1", Esc("[3~"), {0, 83}},
    {"linux", "kf1", Esc("[[A"), {0, 59}},
    {"linux", "kf2", Esc("[[B"), {0, 60}},
    {"linux", "kf3", Esc("[[C"), {0, 61}},
    {"linux", "kf4", Esc("[[D"), {0, 62}},
    {"linux", "kf5", Esc("[[E"), {0, 63}},
    {"linux", "kf6", Esc("[17~"), {0, 64}},
    {"linux", "kf7", Esc("[18~"), {0, 65}},
    {"linux", "kf8", Esc("[19~"), {0, 66}},
    {"linux", "kf9", Esc("[20~"), {0, 67}},
    {"linux", "kf10", Esc("[21~"), {0, 68}},
    {"linux", "kf11", Esc("[23~"), {0, 133}},
    {"linux", "kf12", Esc("[24~"), {0, 134}},

    {"xterm", "kcuu1", Esc("OA"), {0, 72}},
    {"xterm", "kcud1", Esc("OB"), {0, 80}},
    {"xterm", "kcub1", Esc("OD"), {0, 75}},
    {"xterm", "kcuf1", Esc("OC"), {0, 77}},
    {"xterm", "khome", Esc("OH"), {0, 71}},
    {"xterm", "kend", Esc("OF"), {0, 79}},
    {"xterm", "kpp", Esc("[5~"), {0, 73}},
    {"xterm", "knp", Esc("[6~"), {0, 81}},
    {"xterm", "kich1", Esc("[2~"), {0, 82}},
    {"xterm", "kdch1", Esc("[3~"), {0, 83}},
    {"xterm", "kf1", Esc("OP"), {0, 59}},
    {"xterm", "kf2", Esc("OQ"), {0, 60}},
    {"xterm", "kf3", Esc("OR"), {0, 61}},
    {"xterm", "kf4", Esc("OS"), {0, 62}},
    {"xterm", "kf5", Esc("[15~"), {0, 63}},
    {"xterm", "kf6", Esc("[17~"), {0, 64}},
    {"xterm", "kf7", Esc("[18~"), {0, 65}},
    {"xterm", "kf8", Esc("[19~"), {0, 66}},
    {"xterm", "kf9", Esc("[20~"), {0, 67}},
    {"xterm", "kf10", Esc("[21~"), {0, 68}},
    {"xterm", "kf11", Esc("[23~"), {0, 133}},
    {"xterm", "kf12", Esc("[24~"), {0, 134}},

    {"screen", "kcuu1", Esc("OA"), {0, 72}},
    {"screen", "kcud1", Esc("OB"), {0, 80}},
    {"screen", "kcub1", Esc("OD"), {0, 75}},
    {"screen", "kcuf1", Esc("OC"), {0, 77}},
    {"screen", "khome", Esc("[1~"), {0, 71}},
    {"screen", "kend", Esc("[4~"), {0, 79}},
    {"screen", "kpp", Esc("[5~"), {0, 73}},
    {"screen", "knp", Esc("[6~"), {0, 81}},
    {"screen", "kich1", Esc("[2~"), {0, 82}},
    {"screen", "kdch1", Esc("[3~"), {0, 83}},
    {"screen", "kf1", Esc("OP"), {0, 59}},
    {"screen", "kf2", Esc("OQ"), {0, 60}},
    {"screen", "kf3", Esc("OR"), {0, 61}},
    {"screen", "kf4", Esc("OS"), {0, 62}},
    {"screen", "kf5", Esc("[15~"), {0, 63}},
    {"screen", "kf6", Esc("[17~"), {0, 64}},
    {"screen", "kf7", Esc("[18~"), {0, 65}},
    {"screen", "kf8", Esc("[19~"), {0, 66}},
    {"screen", "kf9", Esc("[20~"), {0, 67}},
    {"screen", "kf10", Esc("[21~"), {0, 68}},
    {"screen", "kf11", Esc("[23~"), {0, 133}},
    {"screen", "kf12", Esc("[24~"), {0, 134}},

    {"rxvt", "kcuu1", Esc("[A"), {0, 72}},
    {"rxvt", "kcud1", Esc("[B"), {0, 80}},
    {"rxvt", "kcub1", Esc("[D"), {0, 75}},
    {"rxvt", "kcuf1", Esc("[C"), {0, 77}},
    // The decoder knows no ESC [7~ or ESC [8~: "7"/"8" is given back with
    // "[" and ESC, and the "~" comes as a key of its own.
    {"rxvt", "khome", Esc("[7~"), {'7', '[', ESC, '~'}},
    {"rxvt", "kend", Esc("[8~"), {'8', '[', ESC, '~'}},
    {"rxvt", "kpp", Esc("[5~"), {0, 73}},
    {"rxvt", "knp", Esc("[6~"), {0, 81}},
    {"rxvt", "kich1", Esc("[2~"), {0, 82}},
    {"rxvt", "kdch1", Esc("[3~"), {0, 83}},
    // ESC [11~ to ESC [14~ are not decoded: ESC [1 followed by 1-4 drops the
    // rest, so F1-F4 give #0 alone.
    {"rxvt", "kf1", Esc("[11~"), {0}},
    {"rxvt", "kf2", Esc("[12~"), {0}},
    {"rxvt", "kf3", Esc("[13~"), {0}},
    {"rxvt", "kf4", Esc("[14~"), {0}},
    {"rxvt", "kf5", Esc("[15~"), {0, 63}},
    {"rxvt", "kf6", Esc("[17~"), {0, 64}},
    {"rxvt", "kf7", Esc("[18~"), {0, 65}},
    {"rxvt", "kf8", Esc("[19~"), {0, 66}},
    {"rxvt", "kf9", Esc("[20~"), {0, 67}},
    {"rxvt", "kf10", Esc("[21~"), {0, 68}},
    {"rxvt", "kf11", Esc("[23~"), {0, 133}},
    {"rxvt", "kf12", Esc("[24~"), {0, 134}},
};

// Lets gtest print a failing parameter as its terminal and capability.
void PrintTo(const TermKey& k, std::ostream* os) { *os << k.term << " " << k.cap; }

class TermKeyTest : public KeyboardTest, public ::testing::WithParamInterface<TermKey> {};

TEST_P(TermKeyTest, DecodesAsPcKey) {
  // The whole sequence is in the pipe before the first GetKey.
  Feed(GetParam().bytes);
  EXPECT_EQ(Keys(GetParam().keys.size()), GetParam().keys);
  EXPECT_FALSE(in_.KeyWaiting()) << "keys left over";
}

INSTANTIATE_TEST_SUITE_P(Terminfo, TermKeyTest, ::testing::ValuesIn(kTermKeys),
                         [](const auto& info) {
                           // term_cap is unique in the table, so every test name is distinct.
                           return std::string(info.param.term) + "_" + info.param.cap;
                         });

// A sequence that straddles the end of the byte ring arrives in two reads.
TEST_F(KeyboardTest, SequenceAcrossRingEnd) {
  // After 255 bytes both ring positions stand at 255, one slot short of the end of the 256-byte
  // ring.
  Feed(std::string(255, 'k'));
  EXPECT_EQ(Keys(255), std::vector<int>(255, 'k'));
  // Only one byte fits before the end, so the first read takes ESC alone and wraps the write
  // position to 0. The decoder's next read then takes "[A" from the start of the ring.
  Feed(Esc("[A"));
  EXPECT_EQ(Keys(2), (std::vector<int>{0, 72}));
  // Every byte was consumed, so the ring's count is back to 0.
  EXPECT_EQ(in_.InBufCount, 0);
}

TEST_F(KeyboardTest, WaitingAndWaits) {
  EXPECT_FALSE(in_.KeyWaiting());
  // With an empty pipe, WaitKey(0) polls once and returns false at once.
  EXPECT_FALSE(in_.WaitKey(0));
  Feed(Esc("OP") + "a");
  EXPECT_TRUE(in_.KeyWaiting());
  // Bytes are readable, so the unlimited wait returns at once.
  EXPECT_TRUE(in_.WaitKey(-1));
  // ESC O P and the "a" come in one read. GetKey decodes the sequence, hands out #0 and leaves 59
  // queued and "a" in the ring.
  EXPECT_EQ(in_.GetKey(), '\0');
  // Answered by KeyHeld from the queue, without asking the descriptor.
  EXPECT_TRUE(in_.WaitKey(0));  // the scan code is queued
  EXPECT_EQ(in_.GetKey(), 59);
  // Takes the "a" still in the ring.
  in_.FlushKeys();
  EXPECT_FALSE(in_.KeyWaiting());
}

// Everything typed ahead goes, whatever key the burst starts with.
TEST_F(KeyboardTest, FlushKeysDropsEverythingTypedAhead) {
  // Each burst arrives in one read, so nearly all of it sits in the ring when FlushKeys starts.
  const std::string bursts[] = {
      Esc("[A") + "xyz",                  // an extended key first: its scan code too
      std::string(1, '\0') + "abc",       // a typed #0 first: the rest of the ring too
      "q" + Esc("OP") + Esc("[B"),
      Esc("[2~") + std::string(200, 'k'),
  };
  for (const std::string& burst : bursts) {
    Feed(burst);
    in_.FlushKeys();
    EXPECT_FALSE(in_.KeyWaiting()) << "left over after flushing " << burst.size() << " bytes";
    // Not only the queue: the raw bytes in the ring are gone too.
    EXPECT_EQ(in_.InBufCount, 0);
    Feed("n");
    // A new key after the flush comes through alone, so nothing half-decoded was left behind.
    EXPECT_EQ(in_.GetKey(), 'n');
  }
}

// The decoder waits for the rest of a sequence only while none of it is there.
int gEscapeWaits = 0;
// Counts the wait, then sleeps the full time even if a byte arrives, so a test checks how many
// waits were made rather than how long they took.
void CountEscapeWait(uint16_t Ms) {
  ++gEscapeWaits;
  SleepMs(Ms);
}

class EscapeWaitTest : public KeyboardTest {
 protected:
  void SetUp() override {
    // The base SetUp runs first and TearDown undoes the steps in reverse, so the hook is replaced
    // only while descriptor 0 is swapped.
    KeyboardTest::SetUp();
    gEscapeWaits = 0;
    saved_ = EscapeWait;
    EscapeWait = CountEscapeWait;
  }
  void TearDown() override {
    EscapeWait = saved_;
    KeyboardTest::TearDown();
  }
  EscapeWaitProc saved_ = nullptr;
};

TEST_F(EscapeWaitTest, BufferedSequencesCostNoWait) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<int> keys;
    int waits;
  };
  std::string downs;
  // 180 bytes in one burst. Each GetKey decodes one sequence and queues just two keys, so the
  // 19-key queue never fills.
  for (int i = 0; i < 60; ++i) downs += Esc("[B");
  std::vector<int> downKeys;
  for (int i = 0; i < 60; ++i) downKeys.insert(downKeys.end(), {0, 80});
  // "a key, then a lone ESC" waits once: after ESC [A the second ESC stays in the ring, and when
  // it is decoded nothing follows it.
  const Case cases[] = {
      {"60 Down keys in one burst", downs, downKeys, 0},
      {"F6 then Alt+x", Esc("[17~") + Esc("x"), {0, 64, 0, 45}, 0},
      {"ESC ESC", Esc("\x1b"), {ESC, ESC}, 0},
      {"lone ESC waits once", Esc(""), {ESC}, 1},
      {"ESC [ cut short waits once, after the [", Esc("["), {0}, 1},
      {"a key, then a lone ESC", Esc("[A") + Esc(""), {0, 72, ESC}, 1},
  };
  for (const Case& c : cases) {
    // Reset for each case, since all cases share one fixture and one reader.
    gEscapeWaits = 0;
    Feed(c.bytes);
    EXPECT_EQ(Keys(c.keys.size()), c.keys) << c.what;
    EXPECT_EQ(gEscapeWaits, c.waits) << c.what;
    EXPECT_FALSE(in_.KeyWaiting()) << c.what;
  }
}

TEST(KeyQueue, HoldsNineteenKeys) {
  TInput in;
  // Twenty slots hold 19 keys: the write position may not reach the read position, so key 20 is
  // dropped.
  for (int i = 1; i <= 20; ++i) in.QueueKey(static_cast<char>(i));
  for (int i = 1; i <= 19; ++i) EXPECT_EQ(in.NextQueuedKey(), i);
  // An empty queue gives #0.
  EXPECT_EQ(in.NextQueuedKey(), '\0');
  // With one slot left an extended key keeps its #0 and loses its code.
  for (int i = 1; i <= 18; ++i) in.QueueKey('x');
  // The #0 takes the last slot; the code 72 would make the queue look empty, so it is dropped.
  in.QueueExtKey(72);
  for (int i = 1; i <= 18; ++i) in.NextQueuedKey();
  // The 19th key is the lone #0; the equal positions then show the queue empty, with no code
  // behind it.
  EXPECT_EQ(in.NextQueuedKey(), '\0');
  EXPECT_EQ(in.KeyReadPos, in.KeyWritePos);
}

TEST(AltKeys, ScanCodes) {
  TInput in;
  // The table written out again, checked index by index against AltKeyCode.
  const std::string chars = "qwertyuiopasdfghjklzxcvbnm1234567890-=";
  const int codes[] = {16,  17,  18,  19,  20,  21,  22,  23,  24,  25,  30,  31,  32,
                       33,  34,  35,  36,  37,  38,  44,  45,  46,  47,  48,  49,  50,
                       120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131};
  // Both lists must be the same length before they are walked together.
  ASSERT_EQ(chars.size(), std::size(codes));
  for (size_t i = 0; i < chars.size(); ++i)
    EXPECT_EQ(static_cast<uint8_t>(in.AltKeyCode(chars[i])), codes[i]) << chars[i];
  // Upper case and #0 are not in the table, so both give #0; the loop never reaches the string's
  // terminator.
  EXPECT_EQ(in.AltKeyCode('Q'), '\0');
  EXPECT_EQ(in.AltKeyCode('\0'), '\0');
}

// Standard input gone: the reader must hand over at once rather than let
// every menu spin on #0 keys.
int gInputEndedCalls = 0;
void CountInputEnded() { ++gInputEndedCalls; }

// Not a KeyboardTest: each test puts its own descriptor on 0 and counts the end-of-input reaction
// instead of ending the process.
class InputEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gInputEndedCalls = 0;
    saved_ = OnInputEnded;
    OnInputEnded = CountInputEnded;
  }
  void TearDown() override { OnInputEnded = saved_; }
  InputEndedProc saved_ = nullptr;
};

TEST_F(InputEndTest, PipeClosed) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  StdinSwap swap(fds[0]);
  ASSERT_EQ(write(fds[1], "z", 1), 1);
  // The only write end is closed, so after "z" a read returns 0.
  close(fds[1]);
  TInput in;
  EXPECT_EQ(in.GetKey(), 'z');
  EXPECT_EQ(gInputEndedCalls, 0);
  // End of file keeps descriptor 0 readable, so KeyWaiting stays true.
  EXPECT_TRUE(in.KeyWaiting());
  // read returns 0, so the hook runs once. With no byte in the ring ReadByte gives #0, which
  // GetKey queues and hands out.
  EXPECT_EQ(in.GetKey(), '\0');
  EXPECT_EQ(gInputEndedCalls, 1);
  // The hook runs again inside FlushKeys. But GetKey neither took a held key nor moved the ring's
  // read position, so the loop stops.
  in.FlushKeys();  // must end even though input stays "readable"
}

TEST_F(InputEndTest, TerminalHungUp) {
  // The master side plays the terminal; the slave end becomes descriptor 0.
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  termios raw{};
  tcgetattr(slave, &raw);
  // Raw mode so the bytes arrive as written, without line buffering, echo or translation.
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  StdinSwap swap(slave);
  ASSERT_EQ(write(master, "\x1b[A", 3), 3);
  TInput in;
  EXPECT_EQ(in.GetKey(), '\0');
  // ESC [A decodes as #0 followed by 72.
  EXPECT_EQ(in.GetKey(), 72);
  // Closing the master hangs up the slave, so the next read fails or returns 0.
  close(master);
  // The descriptor stays readable after the hang-up. ReadByte's failed read calls the hook and
  // GetKey hands out #0.
  EXPECT_EQ(in.GetKey(), '\0');
  EXPECT_EQ(gInputEndedCalls, 1);
}

}  // namespace
