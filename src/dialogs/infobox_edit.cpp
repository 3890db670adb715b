/*
 * Implements the description editor's toolbar edits as plain functions on a text and its
 * selection. Each clamps Start and Length into the text, rewrites Text, and then places the
 * selection or caret where the next action should apply.
 */
#include "dialogs/infobox_edit.h"

void WrapSelection(TktTextSelection& edit, const QString& prefix, const QString& suffix) {
  // Clamping: a Start past the end becomes the end, and Length is cut so that Start + Length never
  // exceeds the text.
  const int s = qBound(0, edit.Start, int(edit.Text.size()));
  const int l = qBound(0, edit.Length, int(edit.Text.size()) - s);
  const int n = int(edit.Text.size());
  edit.Text = edit.Text.left(s) + prefix + edit.Text.mid(s, l) + suffix + edit.Text.mid(s + l);
  // E.g. "abc" with Start 1, Length 1 and "<b>", "</b>" gives "a<b>b</b>c" with Start 4, Length 1,
  // so "b" stays selected.
  edit.Start = s + int(prefix.size());
  edit.Length = s + l > n ? l - 1 : l;
}

void MakeUnorderedList(TktTextSelection& edit) {
  const int s = qBound(0, edit.Start, int(edit.Text.size()));
  const int l = qBound(0, edit.Length, int(edit.Text.size()) - s);
  QString list;
  if (l > 0) {
    QString lines = edit.Text.mid(s, l);
    // A selection that ends with its line break closes the list there rather than opening an
    // empty last item.
    const bool endsWithBreak = lines.endsWith(QLatin1Char('\n'));
    if (endsWithBreak) lines.chop(1);
    // Each inner line break closes one item and opens the next: "a\nb" becomes
    // "<ul><li>a</li>\n<li>b</li></ul>".
    lines.replace(QLatin1String("\n"), QLatin1String("</li>\n<li>"));
    list = QStringLiteral("<ul><li>") + lines +
           (endsWithBreak ? QStringLiteral("</li>\n</ul>") : QStringLiteral("</li></ul>"));
    edit.Start = s + int(list.size());
  } else {
    list = QStringLiteral("<ul>\n<li></li>\n</ul>");
    // The caret lands between "<li>" and "</li>" of the empty item.
    edit.Start = s + int(QStringLiteral("<ul>\n<li>").size());
  }
  edit.Text = edit.Text.left(s) + list + edit.Text.mid(s + l);
  edit.Length = 0;
}

bool RemoveFormatting(TktTextSelection& edit) {
  const QString& text = edit.Text;
  const int caret = qBound(0, edit.Start, int(text.size()));
  int end = -1, start = -1;
  // Scans back from the caret; once a '>' is found, any later '>' before a '<' moves the end, so
  // the tag is the '<' and the nearest '>' after it.
  for (int i = caret - 1; i >= 0; --i) {
    const QChar c = text[i];
    if (end < 0) {
      if (c == QLatin1Char('>')) end = i;
    } else if (c == QLatin1Char('>')) {
      end = i;  // an earlier '>' ends the tag that the next '<' opens
    } else if (c == QLatin1Char('<')) {
      start = i;
      break;
    }
  }
  if (start < 0) return false;
  const QString tag = text.mid(start, end - start + 1).toLower();
  const int tagLength = int(tag.size());
  if (tag == QLatin1String("<br/>")) {
    edit.Text.remove(start, tagLength);
  } else {
    const qsizetype blank = tag.indexOf(QLatin1Char(' '));
    // The closing tag uses the name up to the first blank: "<span style=x>" gives "</span>", "<b>"
    // gives "</b>".
    const QString closing = blank >= 0 ? QStringLiteral("</") + tag.mid(1, blank - 1) + QLatin1Char('>')
                                       : QStringLiteral("</") + tag.mid(1);
    // The closing tag is removed first because it lies after the opening tag; removing the opening
    // tag first would shift its position.
    const qsizetype at = text.indexOf(closing, qMax(0, caret - 1), Qt::CaseInsensitive);
    if (at < 0) return false;
    edit.Text.remove(at, closing.size());
    edit.Text.remove(start, tagLength);
  }
  // The caret moves back by the removed opening tag's length, never below 0.
  edit.Start = qMax(0, caret - tagLength);
  edit.Length = 0;
  return true;
}
