// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the formatter's source text comes from. A file by name; the empty name stands
// for the standard input, which is a pipe or a file when the program is started as
// `some-command | seitwerk`, or the terminal itself, where the operator types the text
// line by line (JobOperator::typedSource, which echoes the typed lines on screen).

#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "engine/job_operator.h"
#include "engine/job_request.h"
#include "platform/os/file_descriptor.h"
#include "platform/text/source_decoder.h"

namespace seitwerk {

// Thrown when the operator gives a formatting up with Esc.
class FormattingCancelled : public std::exception {
 public:
  const char* what() const noexcept override { return "formatting cancelled"; }
};

class SourceInput {
 public:
  virtual ~SourceInput() = default;
  // The system's error code of the open (error_code::), 0 when the source is open.
  virtual int open(const std::string& fileName) = 0;
  // The next bytes of the source, at most `size`; 0 at its physical end. A read error
  // ends the program with a run-time error. An input that looks for Esc does so at
  // every read and while it waits for bytes.
  virtual std::size_t read(char* data, std::size_t size) = 0;
  virtual void close() = 0;
  // Throws FormattingCancelled when the operator has typed Esc. An input whose text is
  // typed does not look (Esc belongs to the text there), and neither does the default.
  // An input that wraps another passes this on.
  virtual void lookForEscape() {}
  // True when the open source's bytes are CP437 already, as a text typed at the
  // keyboard is (its keys are decoded to CP437), so no character set applies to them.
  virtual bool givesCp437() const { return false; }
};

// The source as the formatter reads it: the bytes of another input decoded from the
// character set in settings.Encoding (taken at every open) to UTF-8, overstrike
// collapsed (SourceDecoder). An input that gives CP437 already has only its characters
// from 128 on put into UTF-8.
class DecodedSourceInput : public SourceInput {
 public:
  DecodedSourceInput(SourceInput& input, const JobRequest& settings);

  int open(const std::string& fileName) override;
  std::size_t read(char* data, std::size_t size) override;
  void close() override { input_.close(); }
  void lookForEscape() override { input_.lookForEscape(); }
  bool givesCp437() const override { return false; }
  // The text ended at its end mark with more of the source after it, in what was
  // read (SourceDecoder::textAfterEnd).
  bool endedBeforeSource() const { return decoder_ && decoder_->textAfterEnd(); }

 private:
  static constexpr std::size_t kChunk = 64 * 1024;

  SourceInput& input_;
  const JobRequest& settings_;
  std::optional<SourceDecoder> decoder_;  // none: the input gives CP437
  std::unique_ptr<char[]> raw_;
  std::string decoded_;  // decoded, not yet handed on from handedOn_ on
  std::size_t handedOn_ = 0;
  bool ended_ = false;
};

// Files through the system; the empty name reads the descriptor `standardInput`, or
// lets the operator type when that descriptor is a terminal. Esc gives up the reading of
// a file or of the standard input: a source that is not a regular file (a FIFO, a
// device, a pipe) is opened without waiting and read only once poll() says it has
// bytes, looking for Esc meanwhile, so that a FIFO without a writer or an endless
// device cannot hold the program.
class SystemSourceInput : public SourceInput {
 public:
  explicit SystemSourceInput(JobOperator& jobOperator, int standardInput = 0);
  SystemSourceInput(const SystemSourceInput&) = delete;
  SystemSourceInput& operator=(const SystemSourceInput&) = delete;

  int open(const std::string& fileName) override;
  std::size_t read(char* data, std::size_t size) override;
  void close() override;
  void lookForEscape() override;
  bool givesCp437() const override { return typing_ != nullptr; }

  // How often the wait for a source's bytes looks for Esc.
  static constexpr int kEscapeLookMs = 50;

 private:
  // Returns once a read of the source will not block (bytes, its end, or an error).
  void awaitBytes();

  JobOperator& operator_;
  int standardInput_;
  SourceInput* typing_ = nullptr;  // the operator's typed source while they type it
  int fd_ = -1;                    // the source's descriptor: opened_'s, or the standard input
  FileDescriptor opened_;          // a file this input opened
  bool regular_ = false;           // a regular file: its reads never wait
  std::string name_;
};

// After the open of the source file named by FileName, with the system's error code of
// that open: returns for 0 (and for codes outside 2 to 199); otherwise ends the program
// with the console line: 2 FileName + "   nicht    gefunden ! " and 3 FileName +
// "   Pfad  nicht gefunden ! " with status 2 (a missing source is no success), 4 to 199
// "Disk Lese-/Schreibfehler ! " with status 0.
void ReportIoError(int resultCode, const JobRequest& settings);
// The same for the source of that name (one of several a run formats).
void ReportIoError(int resultCode, const std::string& fileName);

}  // namespace seitwerk
