#include <cstdio>

#include "run.h"

int main(int argc, char** argv) { return kaldor::Run(argc, argv, stdout); }
