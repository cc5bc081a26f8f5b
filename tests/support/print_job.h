// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A print job's parts wired as the program wires them, for the engine's tests: the kit
// world, the settings and the page files in a directory of their own (TEMP); the
// formatter's sources in another; and the rest of the job on a printer of the test's.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/formatter.h"
#include "engine/job_request.h"
#include "engine/page_files.h"
#include "engine/print_runs.h"
#include "platform/os/environment.h"
#include "printer/channel/printer_channel.h"
#include "printer/page_image.h"
#include "printer/pcl/command_sender.h"
#include "support/doubles/map_environment.h"
#include "support/kit_fixture.h"
#include "support/temporary_directory.h"

namespace seitwerk::testing {

struct PageFilesWorld {
  KitWorld io;
  TemporaryDirectory temp;  // the page files
  MapEnvironment environment{{{"TEMP", temp.path().string()}}};
  JobRequest settings;
  std::unique_ptr<PageBuffer> buffer;
  PageFiles pageFiles{settings, buffer, io.kit, environment};

  std::size_t pageFilesLeft() const {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(temp.path())) ++count;
    return count;
  }
};

struct FormatterWorld : PageFilesWorld {
  TemporaryDirectory sources;
  FormattedJob job;  // of the last formatWith; no pages when it was refused or ended

  // Formats the settings' sources into `job`: false when refused.
  bool formatWith(Formatter& formatter) {
    job = FormattedJob{};
    std::optional<FormattedJob> formatted = formatter.FormatPages();
    if (formatted) job = std::move(*formatted);
    return formatted.has_value();
  }

  // The bytes as the job's source file.
  void useSource(const std::string& bytes) {
    sources.write("source.txt", bytes);
    settings.FileName = sources.file("source.txt");
  }
};

// The rest of the job on the world's page files; a fixture has it as a base after the
// world and its printer, so that the names read as in the program.
struct PrintJob {
  PrintJob(PageFilesWorld& world, PrinterPort& printer)
      : formatter{world.settings, world.pageFiles, world.io.kit},
        channel{printer, world.io.kit},
        image{channel, world.io.kit},
        device{printer},
        runs{world.settings, world.pageFiles, formatter, image, device, channel, world.io.kit} {}

  Formatter formatter;
  PrinterChannel channel;
  PageImage image;
  PrinterDevice device;
  PrintRuns runs;
};

}  // namespace seitwerk::testing
