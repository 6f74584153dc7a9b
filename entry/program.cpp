// The shared `main` of every program (see program.h).
#include "entry/program.h"

#include "core/files.h"

int main(int argc, char** argv) {
  removeTemporaryFilesOnStop();
  return programMain(argc, argv);
}
