// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A private CUPS scheduler for tests: its own configuration, spool and logs in a
// temporary directory, listening only on a Unix socket there, with raw queues that
// print into files. Stopped (SIGTERM to its pid) and removed when the object goes.

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "support/temporary_directory.h"

namespace seitwerk::testing {

class PrivateCupsd {
 public:
  // Why no private scheduler can run here, or empty when one can.
  static std::string unavailableReason();

  struct Options {
    // An address "HOST:PORT" to listen on as well, as a scheduler elsewhere on the network.
    std::string tcpListen;
    // Every connection but a local one must be encrypted (the scheduler asks for TLS with
    // 426 Upgrade Required and makes itself a certificate).
    bool encryptionRequired = false;
    // Every request must say who sends it (over the local socket: its credentials).
    bool loginRequired = false;
    // How many seconds the scheduler may keep a changed job in memory before it writes
    // it to its spool; negative for its own default (30).
    int dirtyCleanInterval = -1;
  };
  // An IPv4 address of this machine other than loopback, with a free TCP port
  // ("192.0.2.2:40123"), or empty when there is none.
  static std::string networkAddress();

  // Starts the scheduler and waits until it answers; throws std::runtime_error when it
  // does not come up.
  PrivateCupsd() : PrivateCupsd(Options{}) {}
  explicit PrivateCupsd(Options options);
  ~PrivateCupsd();
  PrivateCupsd(const PrivateCupsd&) = delete;
  PrivateCupsd& operator=(const PrivateCupsd&) = delete;

  // The scheduler's address, for CUPS_SERVER or a connection.
  const std::string& socket() const { return socket_; }
  // A socket path on which no scheduler listens.
  std::string deadSocket() const { return directory_.file("nobody.sock"); }

  // Adds an enabled, accepting queue whose jobs are written raw into outputFile(name).
  void addRawQueue(const std::string& name);
  std::string outputFile(const std::string& name) const;
  // Adds such a queue whose filter takes PDF (and raw jobs): its file gets the documents.
  void addPdfQueue(const std::string& name);
  // Adds such a queue with the driver of CUPS's sample PPD for the model ("laserjet",
  // "deskjet"), compiled from sample.drv with ppdc; a raw job passes its filters unchanged.
  // Throws when ppdc (cups-ppdc) is missing.
  void addSampleQueue(const std::string& name, const std::string& model);
  // Adds a driverless (IPP Everywhere) queue for the printer at the URI, as lpadmin -m
  // everywhere makes it, and waits until the scheduler has its driver.
  void addDriverlessQueue(const std::string& name, const std::string& printerUri);
  // One attribute of the queue in ipptool's words ("Printer - IPP Everywhere"); empty
  // when it has none. Throws when ipptool (cups-ipp-utils) is missing.
  std::string printerAttribute(const std::string& name, const std::string& attribute) const;
  // The driver file of the raw queues, for queues of a test's own making.
  std::string rawPpd() const { return directory_.file("raw.ppd"); }
  // The output of the queue's last job once it is complete and equals what is expected,
  // or whatever is there after a generous wait.
  std::string awaitOutput(const std::string& name, const std::string& expected) const;

  // Runs a CUPS command-line tool against this scheduler ("cupsdisable Q");
  // throws when it fails.
  void tool(const std::string& arguments) const;
  // How many jobs the queue has had, complete or not.
  int jobCount(const std::string& name) const;
  // The queue's jobs, oldest first, each as the attributes asked for ("job-name,media")
  // and their values in ipptool's words ("bericht.txt", "landscape"). Throws when
  // ipptool (cups-ipp-utils) is missing.
  std::vector<std::map<std::string, std::string>> jobAttributes(const std::string& name,
                                                                const std::string& attributes) const;
  bool isRunning() const;
  void stop();
  // Ends the scheduler at once (SIGKILL), as a crash would: what it had not written to
  // its spool yet is lost.
  void kill();
  // Starts the stopped scheduler again, with its queues, and waits until it answers.
  void start();

 private:
  void writeConfiguration();
  void end(int signal);
  std::string queueUri(const std::string& name) const;
  // ipptool's verbose answer to one request about the queue; the attribute lines follow
  // the operation's charset, language and printer-uri. Throws when ipptool is missing.
  std::string ippAnswer(const std::string& name, const std::string& operation,
                        const std::string& attributeLines) const;

  TemporaryDirectory directory_;
  Options options_;
  std::string socket_;
  pid_t pid_ = -1;
};

}  // namespace seitwerk::testing
