// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/other_user.h"

#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

// Runs shell commands under another account's user and group ids by starting setpriv as a child.
// The constructor is private, so run() works with ids that other() has looked up, and these never
// include uid 0.
extern char** environ;

namespace seitwerk::testing {

namespace {

constexpr const char* kSetpriv = "/usr/bin/setpriv";

}  // namespace

std::optional<OtherUser> OtherUser::other() {
  if (::geteuid() != 0 || ::access(kSetpriv, X_OK) != 0) return std::nullopt;
  const passwd* const nobody = ::getpwnam("nobody");
  if (nobody == nullptr || nobody->pw_uid == 0) return std::nullopt;
  return OtherUser(nobody->pw_uid, nobody->pw_gid);
}

int OtherUser::run(const std::string& shellCommand) const {
  const std::string reuid = "--reuid=" + std::to_string(uid_);
  const std::string regid = "--regid=" + std::to_string(gid_);
  // --clear-groups drops the supplementary groups inherited from root, which would otherwise still
  // grant access. The command stays one word, so only sh parses it.
  std::vector<std::string> words{kSetpriv, reuid, regid, "--clear-groups", "--", "/bin/sh", "-c", shellCommand};
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawn(&pid, kSetpriv, nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  // "exit 3" gives 3; a command ended by a signal gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void OtherUser::makeShared(const std::filesystem::path& directory) { ::chmod(directory.c_str(), 01777); }

// A quote closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

}  // namespace seitwerk::testing
