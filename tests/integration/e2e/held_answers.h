#pragma once
// Stands between the page and the program's command dispatcher: while held,
// the calls of one command wait, unanswered, until they are let go, as when
// the native side is slow to answer; every other call goes straight through.

#include "platform/app.h"
#include "platform/invocation.h"

#include <string>
#include <vector>

namespace vexa::e2e {

class HeldAnswers {
 public:
  explicit HeldAnswers(std::string command) : command_(std::move(command)) {}
  HeldAnswers(const HeldAnswers&) = delete;
  HeldAnswers& operator=(const HeldAnswers&) = delete;

  // The handler to run the program with; it refers to this object.
  platform::InvokeHandler handler();

  // From the driver thread: calls of the command made from now on wait.
  void hold();
  // From the driver thread: how many calls wait.
  int waiting();
  // From the driver thread: the waiting calls go to the dispatcher, in the
  // order made, and later ones go straight through again.
  void let_go();

 private:
  struct Held {
    platform::App app;
    platform::Invocation call;
  };
  // Touched on the main thread only, where the framework hands over calls.
  std::string command_;
  bool holding_ = false;
  std::vector<Held> held_;
};

}  // namespace vexa::e2e
