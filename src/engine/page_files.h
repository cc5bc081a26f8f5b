// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page files: one logical page a file, "hf" + page number + ".pge", 64 lines of 80
// columns in UTF-8 each ended by CR LF (a page of ASCII: 80 bytes a line), in the
// temporary directory:
// - TEMP when it is set (read afresh every time; a relative TEMP is taken from the
//   directory that was current at start-up, StartDirectory). The run holds TEMP's page
//   files for itself from its first page on, by a lock file beside them
//   ("seitwerk.lock", lock_file.h), until DeletePageFiles or the end of the run; another
//   run that wants them meanwhile waits (see setPlaceWait) and never reads, writes or
//   deletes a page of this one.
// - Without TEMP, a directory of the run's own in the user's private directory
//   (private_directory.h), taken at the first need and left there empty at the end of
//   the run for the next one.
// Only the pages that this run wrote are ever deleted, by name, and they go however the
// run ends. While the run holds its place, the pages are opened, made and deleted
// relative to the directory's descriptor.
//
// TEMP may be shared with other users (/tmp). A page file is therefore only ever the
// user's own: created with O_CREAT|O_EXCL|O_NOFOLLOW and mode 0600; an earlier page of
// the user's own under the name (a regular file of one link, mode 0600, the page's
// size) is written over in place; another own regular file is removed and created
// again; a name that another user holds, or a link or anything but a regular file, is
// never opened: the job ends with a message that names the file and what to do.

#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "engine/job_operator.h"
#include "engine/job_request.h"
#include "engine/page_buffer.h"
#include "platform/os/background_threads.h"
#include "platform/os/environment.h"
#include "platform/os/file_descriptor.h"
#include "platform/os/hand_over_queue.h"
#include "platform/os/held_place.h"
#include "platform/os/lock_file.h"

namespace seitwerk {

class PageFiles {
 public:
  PageFiles(const JobRequest& settings, std::unique_ptr<PageBuffer>& buffer, JobOperator& jobOperator,
            const Environment& environment);
  // Leaves the run's own directory and TEMP's lock (see above).
  ~PageFiles();
  PageFiles(const PageFiles&) = delete;
  PageFiles& operator=(const PageFiles&) = delete;

  std::string PageFileName(std::int16_t page) const;
  // Loads page file n into slots 1 to the page's lines (sheet_geometry.h: a line up to
  // its CR, at most its columns and PageBuffer::lineBytes of it kept; past the end of
  // the file empty lines) and shows "Zum Drucker" and the page number at column 55 of
  // rows 5 and 6. A missing page file or any other
  // failure ends the program with a run-time error.
  void ReadPage(std::int16_t page);
  // Writes slots 1 to the page's lines, each followed by CR LF, as page file n (created or
  // overwritten, as above). A failure ends the program with a run-time error (101 with
  // "Disk voll" naming the directory: disk full; 3 naming TEMP when its directory is
  // missing).
  void WritePage(std::int16_t page);
  // From here on WritePage hands each page to writer threads and returns at once; the
  // files of a formatting are then written side by side, not one after the other.
  // Like WritePage, it first holds TEMP for the run, waiting while another run holds it.
  void beginWriting();
  // Waits until every page handed over is written, and WritePage writes by itself
  // again. A page that could not be written ends the program here, with the error
  // WritePage would have raised for it (for the lowest such page). A WritePage after a
  // page has failed ends it at once.
  void finishWriting();
  // Shows "Temporäre Dateien werden gelöscht" and deletes the page files this run
  // wrote, by name, each only when it is the user's own regular file: no other file of
  // the directory is touched. A file that cannot be deleted ends the program. The files
  // go on threads of their own while `meanwhile` (the closing screen, say) runs; the
  // error, if any, is raised after both. TEMP is let go; the run's own directory stays,
  // empty, for the next run.
  void DeletePageFiles(const std::function<void()>& meanwhile = {});
  // Removes page files 1 to lastPage of this run again (a formatting that was given up
  // or a job that ends early), quietly, and only the user's own regular files. Pages
  // still being written are waited for first; their errors are dropped. When these
  // were all the pages the run wrote, it lets TEMP go.
  void removePages(std::int16_t lastPage);

  // Who waits while another run holds TEMP's page files: called with the directory's
  // name and a take that waits up to the given milliseconds on their lock and is true
  // once it has them (at once as the other run lets go); it returns true once they are
  // taken, false when the operator gives up (the formatting is then cancelled), or ends
  // the program itself. Without one the wait shows on the top screen line, and Esc
  // gives up.
  using PlaceTake = std::function<bool(int waitMs)>;
  using PlaceWait = std::function<bool(const std::string& directory, const PlaceTake& take)>;
  void setPlaceWait(PlaceWait wait) { placeWait_ = std::move(wait); }

