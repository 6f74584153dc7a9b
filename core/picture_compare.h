// A rendered picture against a golden in the console's own terms: the colour-RAM index of every
// pixel and the 64 colour-RAM words, not colours. Every golden check of the program counts its
// differences here.
#pragma once

#include <cstdint>
#include <vector>

#include "core/palette_png.h"
#include "core/scene.h"

struct PictureDifference {
  int pixels = 0;     // pixels of the overlap whose indices differ
  int cramWords = 0;  // colour-RAM words that differ
  bool none() const { return pixels == 0 && cramWords == 0; }
};

// Pixels are compared over the overlap of the two pictures only (rows below both heights, columns
// below both widths; a negative size counts as 0); each of the 64 colour-RAM words of the frame
// against the golden's word (a golden word that is missing differs).
PictureDifference countPictureDifference(const IndexedImage& golden,
                                         const std::vector<uint16_t>& goldenCram,
                                         const render::Frame& frame);
