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
  // Loads page file n into slots 1 to LinesPerPage (a line up to its CR, at most 80
  // characters kept; past the end of the file empty lines) and shows "Zum Drucker" and
  // the page number at column 55 of rows 5 and 6. A missing page file or any other
  // failure ends the program with a run-time error.
  void ReadPage(std::int16_t page);
  // Writes slots 1 to LinesPerPage, each followed by CR LF, as page file n (created or
  // overwritten). A failure ends the program with a run-time error (101: disk full).
  void WritePage(std::int16_t page);
  // Shows "Temporäre Dateien werden gelöscht" and deletes every "*.pge" of the
  // temporary directory, whoever wrote it and whatever its attributes. An entry that
  // cannot be deleted (a directory) ends the program.
  void DeletePageFiles();
  // Removes page files 1 to lastPage again (a formatting that was given up), quietly.
  void removePages(std::int16_t lastPage);

  // The buffer, allocated on first use.
  PageBuffer& buffer();

 private:
  JobSettings& settings_;
  std::unique_ptr<PageBuffer>& buffer_;
  Kit& kit_;
  const Environment& environment_;
  std::string pageBytes_;  // one page file's bytes, reused from page to page

  // A name in the temporary directory.
  std::string temporaryPath(const std::string& name) const;
};

// After the open of the source file named by FileName, with the system's error code of
// that open: returns for 0 (and for codes outside 2 to 199); otherwise ends the program
// with exit status 0 and the console line: 2 FileName + "   nicht    gefunden ! ",
// 3 FileName + "   Pfad  nicht gefunden ! ", 4 to 199 "Disk Lese-/Schreibfehler ! ".
void ReportIoError(int resultCode, const JobSettings& settings);

}  // namespace seitwerk
