/*
 * Defines the program-wide dialog pointers, null until something assigns them.
 */
#include "viewer/dialogs.h"

namespace rozurazi {

TOptionsForm* OptionsForm = nullptr;
TEditForm* EditForm = nullptr;
TPrinterXForm* PrinterXForm = nullptr;
TDezoOpts* DezoOpts = nullptr;

}  // namespace rozurazi
