// A fresh directory that is the working directory for one scope.
#pragma once
#include <string>

// Makes /tmp/tvk-TAG-XXXXXX and works there; on leaving the scope works in the
// previous directory again and removes the new one with all it holds.
class ScratchDirectory {
  public:
    explicit ScratchDirectory(const std::string& tag);
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
    std::string previous_;
};
