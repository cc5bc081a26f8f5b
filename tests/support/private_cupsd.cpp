// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/private_cupsd.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace seitwerk::testing {

namespace fs = std::filesystem;

namespace {

// Runs a CUPS scheduler of the test's own, with its configuration, spool, logs and socket in a
// temporary directory. The constructor writes the configuration, and start() forks cupsd and waits
// until lpstat reports it running. Queues are added through lpadmin and print to files, except the
// driverless ones, which print to a given URI; awaitOutput() reads those files back. Job and
// printer attributes come from ipptool's text, which is parsed here. The socket path ties all
// these calls to this scheduler, and pid_ tells whether there is a process to stop.
constexpr const char* kCupsd = "/usr/sbin/cupsd";

// Passes the job's bytes through unchanged.
constexpr const char* kRawFilter = R"SH(#!/bin/sh
if [ -n "$6" ]; then exec cat "$6"; else exec cat; fi
)SH";

// The cupsFilter line sends raw jobs through gziptoany, which in this scheduler's directory is the
// pass-through script above. pdfPpd() and addSampleQueue() repeat that line's text, so a change
// here has to be made there too.
constexpr const char* kRawPpd = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "RAWTEST.PPD"
*Manufacturer: "Test"
*Product: "(Raw)"
*ModelName: "Raw test printer"
*ShortNickName: "Raw test printer"
*NickName: "Raw test printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter: "application/vnd.cups-raw 0 gziptoany"
*OpenUI *PageSize: PickOne
*DefaultPageSize: A4
*PageSize A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*DefaultImageableArea: A4
*ImageableArea A4: "0 0 595 842"
*DefaultPaperDimension: A4
*PaperDimension A4: "595 842"
)PPD";

// A queue whose filter takes PDF: the jobs reach its file as PDF documents. A raw job
// passes too, as it reaches a real printer's backend.
std::string pdfPpd() {
  std::string ppd = kRawPpd;
  // Must equal the line in kRawPpd to the letter: if find() has no match, insert() throws
  // std::out_of_range.
  const std::string raw = "*cupsFilter: \"application/vnd.cups-raw 0 gziptoany\"\n";
  ppd.insert(ppd.find(raw), "*cupsFilter: \"application/pdf 0 gziptoany\"\n");
  // Replaces every occurrence, in the model name and both nicknames. The 16 is the length of "Raw
  // test printer", and the loop ends because the new text does not contain the old.
  for (std::size_t at; (at = ppd.find("Raw test printer")) != std::string::npos;)
    ppd.replace(at, 16, "PDF test printer");
  return ppd;
}

// The temporary stream is closed at the end of its statement, so the text is on file before the
// permissions change. Setting them explicitly makes the result independent of the umask.
void writeFile(const fs::path& path, const std::string& text, fs::perms perms) {
  std::ofstream(path, std::ios::binary) << text;
  fs::permissions(path, perms);
}

std::string shellQuoted(const std::string& text) { return "'" + text + "'"; }

std::string commandOutput(const std::string& command) {
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char chunk[256];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, n);
    ::pclose(pipe);
  }
  // The exit status is not passed on. Callers judge by the text, or let the shell print the status
  // into it.
  return output;
}

// A queue's name as a file name: every byte but ASCII letters and digits as _XX.
std::string plainName(const std::string& name) {
  static const char* const hex = "0123456789ABCDEF";
  std::string plain;
  for (const unsigned char c : name) {
    // The bound of 0x80 keeps out bytes that isalnum may accept as letters in some locales. The
    // underscore is no letter or digit either and becomes _5F, so each underscore in the result
    // begins an escape and different names give different files.
    if (std::isalnum(c) && c < 0x80) {
      plain += static_cast<char>(c);
    } else {
      plain += '_';
      // High half first, then low half: a blank, byte 20, becomes _20, and an umlaut of two UTF-8
      // bytes C3 BC becomes _C3_BC.
      plain += hex[c >> 4];
      plain += hex[c & 0xF];
    }
  }
  return plain;
}

// The name percent-encoded, as a URI's path takes it.
std::string encodedName(const std::string& name) {
  std::string encoded = plainName(name);
  // Works because plainName() leaves no underscore except as the start of an escape: "a_b" is
  // "a_5Fb" there and "a%5Fb" here.
  std::replace(encoded.begin(), encoded.end(), '_', '%');
  return encoded;
}

