// Report text (code page 437 bytes) as the viewer shows it.
#pragma once

#include <QString>

class QPlainTextEdit;
#include <string>
#include <string_view>

#include "data/file.h"  // ReadWholeFile

namespace rozurazi {

// The bytes as screen text: every byte through the one code page 437 table (control
// bytes as their glyphs); CR LF, LF and a lone CR end a line, and the line end after the
// last line adds no empty line.
QString Cp437ToText(std::string_view bytes);

// The file at `path` as the viewer shows it: its text, or for a file too large to lay out
// the core's notice saying so, the file not read. IoError when it cannot be read.
QString ViewerText(const std::string& path);

// The editor's text as report bytes: every character through the same table back (one that
// code page 437 cannot hold becomes "?"), each line ended by CR LF.
std::string TextToCp437(const QString& text);
// The text as code page 437 bytes, one byte per character and no line end added; false when
// a character of it has no byte in the code page.
bool TextToCp437Exactly(const QString& text, std::string& bytes);

// The text of `memo` as report bytes, its blanks of every kind as they stand.
std::string EditorBytes(const QPlainTextEdit& memo);

// What a report file cannot store of `text`, for the user: the characters code page 437
// cannot hold and the one that would end the text (byte 0x1A, shown as "→"), the first few
// named with their line and column; empty when every character can be stored.
QString UnstorableCharacters(const QString& text);

}  // namespace rozurazi
