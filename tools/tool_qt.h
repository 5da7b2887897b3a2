// What rozurazi-tool-qt's commands share.
#pragma once

#include <QtGui/QGuiApplication>
#include <memory>
#include <vector>

#include "tools/tool_commands.h"

namespace rozurazi::tool {

// The GUI application the printer object needs, on the offscreen platform when there is no
// display; nullptr when one is running already.
std::unique_ptr<QGuiApplication> EnsureApplication();

// print and schedule: the checked reports and the day's schedule of a work folder, printed
// as the main window prints them.
std::vector<Implementation> QtPrintCommands();

}  // namespace rozurazi::tool
