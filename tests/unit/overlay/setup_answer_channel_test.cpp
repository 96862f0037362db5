/*
 * Exercises the one-shot channel that carries a set-up result from a task to the thread waiting
 * for it: an answer sent, a sender destroyed without answering, a second answer and a receiver
 * that is already gone.
 */
#include "overlay/setup_answer_channel.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace vexa {
namespace {

TEST(SetupAnswerChannel, WaiterGetsTheAnswerFromAnotherThread) {
  auto [sender, receiver] = make_setup_answer_channel();
  std::thread task([sender = std::move(sender)]() mutable { EXPECT_TRUE(sender.send(std::unexpected(std::string("set-up failed")))); });
  std::optional<SetupAnswer> answer = receiver.receive();
  task.join();
  ASSERT_TRUE(answer);
  ASSERT_FALSE(*answer);
  EXPECT_EQ(answer->error(), "set-up failed");
}

TEST(SetupAnswerChannel, ATaskDroppedUnansweredClosesTheChannel) {
  auto [sender, receiver] = make_setup_answer_channel();
  // The closure owns the sender and never uses it, so destroying the closure is what closes the
  // channel. The waiter then gets nullopt and does not block forever.
  std::thread task([dropped = std::move(sender)] {});
  EXPECT_EQ(receiver.receive(), std::nullopt);
  task.join();
}

TEST(SetupAnswerChannel, OnlyTheFirstAnswerCountsAndNoneReachesAGoneReceiver) {
  auto [sender, receiver] = make_setup_answer_channel();
  EXPECT_TRUE(sender.send({}));
  EXPECT_FALSE(sender.send(std::unexpected(std::string("late"))));
  std::optional<SetupAnswer> answer = receiver.receive();
  ASSERT_TRUE(answer);
  // An empty answer means success, unlike the unexpected value sent second.
  EXPECT_TRUE(*answer);

  auto [orphan, gone] = make_setup_answer_channel();
  { SetupAnswerReceiver dropped = std::move(gone); }
  EXPECT_FALSE(orphan.send({}));
}

}  // namespace
}  // namespace vexa
