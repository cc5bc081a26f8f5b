// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/source_input.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/program_end_capture.h"

namespace seitwerk {
namespace {

using testing::endOf;

TEST(ReportIoErrorTest, EndsWithTheMessageForOpenFailuresAndStatusTwoForAMissingSource) {
  JobRequest settings;
  // Printable characters as they are; control bytes and what is not UTF-8 made visible.
  settings.FileName = "brief\x1b]2;X\x07\xc3\xbc\x84.txt";
  // NOLINTNEXTLINE(clang-analyzer-optin.performance.Padding): the fields in the order a case reads
  struct Case {
    int code;
    std::optional<std::string> text;
    int status = 0;
  };
  const Case cases[] = {
      {0, std::nullopt},
      {1, std::nullopt},
      {2, "brief\\x1B]2;X\\x07\xc3\xbc\\x84.txt   nicht    gefunden ! \n", 2},
      {3, "brief\\x1B]2;X\\x07\xc3\xbc\\x84.txt   Pfad  nicht gefunden ! \n", 2},
      {4, "Disk Lese-/Schreibfehler ! \n"},
      {5, "Disk Lese-/Schreibfehler ! \n"},
      {152, "Disk Lese-/Schreibfehler ! \n"},
      {199, "Disk Lese-/Schreibfehler ! \n"},
      {200, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto end = endOf([&] { ReportIoError(c.code, settings); });
    ASSERT_EQ(end.has_value(), c.text.has_value()) << c.code;
    if (!end) continue;
    EXPECT_EQ(end->status(), c.status) << c.code;
    EXPECT_EQ(end->consoleText(), *c.text) << c.code;
  }
}

}  // namespace
}  // namespace seitwerk
