#include <cstdio>

#include "run.h"

int main(int argc, char** argv) {
  // Fully buffered even on a terminal, so that a message goes out in one
  // write; a buffer of our own costs no system call to set up.
  static char buffer[BUFSIZ];
  (void)std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  return kaldor::Run(argc, argv, stdout);
}
