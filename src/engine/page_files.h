#pragma once
// The page files: one logical page a file, "hf" + page number + ".pge" in the
// temporary directory named by TEMP (read afresh every time; empty or unset means the
// current directory), 64 lines of 80 characters each ended by CR LF.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/job_settings.h"
#include "engine/page_buffer.h"
#include "platform/kit/kit.h"
#include "platform/os/environment.h"

namespace seitwerk {

class PageFiles {
 public:
  PageFiles(JobSettings& settings, std::unique_ptr<PageBuffer>& buffer, Kit& kit,
            const Environment& environment);

  std::string PageFileName(std::int16_t page) const;
  // Loads page file n into slots 1 to LinesPerPage and shows "Zum Drucker" and the
  // page number at column 55 of rows 5 and 6. A failure ends the program.
  void ReadPage(std::int16_t page);
  // Writes slots 1 to LinesPerPage as page file n. A failure ends the program.
  void WritePage(std::int16_t page);
  // Deletes every "*.pge" of the temporary directory, any attribute.
  void DeletePageFiles();

  // The buffer, allocated on first use.
  PageBuffer& buffer();

 private:
  JobSettings& settings_;
  std::unique_ptr<PageBuffer>& buffer_;
  Kit& kit_;
  const Environment& environment_;
};

// After the open of the source file named by FileName: returns for code 0 (and codes
// outside the table); otherwise writes the message and ends the program with status 0.
void ReportIoError(int resultCode, const JobSettings& settings);

}  // namespace seitwerk
