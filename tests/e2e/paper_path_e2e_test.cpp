// The paper path of the real program: every CUPS job states its sides, a printer that
// prints both sides gets a two-sided layout as one job in sheet order, and a side of
// blank padding alone is not printed.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/golden_job.h"
#include "support/poppler.h"
#include "support/private_cupsd.h"
#include "support/temporary_directory.h"

namespace seitwerk::testing {
namespace {

// A print without the menu and without a terminal, in the work directory; its status.
int printWithoutMenu(const TemporaryDirectory& work, const std::string& environment, const std::string& arguments) {
  int status = -1;
  commandOutput("cd '" + work.path().string() + "' && " + environment + " TEMP='" + work.path().string() + "' '" +
                    SEITWERK_BINARY + "' -p " + arguments + " </dev/null >/dev/null 2>>err.txt",
                &status);
  return status;
}

// The queue's jobs' sides once it has had `jobs` of them.
std::vector<std::string> sidesOfJobs(const PrivateCupsd& cupsd, const std::string& queue, std::size_t jobs) {
  std::vector<std::string> sides;
  for (int attempt = 0; attempt < 200; ++attempt) {
    sides.clear();
    for (auto& job : cupsd.jobAttributes(queue, "sides")) sides.push_back(job["sides"]);
    if (sides.size() >= jobs) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return sides;
}

// A queue whose default is two-sided gives it to every job that does not say otherwise:
// the passes of a run by hand would be printed back to back.
TEST(JobSidesE2e, EveryJobOfAOneSidedRunSaysSoOnAQueueThatDefaultsToTwoSided) {
  for (const std::string& reason : {PrivateCupsd::unavailableReason(), popplerMissing()})
    if (!reason.empty()) GTEST_SKIP() << reason;
  PrivateCupsd cupsd;
  TemporaryDirectory work;
  work.write("bericht.txt", reportText());
  for (const char* queue : {"P", "Q"}) {
    if (queue[0] == 'P') cupsd.addPdfQueue(queue);
    else cupsd.addRawQueue(queue);
    cupsd.tool(std::string("lpadmin -p ") + queue + " -o sides-default=two-sided-long-edge");
    const std::string environment = "CUPS_SERVER='" + cupsd.socket() + "'";
    const std::string target = std::string(" -d cups:") + queue + " bericht.txt";
    EXPECT_EQ(printWithoutMenu(work, environment, target), 0) << work.read("err.txt");
    EXPECT_EQ(printWithoutMenu(work, environment, "-m 4 --durchgang 1" + target), 0) << work.read("err.txt");
    EXPECT_EQ(printWithoutMenu(work, environment, "-m buch --durchgang 2" + target), 0) << work.read("err.txt");
    const std::vector<std::string> sides = sidesOfJobs(cupsd, queue, 3);
    EXPECT_GE(sides.size(), 3u) << queue;
    EXPECT_EQ(sides, std::vector<std::string>(sides.size(), "one-sided")) << queue;
  }
}

}  // namespace
}  // namespace seitwerk::testing
