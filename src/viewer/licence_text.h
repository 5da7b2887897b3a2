// The program's licence, the text of the project's LICENSE file (UTF-8), as the About box
// shows it; the Windows installer and the Debian package carry the same file.
#pragma once

namespace rozurazi {
const char* LicenceText();
}  // namespace rozurazi
