// The viewer's zoom: steps of text size around the design's 80-column cell, kept for the
// next start in a file of its own beside the options file.
#pragma once

#include <string>

namespace rozurazi {

constexpr int kZoomMin = -4;  // half the design's size
constexpr int kZoomMax = 8;   // three times it

// The text size of a zoom step against the design's (1 at step 0); steps out of range are
// clamped.
double ZoomFactor(int step);

// The zoom kept in WorkFolder + "Exec/Rozurazi.INI"; 0 when the file is missing or holds
// no readable zoom, clamped to the range otherwise.
int ReadViewerZoom(const std::string& workFolder);
// Keeps `step` there, replacing the file; IoError when it cannot be written.
void WriteViewerZoom(const std::string& workFolder, int step);

}  // namespace rozurazi
