#pragma once
// Every "the program ends at once" is this exception: it carries the exit status and
// the text that is left on the console (UTF-8) once the terminal has been given back.
// main() catches it, runs the exit steps, restores the terminal and prints the text.

#include <stdexcept>
#include <string>

namespace seitwerk {

class ProgramEnd : public std::exception {
 public:
  ProgramEnd(int status, std::string consoleText)
      : status_(status), consoleText_(std::move(consoleText)) {}
  int status() const { return status_; }
  const std::string& consoleText() const { return consoleText_; }
  const char* what() const noexcept override { return consoleText_.c_str(); }

 private:
  int status_;
  std::string consoleText_;
};

}  // namespace seitwerk
