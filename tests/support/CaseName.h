// Tables of cases for parameterised tests, each case with its own Name. That
// name is what a reader sees: at the end of the test's name (CaseName) and
// wherever gtest prints the case (PrintTo: the test list, ctest's names, a
// failure), where gtest would otherwise dump the case's bytes. gtest finds the
// printer beside the case, so the namespace of a table's case type takes it in:
//   using named_cases::PrintTo;
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <concepts>
#include <ostream>
#include <string>
#include <string_view>

namespace named_cases {

template <class Case>
concept Named = requires(const Case& c) {
  { c.Name } -> std::convertible_to<std::string_view>;
};

template <Named Case>
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.Name;
}

// The name generator of INSTANTIATE_TEST_SUITE_P: the case's name with every
// character a test name cannot hold (anything but letters and digits) as '_'.
inline constexpr auto CaseName = [](const auto& info) {
  std::string name;
  for (const char ch : std::string_view(info.param.Name)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
};

}  // namespace named_cases
