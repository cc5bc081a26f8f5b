// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system calls a printer device port makes on its opened node, behind a seam so
// that a device's answers can be scripted. Each reports as the call does: a result, and
// errno set where it failed.

#include <sys/types.h>

#include <string>

#include "platform/os/file_descriptor.h"

namespace seitwerk {

class DeviceNode {
 public:
  virtual ~DeviceNode() = default;
  // write(2) of one byte: 1 when the device took it, else 0 or -1 with errno.
  virtual ssize_t write(char byte) = 0;
  // The LPGETSTATUS ioctl: 0 with the driver's status in `raw`, else -1 with errno.
  virtual int readStatus(int& raw) = 0;
  // Whether the device has room for a byte now (poll(2) without waiting); a node that
  // cannot be polled counts as having room, its write tells.
  virtual bool writable() = 0;
  // The printer's IEEE 1284 device ID (device_id.h); empty when it tells none.
  virtual std::string deviceId() { return {}; }
};

// An opened device descriptor, closed when the node goes.
class DescriptorNode : public DeviceNode {
 public:
  explicit DescriptorNode(int fd) : fd_(fd) {}
  DescriptorNode(const DescriptorNode&) = delete;
  DescriptorNode& operator=(const DescriptorNode&) = delete;

  ssize_t write(char byte) override;
  int readStatus(int& raw) override;
  bool writable() override;
  std::string deviceId() override;

 private:
  FileDescriptor fd_;
};

}  // namespace seitwerk