  // The buffer, allocated on first use.
  PageBuffer& buffer();

  // Told of every page about to be written: the page file's name up to the page number,
  // the rest of it, and the page number.
  using PageNamed = std::function<void(std::string_view stem, std::string_view suffix, int page)>;
  void setPageNamed(PageNamed pageNamed) { pageNamed_ = std::move(pageNamed); }
  // Told what the run holds of the place of its pages whenever that changes: as it
  // takes TEMP's lock or makes its own directory, and (an empty place) once it has let
  // them go.
  using PlaceHeld = std::function<void(const HeldPlace& place)>;
  void setPlaceHeld(PlaceHeld placeHeld) { placeHeld_ = std::move(placeHeld); }

 private:
  const JobRequest& settings_;
  std::unique_ptr<PageBuffer>& buffer_;
  JobOperator& operator_;
  const Environment& environment_;
  PageNamed pageNamed_;
  PlaceHeld placeHeld_;
  PlaceWait placeWait_;
  mutable std::string runDirectory_;         // without TEMP: made at the first need
  mutable FileDescriptor runDirectoryHeld_;  // and held for the run by its lock
  FileDescriptor tempDirectory_;             // TEMP, while the run holds it
  const uid_t user_ = ::geteuid();           // whose the page files are
  std::unique_ptr<LockFile> tempLock_;       // with TEMP: held from the first page on
  std::int16_t highestWritten_ = 0;          // pages 1 to this were written in this run

  // Where a page file is: its name relative to the directory's descriptor, or its
  // path relative to the current directory (AT_FDCWD) while no descriptor is held.
  struct PageEntry {
    int at = -1;
    std::string name;
  };
  // A page on its way to its file.
  struct PendingPage {
    std::int16_t page = 0;
    std::string path;  // for messages
    PageEntry entry;
    std::string bytes;
  };
  PendingPage next_;  // the page WritePage fills, its buffers reused from page to page
  HandOverQueue<PendingPage> pending_;
  BackgroundThreads writers_;
  std::mutex failureMutex_;
  std::atomic<bool> failed_{false};
  std::int16_t failedPage_ = 0;
  std::exception_ptr failure_;

  // Holds the directory of the page files for this run before a page goes there.
  void claimPlace();
  // Removes the user's own regular files among pages 1 to lastPage, quietly.
  void removeOwnPages(std::int16_t lastPage) const;
  // Lets TEMP go and removes the run's own directory with the pages in it, quietly.
  void leavePlace() noexcept;
  void openTempDirectory();
  // Tells placeHeld_ what is held now.
  void tellPlaceHeld() const;
  // Deletes pages 1 to lastPage on a few threads while `meanwhile` runs; the name and
  // errno of the first that could not be deleted, else an errno of 0.
  std::pair<std::string, int> deleteWrittenPages(std::int16_t lastPage, const std::function<void()>& meanwhile);

  void writePageFile(const PageEntry& entry, const std::string& path, std::string_view bytes) const;
  void writeHandedOverPages();  // a writer thread
  void stopWriters();

  // The directory of the page files now, and a name in it (the run's own directory
  // made when it is needed and not there yet).
  std::string temporaryDirectory() const;
  std::string temporaryPath(const std::string& name) const;
  // A descriptor open for writing the page's bytes from the start.
  FileDescriptor openForWriting(const PageEntry& entry, const std::string& path, std::size_t size) const;
  // Where page n's file is now.
  PageEntry pageEntry(std::int16_t page) const;
  // Whether the pages are in the run's own directory, held: nobody else's entries are.
  bool inOwnDirectory() const;
  // The directory of the page files while the run holds it, else -1.
  int placeDescriptor() const;
  // Ends the program for a failed open or create of a page file, naming TEMP when the
  // directory is what is missing.
  [[noreturn]] void raiseOpenError(const std::string& path) const;
  // Ends the program for a failed write or close of a page file; a full disk is
  // run-time error 101 with "Disk voll" and the directory.
  [[noreturn]] void raiseWriteError(const std::string& path) const;
  // "das Verzeichnis TEMP=..." or "das eigene Verzeichnis des Laufs ...", for messages.
  std::string directoryNamed() const;
};

}  // namespace seitwerk
