#include "viewer/cp437_text.h"

#include <QPlainTextEdit>
#include <QTextDocument>

#include "data/cp437.h"

namespace rozurazi {

QString Cp437ToText(std::string_view bytes) {
  std::size_t end = bytes.size();
  if (end > 0 && bytes[end - 1] == '\n') {
    --end;
    if (end > 0 && bytes[end - 1] == '\r') --end;
  } else if (end > 0 && bytes[end - 1] == '\r') {
    --end;
  }
  QString text;
  text.resize(static_cast<qsizetype>(end));
  QChar* out = text.data();
  qsizetype n = 0;
  for (std::size_t i = 0; i < end; ++i) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b == '\r') {
      if (i + 1 < end && bytes[i + 1] == '\n') ++i;
      out[n++] = QChar(u'\n');
    } else if (b == '\n') {
      out[n++] = QChar(u'\n');
    } else {
      out[n++] = QChar(kCp437ToUnicode[b]);
    }
  }
  text.truncate(n);
  return text;
}

std::string TextToCp437(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()) + 64);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i].unicode();
    if (unit == u'\n' || unit == QChar::ParagraphSeparator || unit == QChar::LineSeparator) {
      bytes += "\r\n";
      continue;
    }
    if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;  // one character
    const int b = QChar::isSurrogate(unit) ? -1 : Cp437FromUnicode(unit);
    bytes += b >= 0 ? static_cast<char>(b) : '?';
  }
  if (!text.isEmpty()) bytes += "\r\n";
  return bytes;
}

bool TextToCp437Exactly(const QString& text, std::string& bytes) {
  bytes.clear();
  for (const QChar c : text) {
    const int b = c.isSurrogate() ? -1 : Cp437FromUnicode(c.unicode());
    if (b < 0) return false;
    bytes += static_cast<char>(b);
  }
  return true;
}

std::string EditorBytes(const QPlainTextEdit& memo) {
  // The raw text: the plain one turns the no-break blank (byte 0xFF) into a blank.
  return TextToCp437(memo.document()->toRawText());
}

}  // namespace rozurazi
