// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The end-of-program steps that modules register (the printer channel's close); they
// run once, newest first, however the program ends.

#include <functional>
#include <vector>

namespace seitwerk {

class ExitSteps {
 public:
  void add(std::function<void()> step) { steps_.push_back(std::move(step)); }
  void runAll() {
    while (!steps_.empty()) {
      auto step = std::move(steps_.back());
      steps_.pop_back();
      step();
    }
  }

 private:
  std::vector<std::function<void()>> steps_;
};

}  // namespace seitwerk
