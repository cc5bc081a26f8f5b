// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/output/device_node.h"

#include <linux/lp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "printer/output/device_id.h"

namespace seitwerk {

// With O_NONBLOCK set at opening, a full device gives -1 with EAGAIN, which
// DevicePrinterPort::send() retries.
ssize_t DescriptorNode::write(char byte) { return ::write(fd_.get(), &byte, 1); }

int DescriptorNode::readStatus(int& raw) { return ::ioctl(fd_.get(), LPGETSTATUS, &raw); }

std::string DescriptorNode::deviceId() { return readDeviceId(fd_.get()); }

bool DescriptorNode::writable() {
  pollfd device{fd_.get(), POLLOUT, 0};
  const int ready = ::poll(&device, 1, 0);
  // No event (0) means no room; an event without POLLOUT, such as POLLERR alone, also reads as no
  // room.
  return ready != 0 && (ready < 0 || (device.revents & POLLOUT) != 0);
}

}  // namespace seitwerk
