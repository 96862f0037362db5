// The main of the X test executables. It ends the process the way the program
// ends (flush, then _exit): the overlay's input threads and libmpv's threads
// run until the process ends, and static destructors run beneath them would
// pull the process-wide slots and X connections away from threads still
// reading them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  std::fflush(nullptr);
  _exit(status);
}
