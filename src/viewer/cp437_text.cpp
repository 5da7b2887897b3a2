#include "viewer/cp437_text.h"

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

}  // namespace rozurazi
