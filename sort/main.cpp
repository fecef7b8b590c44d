// QSORT.EXE: the sort program the report program runs through the shell.
// It works in the current folder and takes no arguments (any are ignored).
#include <iostream>

#include "platform/real/real_platform.h"
#include "sort/sort_run.h"

int main() {
  korvant::FailWritesPastTheSizeLimit();
  korvant::RealFiles files;
  return korvant::RunSort(files, std::cerr);
}
