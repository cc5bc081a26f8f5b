// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Directory search by name mask, with DOS attribute bytes for Linux entries:
//   directory the user can enter            16 (Directory), plus Hidden for a dot name
//   name beginning with "." (not "..")      2 (Hidden)
//   regular file the user can read           0 (a normal file; not writable is still normal)
//   unreadable file, a directory that cannot
//   be entered, device, socket, pipe,
//   dangling link                            4 (System)
// "." and ".." come back as directories. The mask uses DOS wildcards ("*", "?");
// "*.*" matches every name, also one without a dot. Names are raw bytes.

#include <cstdint>
#include <string>
#include <vector>

namespace seitwerk {

namespace attribute {
constexpr std::uint8_t ReadOnly = 0x01;
constexpr std::uint8_t Hidden = 0x02;
constexpr std::uint8_t System = 0x04;
constexpr std::uint8_t VolumeLabel = 0x08;
constexpr std::uint8_t Directory = 0x10;
constexpr std::uint8_t Archive = 0x20;
constexpr std::uint8_t Any = 0x3F;
}  // namespace attribute

struct DirectoryEntry {
  std::string name;
  std::uint8_t attributes = 0;
};

bool matchesMask(const std::string& name, const std::string& mask);
// The attribute byte of one path, as above; nullopt-like 0xFF when it does not exist.
std::uint8_t attributesOf(const std::string& path, const std::string& name);
// Every entry of the directory whose name matches the mask, in the order the system
// returns them. A directory that cannot be read gives an empty list.
std::vector<DirectoryEntry> searchDirectory(const std::string& directory, const std::string& mask);

}  // namespace seitwerk
