// Escaping library texts for LaTeX.
#include "signatures/tex_text.h"

namespace dravolin {

std::string TeXText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\textbackslash{}";
        break;
      case '{':
      case '}':
      case '#':
      case '$':
      case '%':
      case '&':
      case '_':
        out += '\\';
        out += c;
        break;
      // The document keeps LaTeX's default font encoding, which has no
      // glyphs of its own for these; the accents and math give them.
      case '^':
        out += "\\^{}";
        break;
      case '~':
        out += "\\~{}";
        break;
      case '<':
      case '>':
      case '|':
        out += '$';
        out += c;
        out += '$';
        break;
      default:
        // Library fields are 8-bit text of DOS days: bytes outside printable
        // ASCII have no meaning LaTeX could know, and control characters
        // would break the source.
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) >= 127) {
          out += ' ';
        } else {
          out += c;
        }
    }
  }
  return out;
}

}  // namespace dravolin
