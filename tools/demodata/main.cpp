// ovoro_demodata <folder>: writes the original demo data set (world/ and assets/) into the folder.
// It takes no options: "--help", or any other argument that begins with "-", prints the usage with
// status 2 as a wrong number of arguments does, instead of becoming the name of the folder written
// (a folder so named is given as "./-name").
#include <cstdio>

#include "core/log.h"
#include "entry/program.h"
#include "generator.h"

int programMain(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '-' || argv[1][0] == '\0') {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  demodata::Output out(argv[1]);
  if (!out.check()) return 2;
  return demodata::generateAll(out) ? 0 : 1;
}
