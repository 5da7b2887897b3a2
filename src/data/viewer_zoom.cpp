/*
 * Maps zoom steps to text size factors and keeps the chosen step between runs as a single
 * "ViewerZoom=" line. The step is clamped on reading, on writing and on lookup, so neither an
 * edited file nor a caller can index outside the table.
 */
#include "data/viewer_zoom.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

#include "data/file.h"
#include "data/text_io.h"
#include "data/work_folder.h"

namespace rozurazi {

namespace {

constexpr std::string_view kZoomKey = "ViewerZoom=";

// Eighths below the design's size, quarters and halves above it.
constexpr std::array<double, kZoomMax - kZoomMin + 1> kFactors = {0.5,  0.625, 0.75, 0.875, 1.0,  1.25, 1.5,
                                                                  1.75, 2.0,   2.25, 2.5,   2.75, 3.0};

}  // namespace

double ZoomFactor(int step) {
  // Step -4 gives index 0 (0.5), step 0 index 4 (1.0).
  return kFactors[static_cast<std::size_t>(std::clamp(step, kZoomMin, kZoomMax) - kZoomMin)];
}

int ReadViewerZoom(const std::string& workFolder) {
  const std::string path = workFolder + std::string(names::kViewFile);
  if (!FileExists(path)) return 0;
  LineReader reader(path);
  std::string line;
  while (reader.ReadLine(line, 64)) {
    if (line.rfind(kZoomKey, 0) != 0) continue;
    const std::string_view value = std::string_view(line).substr(kZoomKey.size());
    int step = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), step);
    // The whole rest of the line must be a number: "3x" or an empty value gives 0, while "12" is
    // clamped to 8.
    if (error != std::errc() || end != value.data() + value.size()) return 0;
    return std::clamp(step, kZoomMin, kZoomMax);
  }
  return 0;
}

void WriteViewerZoom(const std::string& workFolder, int step) {
  ReplacingWriter out(workFolder + std::string(names::kViewFile), Replacement::Atomic);
  out.WriteLine(std::string(kZoomKey) + std::to_string(std::clamp(step, kZoomMin, kZoomMax)));
  // Without Commit the destructor would remove the temporary file and the old zoom would stay.
  out.Commit();
}

}  // namespace rozurazi
