// Running programs through the translating pseudo-terminal, and what every
// run through it must leave behind.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/MenuChecks.h"
#include "tests/VtHarness.h"

namespace vt {

// The magazine's command line as the translator's child: in a cross build
// the emulator's words first, as the translator runs it as given.
inline std::vector<std::string> Magazine() {
  std::vector<std::string> words = CommandLine(QUIRE_BINARY);
  words.push_back("--silent");
  return words;
}

// A terminal emulator that decodes UTF-8, with Locale (LANG).
inline RunOptions Translated(std::vector<std::string> args, const std::string& locale = "C.UTF-8") {
  RunOptions o;
  o.Args = std::move(args);
  o.Env = {"TERM=xterm-256color", "LANG=" + locale};
  o.Utf8 = true;
  return o;
}

inline bool MainMenuShows(const VtHarness& h, int high) {
  return BarShows(h, kMainBar, high, kMainAnsi);
}

// The main menu takes keys: Down moves its bar on, Esc leaves through the
// exit screen. That screen stays a second, so it is looked for in the
// output: a loaded machine may read it and the clear after it at once.
inline void MenuMovesAndLeaves(VtHarness& h) {
  h.Send(keys::Down);
  ASSERT_TRUE(h.WaitUntil([&] { return MainMenuShows(h, 1); }, "the bar one down"));
  h.Send(keys::Esc);
  ASSERT_TRUE(h.WaitForRawOutput("thanks for reading kestrel magazine"));
}

inline void ExpectCleanEnd(VtHarness& h, int code) {
  const ExitStatus s = h.WaitExit();
  EXPECT_TRUE(s.Exited && s.Code == code) << s.Describe() << "\n" << h.Dump();
  ExpectTerminalAsBefore(h);
  EXPECT_EQ(h.TmpDirEntries(), std::vector<std::string>{});
}

}  // namespace vt
