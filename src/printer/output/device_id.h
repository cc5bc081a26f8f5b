// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The IEEE 1284 device ID of an opened printer device: what a USB printer answers to
// the usblp driver's LPIOC_GET_DEVICE_ID, else what the kernel keeps of it in sysfs
// (/sys/dev/char/MAJOR:MINOR/device/ieee1284_id). Empty when the device tells none (a
// FIFO, a parallel port without it).

#include <string>

namespace seitwerk {

std::string readDeviceId(int fd);

}  // namespace seitwerk
