#pragma once
// A media file on a disk so slow or busy that opening it takes as long as the
// test wants: while a HeldFile is held, every opening of the file in this
// process (libmpv's among them) waits until the test lets it go. It stands in
// for the C library's open64, through which libmpv opens files; every other
// opening goes straight through. One file is held at a time.

#include <string>

namespace vexa::test_support {

class HeldFile {
 public:
  // Holds the file at `path` (the same file under any name); throws when it
  // does not exist or another HeldFile lives.
  explicit HeldFile(std::string path);
  ~HeldFile();  // lets go, and waits until every waiting opening has gone on
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

  const std::string& path() const { return path_; }

  // How many openings of the file wait now.
  int waiting() const;

  // The waiting openings go on, and later ones open at once.
  void let_go();

 private:
  std::string path_;
};

}  // namespace vexa::test_support
