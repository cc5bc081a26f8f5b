// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A second real user for the tests in which another user plants or pre-creates files:
// `nobody`, reached through setpriv. Only root can become another user; a test that
// needs one skips when other() is empty.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace seitwerk::testing {

class OtherUser {
 public:
  // The other user, when this process can act as one.
  static std::optional<OtherUser> other();

  uid_t uid() const { return uid_; }
  // Runs the shell command as that user; its exit status (-1 when it could not run).
  int run(const std::string& shellCommand) const;
  // Makes the directory a shared temporary directory: world-writable and sticky, as
  // /tmp is.
  static void makeShared(const std::filesystem::path& directory);

 private:
  OtherUser(uid_t uid, gid_t gid) : uid_(uid), gid_(gid) {}
  uid_t uid_;
  gid_t gid_;
};

// The text quoted for sh: in single quotes.
std::string shellQuoted(const std::string& text);

}  // namespace seitwerk::testing
