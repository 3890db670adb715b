/*
 * Turns a stored font family list into a CSS font-family value. The text loses characters that
 * could end a declaration and is split on commas. Each name is compared, without quotes and
 * case-blind through Bare, with a small table of common faces and with the CSS generic families.
 * Names keep their given order; a free look-alike goes after each table face that has one and
 * before each generic. When no generic was named, the first table face's generic, else sans-serif,
 * closes the list.
 */
#include "shell/font_stack.h"

#include <QRegularExpression>
#include <QStringList>

namespace {
struct Face {
  const char* pattern;  // the family's name in lower case, without quotes
  const char* free;     // its metric-compatible free face, or nullptr
  const char* generic;
};
// Patterns are matched against Bare's lower-case result, so "Arial" and "'arial'" both hit the
// first row.
const Face kFaces[] = {
    {"^(arial|helvetica)$", "'Liberation Sans'", "sans-serif"},
    {"^(times new roman|times)$", "'Liberation Serif'", "serif"},
    {"^(courier new|courier)$", "'Liberation Mono'", "monospace"},
    {"^(georgia|palatino( linotype)?|book antiqua|garamond|cambria)$", nullptr, "serif"},
    {"^(consolas|lucida console|monaco|menlo)$", nullptr, "monospace"},
};

bool IsGeneric(const QString& key) {
  static const QRegularExpression re(QStringLiteral(
      "^(serif|sans-serif|monospace|cursive|fantasy|system-ui|ui-serif|ui-sans-serif|ui-monospace|"
      "ui-rounded|math|emoji|fangsong)$"));
  return re.match(key).hasMatch();
}

QString Bare(const QString& name) {
  QString t = name.trimmed();
  // Only a matching pair of quotes is removed: "'Arial'" becomes "arial", while "'Arial" keeps its
  // quote as "'arial".
  if (t.size() >= 2 && (t.front() == u'\'' || t.front() == u'"') && t.back() == t.front())
    t = t.mid(1, t.size() - 2).trimmed();
  return t.toLower();
}

// Browsers resolve a bare generic family each their own way: its free face goes before it.
QString GenericFace(const QString& generic) {
  if (generic == QLatin1String("sans-serif")) return QStringLiteral("'Liberation Sans'");
  if (generic == QLatin1String("serif")) return QStringLiteral("'Liberation Serif'");
  if (generic == QLatin1String("monospace")) return QStringLiteral("'Liberation Mono'");
  return QString();
}

const Face* FaceOf(const QString& key) {
  for (const Face& f : kFaces)
    if (QRegularExpression(QString::fromLatin1(f.pattern)).match(key).hasMatch()) return &f;
  return nullptr;
}
}  // namespace

QString FontStack(const QString& family, const QString& fallback) {
  static const QRegularExpression unsafe(QStringLiteral("[;{}<>\\\\]"));
  // Removes ; { } < > and backslash wherever they stand, so "Arial;}" becomes "Arial".
  QString text = QString(family).remove(unsafe).trimmed();
  // The fallback is used as given, without this filtering.
  if (text.isEmpty()) text = fallback;
  QStringList names;
  for (const QString& n : text.split(QLatin1Char(',')))
    if (!n.trimmed().isEmpty()) names.append(n.trimmed());
  QStringList keys;
  bool hasGeneric = false;
  for (const QString& n : names) {
    keys.append(Bare(n));
    hasGeneric = hasGeneric || IsGeneric(keys.back());
  }
  QStringList out;
  const auto add = [&](const QString& face) {
    // A face the user named in any spelling (compared through Bare), or one already inserted, is
    // not inserted again.
    if (!face.isEmpty() && !keys.contains(Bare(face)) && !out.contains(face)) out.append(face);
  };
  QString generic;
  for (int i = 0; i < names.size(); ++i) {
    // "Arial, sans-serif" gives "Arial, 'Liberation Sans', sans-serif". The free face follows
    // Arial, and this add before the generic finds it already there and skips it.
    if (IsGeneric(keys[i])) add(GenericFace(keys[i]));
    out.append(names[i]);
    const Face* face = FaceOf(keys[i]);
    if (!face) continue;
    if (face->free) add(QString::fromLatin1(face->free));
    // Only the first table face decides the closing generic. "Georgia, Arial" ends in "'Liberation
    // Sans', 'Liberation Serif', serif".
    if (generic.isEmpty()) generic = QString::fromLatin1(face->generic);
  }
  if (!hasGeneric) {
    // With no table face at all, "Verdana" becomes "Verdana, 'Liberation Sans', sans-serif".
    if (generic.isEmpty()) generic = QStringLiteral("sans-serif");
    add(GenericFace(generic));
    out.append(generic);
  }
  return out.join(QStringLiteral(", "));
}
