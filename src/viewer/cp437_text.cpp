/*
 * Converts between report bytes in code page 437 and the editor's Unicode text, and names the
 * characters that would be lost on the way back. The two directions mirror each other at the last
 * line end: Cp437ToText drops one and TextToCp437 adds one, so loading and saving does not grow
 * the text. UnstorableCharacters only reports; TextToCp437 itself puts "?" without any notice.
 */
#include "viewer/cp437_text.h"

#include <QPlainTextEdit>
#include <QTextDocument>

#include "data/cp437.h"
#include "data/text_io.h"
#include "data/viewer_limit.h"

namespace rozurazi {

QString Cp437ToText(std::string_view bytes) {
  std::size_t end = bytes.size();
  // Only one line end goes, so a blank last line survives: "A", CR LF, CR LF becomes "A" and one
  // line feed.
  if (end > 0 && bytes[end - 1] == '\n') {
    --end;
    if (end > 0 && bytes[end - 1] == '\r') --end;
  } else if (end > 0 && bytes[end - 1] == '\r') {
    --end;
  }
  QString text;
  // The byte count is an upper bound, as CR LF shrinks to one character; truncate cuts the rest.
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

QString ViewerText(const std::string& path) {
  const std::string refusal = ViewerRefusal(path);
  if (!refusal.empty()) return QString::fromUtf8(refusal.data(), static_cast<qsizetype>(refusal.size()));
  return Cp437ToText(ReadWholeFile(path));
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
    // The pair is stepped over as a whole, so it becomes one "?" and not two; unit still holds the
    // high half.
    if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;  // one character
    const int b = QChar::isSurrogate(unit) ? -1 : Cp437FromUnicode(unit);
    bytes += b >= 0 ? static_cast<char>(b) : '?';
  }
  if (!text.isEmpty()) bytes += "\r\n";
  return bytes;
}

// On false, bytes keeps what was converted before the failing character.
bool TextToCp437Exactly(const QString& text, std::string& bytes) {
  bytes.clear();
  for (const QChar c : text) {
    const int b = c.isSurrogate() ? -1 : Cp437FromUnicode(c.unicode());
    if (b < 0) return false;
    bytes += static_cast<char>(b);
  }
  return true;
}

// toRawText marks the breaks between paragraphs with paragraph separators, which TextToCp437
// writes as CR LF.
std::string EditorBytes(const QPlainTextEdit& memo) {
  // The raw text: the plain one turns the no-break blank (byte 0xFF) into a blank.
  return TextToCp437(memo.document()->toRawText());
}

QString UnstorableCharacters(const QString& text) {
  constexpr int kNamed = 5;
  QStringList named;
  int found = 0, line = 1, column = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i].unicode();
    if (unit == u'\n' || unit == QChar::ParagraphSeparator || unit == QChar::LineSeparator) {
      ++line;
      column = 0;
      continue;
    }
    ++column;
    const bool pair = QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    const int b = QChar::isSurrogate(unit) ? -1 : Cp437FromUnicode(unit);
    const QString shown = pair ? text.mid(i, 2) : QString(text[i]);
    // Must follow the line above, which needs i at the first half; the pair counts as one column.
    if (pair) ++i;
    if (b >= 0 && b != kTextEnd) continue;
    // Counting goes on past the five named, so seven bad characters end in "; and 2 more".
    if (++found > kNamed) continue;
    const QString where = QString("line %1, column %2").arg(line).arg(column);
    const QString name = unit < 0x20 ? QString("U+%1").arg(unit, 4, 16, QChar('0')).toUpper() : "\"" + shown + "\"";
    named << (b == kTextEnd ? QString("%1 (%2), which would end the report there").arg(name, where)
                            : QString("%1 (%2), which the report's character set does not hold").arg(name, where));
  }
  if (found == 0) return {};
  QString message = "The report cannot store " + named.join("; ");
  if (found > kNamed) message += QString("; and %1 more").arg(found - kNamed);
  return message + ".\n\nChange or remove these characters and press OK again; the text stays in the editor.";
}

}  // namespace rozurazi
