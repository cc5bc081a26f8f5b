// The real program with its page files in a sticky directory that another user shares
// (as /tmp is): what that user put under a page file's name is left alone, and the job
// ends with a message that says what to do.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "support/other_user.h"
#include "support/seitwerk_pane.h"

namespace seitwerk::testing {
namespace {

std::string contentOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(SharedTempE2e, APageFileNameHeldByAnotherUserEndsTheJobWithAMessageAndStaysTheirs) {
  const std::optional<OtherUser> other = OtherUser::other();
  if (!other) GTEST_SKIP() << "only root can act as another user";
  SeitwerkPane pane{SEITWERK_BINARY};
  pane.writeFile("brief.txt", "geheim\r\n");
  std::filesystem::create_directories(pane.temp());
  ::chmod(pane.root().c_str(), 0755);
  OtherUser::makeShared(pane.temp());
  const std::filesystem::path planted = pane.temp() / "hf1.pge";
  ASSERT_EQ(other->run("umask 0; echo theirs > " + shellQuoted(planted.string())), 0);

  pane.start();
  pane.awaitMainMenu();
  pane.chooseFile("brief.txt");
  pane.session().type("P");
  pane.awaitExit();

  EXPECT_EQ(pane.session().exitStatus(), 5);
  EXPECT_FALSE(pane.session().alternateScreenOn());
  const std::string console = pane.consoleText();
  const std::string says[] = {"Laufzeitfehler 5", planted.string(), "gehört einem anderen Benutzer",
                              "TEMP auf ein eigenes Verzeichnis setzen"};
  for (const std::string& text : says)
    EXPECT_NE(console.find(text), std::string::npos) << console << "\nlacks " << text;
  EXPECT_EQ(contentOf(planted), "theirs\n");
  struct stat info {};
  ASSERT_EQ(::stat(planted.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, other->uid());
  EXPECT_EQ(pane.printerOutput().find("geheim"), std::string::npos);
}

}  // namespace
}  // namespace seitwerk::testing
