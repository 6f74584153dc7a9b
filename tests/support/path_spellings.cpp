#include "support/path_spellings.h"

#include <string>

namespace testsupport {

const char* spellingName(Spelling how) {
  switch (how) {
    case Spelling::kSame:
      return "the same name";
    case Spelling::kDot:
      return "a ./ spelling";
    case Spelling::kDotDot:
      return "a sub/../ spelling";
    case Spelling::kHardLink:
      return "a hard link";
    case Spelling::kSymbolicLink:
      return "a symbolic link";
  }
  return "?";
}

std::filesystem::path spellAgain(const std::filesystem::path& file, Spelling how) {
  const std::filesystem::path folder = file.parent_path();
  const std::string name = file.filename().string();
  switch (how) {
    case Spelling::kSame:
      return file;
    case Spelling::kDot:
      return folder / "." / name;
    case Spelling::kDotDot:
      std::filesystem::create_directories(folder / "sub");
      return folder / "sub" / ".." / name;
    case Spelling::kHardLink: {
      const std::filesystem::path link = folder / (name + ".hard");
      std::filesystem::remove(link);
      std::filesystem::create_hard_link(file, link);
      return link;
    }
    case Spelling::kSymbolicLink: {
      const std::filesystem::path link = folder / (name + ".link");
      std::filesystem::remove(link);
      std::filesystem::create_symlink(std::filesystem::absolute(file), link);
      return link;
    }
  }
  return file;
}

}  // namespace testsupport
