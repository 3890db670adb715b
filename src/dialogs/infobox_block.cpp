/*
 * Converts an infobox content block between its fields and HTML marked with comment markers, and
 * escapes and unescapes attribute text. ToHtml builds the text part and the image part separately,
 * wraps them in a layout-specific div, and surrounds the result with the block-mode marker, the
 * block markers and a layout marker. FromHtml searches for those same markers and reads each part
 * back, so both sides must agree on the marker strings and on the order of the img attributes.
 * InfoboxAttribute and InfoboxAttributeText are inverse escapings, used here for the image name.
 * WrapAsInfoboxBlock gives free HTML the same marker structure.
 */
#include "dialogs/infobox_block.h"

#include <QLocale>

#include "model/values.h"

namespace {

// The part markers are HTML comments, so a browser shows nothing of them while FromHtml can still
// find the boundaries of each part.
const QString kBlockStart = QStringLiteral("<!--KTBLOCKS-->");
const QString kBlockEnd = QStringLiteral("<!--KTBLOCKE-->");
const QString kTextStart = QStringLiteral("<!--KTTEXTS-->");
const QString kTextEnd = QStringLiteral("<!--KTTEXTE-->");
const QString kImageStart = QStringLiteral("<!--KTIMAGES-->");
const QString kImageEnd = QStringLiteral("<!--KTIMAGEE-->");

// The layout number inside a comment, e.g. 3 gives "<!--KTLAYOUT:3-->"; FromHtml builds this
// marker for each number from 0 up and looks for it.
QString LayoutMarker(int layout) {
  return QStringLiteral("<!--KTLAYOUT:%1-->").arg(layout);
}

// The text between the first `open` and the first `close` after it; false when either is
// missing.
bool Between(const QString& text, const QString& open, const QString& close, QString& out) {
  // Both searches ignore letter case, and the close marker is searched only after the open one;
  // `out` is untouched on failure, so callers keep their previous values.
  const qsizetype a = text.indexOf(open, 0, Qt::CaseInsensitive);
  if (a < 0) return false;
  const qsizetype from = a + open.size();
  const qsizetype b = text.indexOf(close, from, Qt::CaseInsensitive);
  if (b < 0) return false;
  out = text.mid(from, b - from);
  return true;
}

// Parses with the C locale, so "12.5" reads the same under any user locale; missing markers or
// unparsable text leave `value` as it was.
void ReadNumber(const QString& tag, const QString& open, const QString& close, double& value) {
  QString text;
  if (!Between(tag, open, close, text)) return;
  bool ok = false;
  const double v = QLocale::c().toDouble(text.trimmed(), &ok);
  if (ok) value = v;
}

QString TextPart(const TktInfoboxBlockItem& b) {
  // Empty for the image-only layout or for text that is only whitespace, so no text markers are
  // written.
  if (b.Layout == kLayoutImage || b.Text.trimmed().isEmpty()) return {};
  const QString marked = kTextStart + b.Text + kTextEnd;
  switch (b.Layout) {
    case kLayoutText:
      return marked;
    case kLayoutImageText:
      // The margin is computed from Width + 5 (a 100 px image gives 105), keeping the text beside
      // the floated image and its 5 px padding.
      return QStringLiteral("<div style=\"margin-left:%1px\">").arg(RealText(b.Width + 5)) + marked +
             QStringLiteral("</div>");
    case kLayoutTextImage:
      return QStringLiteral("<div style=\"margin-right:%1px\">").arg(RealText(b.Width + 5)) + marked +
             QStringLiteral("</div>");
    default:
      return QStringLiteral("<div>") + marked + QStringLiteral("</div>");
  }
}

QString ImagePart(const TktInfoboxBlockItem& b) {
  // Empty for the text-only layout or a blank image name; the side layouts float the image with
  // padding on the side that faces the text.
  if (b.Layout == kLayoutText || b.Image.trimmed().isEmpty()) return {};
  QString style;
  if (b.Layout == kLayoutImageText) style = QStringLiteral("float:left;padding: 0px 5px 0px 0px");
  if (b.Layout == kLayoutTextImage) style = QStringLiteral("float:right;padding: 0px 0px 0px 5px");
  // The name is escaped so a quote in it cannot end src, and the order src, width, height, " />"
  // is exactly what FromHtml splits on.
  return kImageStart +
         QStringLiteral("<img style=\"%1\" src=\"%2\" width=\"%3\" height=\"%4\" />")
             .arg(style, InfoboxMediaPrefix() + InfoboxAttribute(b.Image), RealText(b.Width), RealText(b.Height)) +
         kImageEnd;
}

}  // namespace

