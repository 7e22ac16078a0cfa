// The cell export measured against the text export of the same filter on the same file: the
// two run alternately, so that a machine busy with other work slows both alike, and the CPU
// time of each run (user and system) is reported as a median and a range.
#pragma once

#include <sys/resource.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include "sheetmill/cells.h"

namespace fixtures {

inline int CountCellEvent(const CellEvent*, void* count) {
  ++*static_cast<size_t*>(count);
  return 0;
}

inline double CpuSecondsSoFar() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// CPU seconds of one run; negative when the run failed.
inline double CpuSecondsOf(const std::function<int()>& run) {
  double start = CpuSecondsSoFar();
  int status = run();
  double spent = CpuSecondsSoFar() - start;
  return status == 0 ? spent : -1;
}

inline void PrintMedianAndRange(const char* what, std::vector<double> seconds, double megabytes) {
  std::sort(seconds.begin(), seconds.end());
  double median = seconds[seconds.size() / 2];
  std::printf("%-6s CPU median %.3f s (%.3f-%.3f) = %.1f MB/s\n", what, median, seconds.front(),
              seconds.back(), megabytes / median);
}

// Returns 0, or 1 when a run failed.
inline int CompareCellsWithText(const std::filesystem::path& source, int rounds,
                                const std::function<int()>& text,
                                const std::function<int()>& cells) {
  std::vector<double> textSeconds, cellSeconds;
  for (int round = 0; round < rounds; ++round) {
    textSeconds.push_back(CpuSecondsOf(text));
    cellSeconds.push_back(CpuSecondsOf(cells));
    if (textSeconds.back() < 0 || cellSeconds.back() < 0) return 1;
  }
  double megabytes = double(std::filesystem::file_size(source)) / (1 << 20);
  std::printf("%.1f MB, %d rounds, alternating\n", megabytes, rounds);
  PrintMedianAndRange("text", textSeconds, megabytes);
  PrintMedianAndRange("cells", cellSeconds, megabytes);
  return 0;
}

}  // namespace fixtures
