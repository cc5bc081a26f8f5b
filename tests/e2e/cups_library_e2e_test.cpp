// The CUPS client stack belongs to CUPS queues alone: the program does not link it, and
// a queue chosen without it is refused with a message that says what is missing.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/temporary_directory.h"

namespace seitwerk::testing {
namespace {

std::string commandOutput(const std::string& command, int& status) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return output;
  char chunk[512];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, n);
  status = ::pclose(pipe);
  return output;
}

TEST(CupsLibraryE2e, TheProgramLinksNoPartOfTheCupsStack) {
  int status = 0;
  const std::string libraries = commandOutput("ldd '" SEITWERK_BINARY "'", status);
  ASSERT_FALSE(libraries.empty());
  for (const char* name : {"libcups", "gnutls", "krb5", "p11-kit"})
    EXPECT_EQ(libraries.find(name), std::string::npos) << name << " in\n" << libraries;
}

TEST(CupsLibraryE2e, AQueueWithoutLibcupsIsRefusedWithAMessage) {
  TemporaryDirectory dir;
  dir.write("libcups.so.2", "not a library");
  dir.write("text.txt", "text\n");
  int status = 0;
  const std::string output = commandOutput("LD_LIBRARY_PATH='" + dir.path().string() + "' '" SEITWERK_BINARY
                                           "' -p -d cups:Q '" + dir.file("text.txt") + "' 2>&1 </dev/null",
                                           status);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_NE(output.find("CUPS-Bibliothek libcups.so.2"), std::string::npos) << output;
  EXPECT_NE(output.find("libcups2"), std::string::npos) << output;
}

}  // namespace
}  // namespace seitwerk::testing
