// SPDX-License-Identifier: GPL-3.0-or-later
// The CUPS client stack is loaded for a scheduler that asks for encryption, and for
// nothing else: the program does not link it, a local scheduler is spoken to without it,
// and one that needs it is refused with a message that says what is missing when it is
// not installed.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/golden_job.h"
#include "support/poppler.h"
#include "support/private_cupsd.h"
#include "support/temporary_directory.h"

namespace seitwerk::testing {
namespace {

struct Outcome {
  int status = -1;
  std::string output;  // standard output and error
};

// The program prints the file to cups:Q, with the environment given in front.
Outcome printToQ(const std::string& environment, const std::string& file) {
  Outcome outcome;
  outcome.output = commandOutput(environment + " '" SEITWERK_BINARY "' -p -d cups:Q '" + file + "' 2>&1 </dev/null",
                                 &outcome.status);
  return outcome;
}

// The job the queue gets: what a printer file gets of the same file, without the reset,
// which a queue is not sent as a job of its own.
std::string queueJob(const TemporaryDirectory& dir, const std::string& file) {
  commandOutput("'" SEITWERK_BINARY "' -p -d 'file:" + dir.file("file.pcl") + "' '" + file + "' 2>&1 </dev/null");
  const std::string printed = dir.read("file.pcl");
  return printed.ends_with(kGoldenReset) ? printed.substr(0, printed.size() - kGoldenReset.size())
                                         : "no reset in " + printed;
}

bool loadedLibcups(const std::string& output) { return output.find("file=libcups.so.2") != std::string::npos; }

class CupsLibraryE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string reason = PrivateCupsd::unavailableReason(); !reason.empty()) GTEST_SKIP() << reason;
    dir.write("bericht.txt", "Zeile\n");
    // A libcups that cannot be loaded, for the runs that must do without it.
    broken.write("libcups.so.2", "not a library");
  }
  std::string brokenLibcups() const { return "LD_LIBRARY_PATH='" + broken.path().string() + "'"; }

  TemporaryDirectory dir;
  TemporaryDirectory broken;
};

TEST(CupsStackE2e, TheProgramLinksNoPartOfTheCupsStack) {
  const std::string libraries = commandOutput("ldd '" SEITWERK_BINARY "'");
  ASSERT_FALSE(libraries.empty());
  for (const char* name : {"libcups", "gnutls", "krb5", "p11-kit"})
    EXPECT_EQ(libraries.find(name), std::string::npos) << name << " in\n" << libraries;
}

TEST_F(CupsLibraryE2e, ALocalSchedulerIsSpokenToWithoutLibcups) {
  PrivateCupsd cupsd;
  cupsd.addRawQueue("Q");
  const Outcome run =
      printToQ(brokenLibcups() + " LD_DEBUG=files CUPS_SERVER='" + cupsd.socket() + "'", dir.file("bericht.txt"));
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_FALSE(loadedLibcups(run.output)) << run.output;
  const std::string job = queueJob(dir, dir.file("bericht.txt"));
  EXPECT_EQ(cupsd.awaitOutput("Q", job), job);
  EXPECT_EQ(cupsd.jobCount("Q"), 1);
}

class EncryptingSchedulerE2e : public CupsLibraryE2e {
 protected:
  void SetUp() override {
    CupsLibraryE2e::SetUp();
    if (IsSkipped()) return;
    const std::string address = PrivateCupsd::networkAddress();
    if (address.empty()) GTEST_SKIP() << "no network address besides loopback";
    cupsd = std::make_unique<PrivateCupsd>(PrivateCupsd::Options{address, true});
    cupsd->addRawQueue("Q");
    // libcups keeps the scheduler's certificate under HOME, on first use.
    std::filesystem::create_directory(dir.file("home"));
    environment = "HOME='" + dir.file("home") + "' CUPS_SERVER='" + address + "'";
  }

  std::unique_ptr<PrivateCupsd> cupsd;
  std::string environment;
};

TEST_F(EncryptingSchedulerE2e, ASchedulerThatAsksForEncryptionGetsTheJobThroughLibcups) {
  const Outcome run = printToQ("LD_DEBUG=files " + environment, dir.file("bericht.txt"));
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(loadedLibcups(run.output)) << run.output;
  const std::string job = queueJob(dir, dir.file("bericht.txt"));
  EXPECT_EQ(cupsd->awaitOutput("Q", job), job);
  EXPECT_EQ(cupsd->jobCount("Q"), 1);
}

TEST_F(EncryptingSchedulerE2e, WithoutLibcupsSuchASchedulerIsRefusedWithAMessage) {
  const Outcome run = printToQ(brokenLibcups() + " " + environment, dir.file("bericht.txt"));
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.output.find("verlangt Verschlüsselung oder eine Anmeldung"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("CUPS-Bibliothek libcups.so.2"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("(Paket libcups2)"), std::string::npos) << run.output;
  EXPECT_EQ(cupsd->jobCount("Q"), 0);
}

}  // namespace
}  // namespace seitwerk::testing
