// The four dialogs of the program, created once at start and reused. Each starts as an
// empty window of its own class with its caption.
#pragma once

#include <QDialog>

#include "viewer/edit_form.h"
#include "viewer/options_form.h"
#include "viewer/print_dialogs.h"

namespace rozurazi {

// The dialogs of the running program, set by the program entry once they exist.
extern TOptionsForm* OptionsForm;
extern TEditForm* EditForm;
extern TPrinterXForm* PrinterXForm;
extern TDezoOpts* DezoOpts;

}  // namespace rozurazi
