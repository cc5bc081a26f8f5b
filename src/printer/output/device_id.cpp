// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/output/device_id.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <array>
#include <fstream>
#include <iterator>

namespace seitwerk {

namespace {

// The usblp driver's request, which <linux/lp.h> does not name: the ID comes with its
// length in front, two bytes big-endian that count themselves too.
constexpr std::size_t kLongestId = 1024;
constexpr unsigned long kGetDeviceId = _IOC(_IOC_READ, 'P', 1, kLongestId);

std::string askDriver(int fd) {
  std::array<char, kLongestId> buffer{};
  if (::ioctl(fd, kGetDeviceId, buffer.data()) < 0) return {};
  const std::size_t length = (static_cast<unsigned char>(buffer[0]) << 8) | static_cast<unsigned char>(buffer[1]);
  if (length < 2 || length > buffer.size()) return {};
  return std::string(buffer.data() + 2, length - 2);
}

std::string askSysfs(int fd) {
  struct stat node {};
  if (::fstat(fd, &node) != 0 || !S_ISCHR(node.st_mode)) return {};
  const std::string path = "/sys/dev/char/" + std::to_string(major(node.st_rdev)) + ":" +
                           std::to_string(minor(node.st_rdev)) + "/device/ieee1284_id";
  std::ifstream file(path);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

}  // namespace

std::string readDeviceId(int fd) {
  std::string id = askDriver(fd);
  if (id.empty()) id = askSysfs(fd);
  while (!id.empty() && (id.back() == '\n' || id.back() == '\0')) id.pop_back();
  return id;
}

}  // namespace seitwerk
