// SPDX-License-Identifier: GPL-3.0-or-later
#include "ksyntax_timing.h"

#include <KSyntaxHighlighting/AbstractHighlighter>
#include <KSyntaxHighlighting/Definition>
#include <KSyntaxHighlighting/Format>
#include <KSyntaxHighlighting/Repository>
#include <KSyntaxHighlighting/State>
#include <KSyntaxHighlighting/Theme>
#include <QString>
#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include "whole_process.h"

namespace seitwerk::bench {

namespace {

namespace ksh = KSyntaxHighlighting;

// Counts the bytes of the runs the library formats other than as plain text; the
// offsets are UTF-16 units, which the C and Python texts hold one a byte.
class CountingHighlighter : public ksh::AbstractHighlighter {
 public:
  // The theme set here is the one applyFormat compares against to tell plain text from the rest.
  CountingHighlighter(const ksh::Repository& repository, const ksh::Definition& definition) {
    setDefinition(definition);
    setTheme(repository.defaultTheme());
  }

  // Hands over one line at a time without its newline and carries the state on, so a comment open
  // at the end of one line continues in the next. "a\n\nb" gives "a", "" and "b"; a final newline
  // adds no empty line.
  void highlightLines(std::string_view text) {
    ksh::State state;
    std::size_t begin = 0;
    while (begin < text.size()) {
      std::size_t end = text.find('\n', begin);
      // A last line without a newline ends at the text's end; begin then passes the size and the
      // loop stops.
      if (end == std::string_view::npos) end = text.size();
      state = highlightLine(QString::fromUtf8(text.data() + begin, static_cast<int>(end - begin)), state);
      begin = end + 1;
    }
  }

  std::size_t highlighted() const { return highlighted_; }

 protected:
  // Called by the library for each formatted run within highlightLine; only the length matters
  // here, not the offset.
  void applyFormat(int, int length, const ksh::Format& format) override {
    if (!format.isDefaultTextStyle(theme())) highlighted_ += static_cast<std::size_t>(length);
  }

 private:
  std::size_t highlighted_ = 0;
};

// One thread's repository and highlighter, made before the clock starts.
struct Worker {
  // Declared before the highlighter so that it is destroyed after it.
  ksh::Repository repository;
  std::unique_ptr<CountingHighlighter> highlighter;
  // A view into the caller's text, which must outlive the worker.
  std::string_view lines;
};

// The share of the text from about `from` to about `to`, at line starts.
std::string_view linesBetween(std::string_view text, std::size_t from, std::size_t to) {
  // Moves an offset past the next newline, while 0 and the end stay put. Neighbouring shares pass
  // the same offset and get the same boundary, so no line is lost or done twice. With "ab\ncd\nef"
  // in two shares, offset 4 becomes 6: the first gets "ab\ncd\n", the second "ef".
  const auto lineStart = [&](std::size_t at) {
    if (at == 0 || at >= text.size()) return std::min(at, text.size());
    const std::size_t end = text.find('\n', at);
    return end == std::string_view::npos ? text.size() : end + 1;
  };
  const std::size_t begin = lineStart(from);
  // Empty when one long line covers both offsets, as both then move to the same place.
  return text.substr(begin, lineStart(to) - begin);
}

}  // namespace

std::optional<std::size_t> ksyntaxLanguages() {
  const ksh::Repository repository;
  return static_cast<std::size_t>(repository.definitions().size());
}

std::optional<KSyntaxPass> ksyntaxHighlightAll(const std::string& language, std::string_view text, int threads) {
  std::vector<std::unique_ptr<Worker>> workers;
  workers.reserve(static_cast<std::size_t>(threads));
  // Needs at least one thread. The division rounds down and the last worker takes the rest: 10
  // bytes in 3 threads are cut at about 3 and 6.
  const std::size_t share = text.size() / static_cast<std::size_t>(threads);
  for (int index = 0; index < threads; ++index) {
    auto worker = std::make_unique<Worker>();
    const ksh::Definition definition = worker->repository.definitionForName(QString::fromStdString(language));
    // An unknown language returns here, before any thread has started.
    if (!definition.isValid()) return std::nullopt;
    worker->highlighter = std::make_unique<CountingHighlighter>(worker->repository, definition);
    const auto from = static_cast<std::size_t>(index) * share;
    worker->lines = linesBetween(text, from, index + 1 == threads ? text.size() : from + share);
    workers.push_back(std::move(worker));
  }
  KSyntaxPass pass;
  // The time includes starting and joining the threads, but not the setup above.
  pass.seconds = secondsOf([&] {
    std::vector<std::thread> running;
    running.reserve(workers.size());
    // The threads hold references into the workers, which stay in place until all are joined.
    for (const auto& worker : workers)
      running.emplace_back([&lines = worker->lines, &highlighter = *worker->highlighter] {
        highlighter.highlightLines(lines);
      });
    for (std::thread& thread : running) thread.join();
  });
  // Each count was written by one thread alone and is read after the joins, so it needs no lock.
  for (const auto& worker : workers) pass.highlighted += worker->highlighter->highlighted();
  return pass;
}

}  // namespace seitwerk::bench
