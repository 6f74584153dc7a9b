// The ways a test names one file a second time, for the tables that check a run refuses two of its
// paths naming one file: the same name, "./" and "sub/../" spellings, a hard link and a symbolic
// link made beside the file.
#pragma once

#include <filesystem>
#include <vector>

namespace testsupport {

enum class Spelling { kSame, kDot, kDotDot, kHardLink, kSymbolicLink };

inline const std::vector<Spelling> kAllSpellings = {Spelling::kSame, Spelling::kDot,
                                                    Spelling::kDotDot, Spelling::kHardLink,
                                                    Spelling::kSymbolicLink};

const char* spellingName(Spelling how);

// Another path naming `file`, made in its folder (a folder "sub" for "sub/../", a link beside it
// named after it); the links need the file to be there.
std::filesystem::path spellAgain(const std::filesystem::path& file, Spelling how);

}  // namespace testsupport