// A file that cannot be opened reads as empty, which lets awaitOutput() poll for one that does not
// exist yet.
std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

std::string PrivateCupsd::unavailableReason() {
  if (::access(kCupsd, X_OK) != 0) return std::string(kCupsd) + " is not installed";
  return {};
}

// Gives "address:port" for the first IPv4 address on an interface that is not loopback, or an
// empty string when there is none or no port can be bound on it.
std::string PrivateCupsd::networkAddress() {
  ifaddrs* interfaces = nullptr;
  if (::getifaddrs(&interfaces) != 0) return {};
  std::string host;
  for (ifaddrs* i = interfaces; i && host.empty(); i = i->ifa_next) {
    // An interface may come without an address, so the pointer is tested before its family is
    // read.
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || (i->ifa_flags & IFF_LOOPBACK)) continue;
    char text[INET_ADDRSTRLEN];
    if (::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr, text, sizeof text)) host = text;
  }
  ::freeifaddrs(interfaces);
  if (host.empty()) return {};
  // A port the kernel hands out now, free when the scheduler takes it a moment later.
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  ::inet_pton(AF_INET, host.c_str(), &address.sin_addr);
  socklen_t length = sizeof address;
  // The port in the address is still 0, which asks the kernel to choose; getsockname then reads
  // the choice.
  const bool bound = ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0;
  ::close(probe);
  return bound ? host + ":" + std::to_string(ntohs(address.sin_port)) : std::string();
}

// The socket's path is made from directory_, so that member has to be initialised before socket_.
// The files must be written before start(), which hands them to cupsd.
PrivateCupsd::PrivateCupsd(Options options) : options_(std::move(options)), socket_(directory_.file("cups.sock")) {
  writeConfiguration();
  start();
}