QString TktInfoboxBlockItem::ToHtml() const {
  const QString t = TextPart(*this);
  const QString i = ImagePart(*this);
  // With neither part, only the block-mode marker is returned; without block markers FromHtml then
  // finds nothing and keeps its fields.
  if (t.isEmpty() && i.isEmpty()) return InfoboxBlockMarker();
  QString body;
  // The vertical layouts stack text and image in two divs; every other layout puts image then text
  // into one div and lets the image's own float place it.
  if (Layout == kLayoutTextImageVert)
    body = QStringLiteral("<div style=\"clear:float\"><div>") + t + QStringLiteral("</div>") + i +
           QStringLiteral("</div>");
  else if (Layout == kLayoutImageTextVert)
    body = QStringLiteral("<div style=\"clear:float\">") + i + QStringLiteral("<div>") + t +
           QStringLiteral("</div></div>");
  else
    body = QStringLiteral(
               "<div style=\"clear:float\"><div style=\"float:left; padding: 0px 0px 5px 0px\">") +
           i + t + QStringLiteral("</div></div>");
  // The layout marker directly follows the block start, so FromHtml finds it inside the block
  // content.
  return InfoboxBlockMarker() + kBlockStart + LayoutMarker(Layout) + body + kBlockEnd;
}

void TktInfoboxBlockItem::FromHtml(const QString& html) {
  QString content;
  // Without both block markers nothing is changed, not even Layout.
  if (!Between(html, kBlockStart, kBlockEnd, content)) return;
  // The first layout whose marker occurs is taken, and the marker is removed so it does not remain
  // in the content that is searched next.
  for (int layout = 0; layout < kInfoboxLayoutCount; ++layout) {
    const QString marker = LayoutMarker(layout);
    if (!content.contains(marker, Qt::CaseInsensitive)) continue;
    Layout = layout;
    content.remove(marker, Qt::CaseSensitive);
    break;
  }
  QString text;
  if (Between(content, kTextStart, kTextEnd, text)) Text = text;
  QString tag;
  // The image fields are read only when the image markers are present; otherwise Image, Width and
  // Height keep their earlier values.
  if (Between(content, kImageStart, kImageEnd, tag)) {
    QString src;
    // src ends where `" width` starts, matching ImagePart's attribute order; the media prefix is
    // stripped before the entities are undone.
    if (Between(tag, QStringLiteral("src=\""), QStringLiteral("\" width"), src))
      Image = InfoboxAttributeText(src.remove(InfoboxMediaPrefix(), Qt::CaseInsensitive));
    ReadNumber(tag, QStringLiteral("width=\""), QStringLiteral("\" height"), Width);
    ReadNumber(tag, QStringLiteral("height=\""), QStringLiteral("\" />"), Height);
  }
}

// Each character is mapped once, so an ampersand already in the text is escaped again: typing
// "&lt;" gives "&amp;lt;".
QString InfoboxAttribute(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    switch (c.unicode()) {
      case '&': out += QLatin1String("&amp;"); break;
      case '<': out += QLatin1String("&lt;"); break;
      case '>': out += QLatin1String("&gt;"); break;
      case '"': out += QLatin1String("&quot;"); break;
      case '\'': out += QLatin1String("&#39;"); break;
      default: out += c;
    }
  }
  return out;
}

QString InfoboxAttributeText(const QString& attribute) {
  // Text without an ampersand cannot hold an entity and is returned unchanged.
  if (!attribute.contains(QLatin1Char('&'))) return attribute;
  QString out = attribute;
  // "&amp;" is replaced last, so "&amp;lt;" first passes the "&lt;" step unchanged and then
  // becomes "&lt;", the text that was typed, rather than "<".
  out.replace(QLatin1String("&quot;"), QLatin1String("\""))
      .replace(QLatin1String("&#39;"), QLatin1String("'"))
      .replace(QLatin1String("&lt;"), QLatin1String("<"))
      .replace(QLatin1String("&gt;"), QLatin1String(">"))
      .replace(QLatin1String("&amp;"), QLatin1String("&"));
  return out;
}

bool IsInfoboxBlock(const QString& html) {
  return html.contains(InfoboxBlockMarker(), Qt::CaseInsensitive);
}

QString WrapAsInfoboxBlock(const QString& html) {
  // Already marked HTML is returned as is, so wrapping twice cannot nest one block inside another;
  // new blocks get the image-left layout with no image markers.
  if (IsInfoboxBlock(html)) return html;
  return InfoboxBlockMarker() + kBlockStart + LayoutMarker(kLayoutImageText) + kTextStart + html +
         kTextEnd + kBlockEnd;
}