void PrivateCupsd::start() {
  // A scheduler that is already started is left alone. After stop() or kill() the pid is -1, and a
  // new start uses the same configuration and spool.
  if (pid_ > 0) return;
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  // The option -f keeps cupsd in the foreground, so pid_ remains the scheduler's own pid, the one
  // that end() signals and waits for. If the exec fails, the child leaves with 127 and the wait
  // below runs out.
  if (pid_ == 0) {
    const std::string conf = directory_.file("cupsd.conf");
    const std::string files = directory_.file("cups-files.conf");
    ::execl(kCupsd, kCupsd, "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Up to 200 tries 25 ms apart, so at least 5 seconds plus the time that lpstat takes.
  for (int attempt = 0; attempt < 200; ++attempt) {
    if (isRunning()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  // Needed because the destructor does not run when this throws out of the constructor.
  stop();
  throw std::runtime_error("the private cupsd did not come up; see " + directory_.file("log/error_log"));
}

PrivateCupsd::~PrivateCupsd() { stop(); }

// SIGTERM lets the scheduler shut down in order and save its state.
void PrivateCupsd::stop() { end(SIGTERM); }

// SIGKILL cannot be caught, so the scheduler ends as in a crash, without saving anything more.
void PrivateCupsd::kill() { end(SIGKILL); }

// Waits until the process is gone, so that on return nothing of it holds the socket or the spool.
// The reset to -1 makes another call do nothing and lets start() run again.
void PrivateCupsd::end(int signal) {
  if (pid_ <= 0) return;
  ::kill(pid_, signal);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

void PrivateCupsd::writeConfiguration() {
  const fs::path dir = directory_.path();
  // The filters run as another user, who must reach them and the spool.
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  // bin/filter is a real directory, unlike the links made next to it, because the tests put
  // filters of their own there.
  for (const char* sub : {"spool", "spool/tmp", "cache", "state", "log", "bin", "bin/filter", "ssl"})
    fs::create_directories(dir / sub);
  // ServerBin points at this directory, so the system's backends and helpers are linked in under
  // the names that cupsd looks for. Those not installed are left out.
  for (const char* sub : {"backend", "daemon", "notifier"})
    if (fs::exists(fs::path("/usr/lib/cups") / sub))
      fs::create_directory_symlink(fs::path("/usr/lib/cups") / sub, dir / "bin" / sub);
  const fs::perms program = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec;
  writeFile(dir / "bin/filter/gziptoany", kRawFilter, program);
  const fs::perms readable = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                             fs::perms::others_read;
  writeFile(dir / "raw.ppd", kRawPpd, readable);
  writeFile(dir / "pdf.ppd", pdfPpd(), readable);
  // A driverless queue's PDF goes through the system's pdftopdf (cups-filters), when there.
  if (fs::exists("/usr/lib/cups/filter/pdftopdf"))
    fs::create_symlink("/usr/lib/cups/filter/pdftopdf", dir / "bin/filter/pdftopdf");

  const std::string d = dir.string();
  // A directive is written only when its option asks for it: an empty tcpListen leaves just the
  // socket, and a negative dirtyCleanInterval keeps the scheduler's default, while 0 is written
  // out. Loops over options do not exist here, so a new option needs its own line. With
  // loginRequired, the policy asks for a valid user on every operation, using the Basic type set
  // as default above it.
  std::ofstream(dir / "cupsd.conf")
      << "Listen " << socket_ << "\n"
      << (options_.tcpListen.empty() ? "" : "Listen " + options_.tcpListen + "\n")
      << (options_.encryptionRequired ? "DefaultEncryption Required\n" : "") << "LogLevel warn\n"
      << (options_.dirtyCleanInterval >= 0
              ? "DirtyCleanInterval " + std::to_string(options_.dirtyCleanInterval) + "\n"
              : "")
      << "Browsing No\n"
      << "WebInterface No\n"
      << (options_.loginRequired ? "DefaultAuthType Basic\n" : "DefaultAuthType None\n") << "<Location />\n"
      << (options_.encryptionRequired ? "  Encryption Required\n" : "")
      << "  Order allow,deny\n  Allow all\n</Location>\n"
      << "<Policy default>\n  JobPrivateValues none\n"
      << "  <Limit All>\n"
      << (options_.loginRequired ? "    AuthType Default\n    Require valid-user\n" : "") << "    Order deny,allow\n"
      << "    Allow all\n  </Limit>\n</Policy>\n";
  std::ofstream(dir / "cups-files.conf")
      << "FileDevice Yes\n"
      << "SystemGroup root\n"
      << "ServerRoot " << d << "\n"
      << "ServerBin " << d << "/bin\n"
      << "RequestRoot " << d << "/spool\n"
      << "TempDir " << d << "/spool/tmp\n"
      << "CacheDir " << d << "/cache\n"
      << "StateDir " << d << "/state\n"
      << "AccessLog " << d << "/log/access_log\n"
      << "ErrorLog " << d << "/log/error_log\n"
      << "PageLog " << d << "/log/page_log\n"
      << (options_.encryptionRequired ? "ServerKeychain " + d + "/ssl\nCreateSelfSignedCerts yes\n" : "");
}

bool PrivateCupsd::isRunning() const {
  // lpstat exits 0 even when nothing answers: its text tells.
  return commandOutput("lpstat -h " + shellQuoted(socket_) + " -r 2>&1").find("is running") != std::string::npos;
}

void PrivateCupsd::tool(const std::string& arguments) const {
  // The server option must follow the program's name, so the arguments are split at the first
  // blank: "lpadmin -p x" becomes "lpadmin -h 'SOCKET' -p x". The rest keeps its leading blank.
  const std::string program = arguments.substr(0, arguments.find(' '));
  const std::string rest = arguments.substr(program.size());
  const std::string command = program + " -h " + shellQuoted(socket_) + rest + " 2>&1";
  // commandOutput() returns text alone, so the shell prints the exit status after the command's
  // own output, where it is looked for.
  const std::string output = commandOutput(command + "; echo \"exit=$?\"");
  if (output.find("exit=0") == std::string::npos) throw std::runtime_error(command + " failed: " + output);
}

int PrivateCupsd::jobCount(const std::string& name) const {
  // lpstat prints a line for each job, and "-W all" includes the completed ones. Errors are
  // discarded, so a failed query counts as 0.
  const std::string listing =
      commandOutput("lpstat -h " + shellQuoted(socket_) + " -W all -o " + shellQuoted(name) + " 2>/dev/null");
  int lines = 0;
  for (char c : listing) lines += c == '\n';
  return lines;
}

std::vector<std::map<std::string, std::string>> PrivateCupsd::jobAttributes(const std::string& name,
                                                                            const std::string& attributes) const {
  // The scheduler puts a completed job's attributes away within a second or so, and
  // answers a Get-Jobs that asks only for what it keeps in memory (job-id, job-name,
  // job-state and the like) from there, where a job made since it started has no name.
  // One attribute more (job-uuid) makes it read each job's file again.
  const std::string listing =
      ippAnswer(name, "Get-Jobs",
                "ATTR keyword which-jobs all\nATTR keyword requested-attributes job-id,job-uuid," + attributes +
                    "\n");
  // The answer's attributes follow its status code: those of the operation, then each
  // job's, the jobs parted by a separator.
  const bool uuidAsked = ("," + attributes + ",").find(",job-uuid,") != std::string::npos;
  std::vector<std::map<std::string, std::string>> jobs;
  std::size_t at = listing.find("status-code = ");
  // Without a status code there was no answer to parse, and the text is ipptool's own message.
  if (at == std::string::npos) throw std::runtime_error("ipptool: " + listing);
  at = listing.find('\n', at);
  std::map<std::string, std::string> job;
  // At the top of each round, at stands on the line feed before the next line to read. It becomes
  // npos after a last line without one, which ends the loop.
  while (at != std::string::npos && at + 1 < listing.size()) {
    const std::size_t end = listing.find('\n', at + 1);
    std::string line = listing.substr(at + 1, (end == std::string::npos ? listing.size() : end) - at - 1);
    line.erase(0, line.find_first_not_of(' '));
    at = end;
    // A separator closes the job collected so far; the attributes after it belong to the next.
    if (line == "-- separator --") {
      jobs.push_back(job);
      job.clear();
    } else if (const std::size_t equals = line.find(" = "); equals != std::string::npos) {
      // A line such as "job-state (enum) = completed" gives the name up to the first blank,
      // "job-state", and as value all that follows " = ", here "completed".
      const std::string attribute = line.substr(0, line.find(' '));
      // Drops the attributes of the operation, which stand before the first job's and would
      // otherwise be mixed into it, and the job-uuid that was requested only for its effect on the
      // scheduler.
      if (!attribute.starts_with("attributes-") && attribute != "limit" && attribute != "status-message" &&
          (attribute != "job-uuid" || uuidAsked))
        job[attribute] = line.substr(equals + 3);
    }
  }
  // No separator follows the last job, so it is added here; an answer without jobs leaves the map
  // empty and adds nothing.
  if (!job.empty()) jobs.push_back(job);
  return jobs;
}

std::string PrivateCupsd::outputFile(const std::string& name) const {
  return directory_.file(plainName(name) + ".out");
}

void PrivateCupsd::addRawQueue(const std::string& name) {
  // Behind -p, the option -E enables the queue and makes it accept jobs; before it, lpadmin would
  // take it as a demand for encryption. tool() puts only the server option in front, so the order
  // holds.
  tool("lpadmin -p " + shellQuoted(name) + " -E -v " + shellQuoted("file://" + outputFile(name)) + " -P " +
       shellQuoted(directory_.file("raw.ppd")));
}

void PrivateCupsd::addPdfQueue(const std::string& name) {
  tool("lpadmin -p " + shellQuoted(name) + " -E -v " + shellQuoted("file://" + outputFile(name)) + " -P " +
       shellQuoted(directory_.file("pdf.ppd")));
}

void PrivateCupsd::addSampleQueue(const std::string& name, const std::string& model) {
  const std::string ppd = directory_.file(model + ".ppd");
  // ppdc is run only when the model's PPD is not there yet, so a second queue of the same model
  // uses the file already made.
  if (::access(ppd.c_str(), R_OK) != 0) {
    const std::string output = commandOutput("ppdc -d " + shellQuoted(directory_.path().string()) +
                                             " /usr/share/cups/drv/sample.drv 2>&1; echo \"exit=$?\"");
    if (output.find("exit=0") == std::string::npos || ::access(ppd.c_str(), R_OK) != 0)
      throw std::runtime_error("ppdc (cups-ppdc) made no " + model + ".ppd: " + output);
  }
  // A raw job passes the scheduler's raw filter, as on the raw queues.
  const std::string raw = "*cupsFilter: \"application/vnd.cups-raw 0 gziptoany\"\n";
  // The line is put before the PPD's first filter line. The test for it keeps a second call for
  // the same model from adding it twice.
  if (fileText(ppd).find(raw) == std::string::npos) {
    std::string driver = fileText(ppd);
    driver.insert(driver.find("*cupsFilter:"), raw);
    writeFile(ppd, driver,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  }
  // The drivers' raster filter, which a raw job never reaches; a queue whose filter is
  // missing is stopped.
  const fs::path filter = directory_.path() / "bin/filter/rastertohp";
  if (!fs::exists(filter))
    writeFile(filter, "#!/bin/sh\necho 'ERROR: no raster driver in the tests' >&2\nexit 1\n",
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                  fs::perms::others_exec);
  tool("lpadmin -p " + name + " -E -v " + shellQuoted("file://" + outputFile(name)) + " -P " + shellQuoted(ppd));
}

void PrivateCupsd::addDriverlessQueue(const std::string& name, const std::string& printerUri) {
  // The model "everywhere" has the driver made from what the printer itself reports, so the
  // printer must be answering at this URI already.
  tool("lpadmin -p " + name + " -E -v " + shellQuoted(printerUri) + " -m everywhere");
  // The scheduler takes the queue's new driver a moment after lpadmin returns.
  for (int attempt = 0; attempt < 200; ++attempt) {
    // Asked up to 200 times, 25 ms apart, which gives the driver 5 seconds or more to appear.
    if (printerAttribute(name, "printer-make-and-model").find("IPP Everywhere") != std::string::npos) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  throw std::runtime_error("the driverless queue " + name + " did not get its driver");
}

std::string PrivateCupsd::printerAttribute(const std::string& name, const std::string& attribute) const {
  const std::string listing =
      ippAnswer(name, "Get-Printer-Attributes", "ATTR keyword requested-attributes " + attribute + "\n");
  // The blank and bracket end the name, so that "printer-state" does not match the line of
  // "printer-state-reasons".
  const std::string key = attribute + " (";
  // The search begins at the status code because ipptool's verbose text shows the request before
  // it. With no status code nothing is found, and the result is empty.
  const std::size_t at = listing.find(key, listing.find("status-code = "));
  if (at == std::string::npos) return {};
  // The 3 skips " = ", and the value runs to the end of the line: "printer-state (enum) = idle"
  // gives "idle".
  const std::size_t value = listing.find(" = ", at) + 3;
  return listing.substr(value, listing.find('\n', value) - value);
}

std::string PrivateCupsd::ippAnswer(const std::string& name, const std::string& operation,
                                    const std::string& attributeLines) const {
  if (::access("/usr/bin/ipptool", X_OK) != 0) throw std::runtime_error("ipptool (cups-ipp-utils) is not installed");
  const std::string test = directory_.file("request.test");
  // The stream is a temporary, closed at the end of this statement and so before ipptool reads the
  // file. ipptool replaces $uri with the URI from its command line. Each request overwrites the
  // same file, so two must not run at once on one object.
  std::ofstream(test) << "{\nOPERATION " << operation << "\nGROUP operation-attributes-tag\n"
                      << "ATTR charset attributes-charset utf-8\n"
                      << "ATTR naturalLanguage attributes-natural-language en\n"
                      << "ATTR uri printer-uri $uri\n"
                      << attributeLines << "}\n";
  // The errors are taken along, so that a caller can put them into its exception.
  return commandOutput("ipptool -t -v " + shellQuoted(queueUri(name)) + " " + shellQuoted(test) + " 2>&1");
}

std::string PrivateCupsd::queueUri(const std::string& name) const {
  // The scheduler's socket as the host of the URI, its slashes escaped.
  std::string host;
  // A bare slash would end the host part of the URI: "/tmp/cups.sock" becomes
  // "%2Ftmp%2Fcups.sock".
  for (char c : socket_) host += c == '/' ? std::string("%2F") : std::string(1, c);
  return "ipp://" + host + "/printers/" + encodedName(name);
}

std::string PrivateCupsd::awaitOutput(const std::string& name, const std::string& expected) const {
  std::string output;
  // Polls up to 400 times at 50 ms, about 20 seconds. When the time is up, the last content read
  // is returned instead of an error, so that the caller's comparison shows the difference. An
  // empty expected text matches at once if the file is missing or empty.
  for (int attempt = 0; attempt < 400; ++attempt) {
    output = fileText(outputFile(name));
    if (output == expected) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return output;
}

}  // namespace seitwerk::testing
