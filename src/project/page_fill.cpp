/*
 * Turns page templates into finished pages for a project: the template is read as UTF-8, its
 * %_..._% placeholders are replaced, and the page is written with a byte-order mark through
 * QSaveFile. FillPageText handles the project id and base placeholders; FillSharePageText builds
 * on it with the share title, description, page address and picture, HTML-escaped and with
 * addresses percent-encoded. The file functions chain read, fill and write, and on failure return
 * false with "path: reason" in *error when error is given.
 */
#include "project/page_fill.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <cstring>

#include "shell/file_ops.h"

namespace {

bool ReadTemplate(const QString& path, QString& text, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("%1: %2").arg(path, file.errorString());
    return false;
  }
  text = QString::fromUtf8(file.readAll());
  // A template saved with its own byte-order mark must not end up with two.
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  return true;
}

bool WritePage(const QString& path, const QString& text, QString* error) {
  QSaveFile file(path);
  // Each page is written with a UTF-8 byte-order mark, which ReadTemplate strips again when a page
  // is read back as a template.
  const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
  QString reason;
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
  // leaves an existing page as it was.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    reason = file.errorString();
  } else if (!WriteFully(file, bytes.constData(), bytes.size(), &reason)) {
    file.cancelWriting();
  } else if (!file.commit()) {
    reason = file.errorString();
  }
  // An empty reason means every step succeeded.
  if (reason.isEmpty()) return true;
  if (error) *error = QStringLiteral("%1: %2").arg(path, reason);
  return false;
}

}  // namespace

QString HtmlEscape(const QString& text) {
  QString result = text;
  // The ampersand goes first; done later, it would escape the entities the other replacements
  // make, turning "<" into "&amp;lt;".
  result.replace(QLatin1Char('&'), QLatin1String("&amp;"));
  result.replace(QLatin1Char('"'), QLatin1String("&quot;"));
  result.replace(QLatin1Char('\''), QLatin1String("&#39;"));
  result.replace(QLatin1Char('<'), QLatin1String("&lt;"));
  result.replace(QLatin1Char('>'), QLatin1String("&gt;"));
  return result;
}

namespace {

// UTF-8 bytes of `text`, percent-encoded except letters, digits, "-._~" and `keep`.
QString PercentEncode(const QString& text, const char* keep) {
  static const char kHex[] = "0123456789ABCDEF";
  QString out;
  // Works on UTF-8 bytes, so "é" (two bytes) becomes "%C3%A9".
  for (const char c : text.toUtf8()) {
    const auto b = static_cast<unsigned char>(c);
    const bool plain = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
                       (b != 0 && std::strchr("-._~", b)) || (b != 0 && std::strchr(keep, b));
    if (plain) {
      out += QLatin1Char(c);
    } else {
      out += QLatin1Char('%');
      out += QLatin1Char(kHex[b >> 4]);
      out += QLatin1Char(kHex[b & 15]);
    }
  }
  return out;
}

}  // namespace

QString PercentEncodeAddress(const QString& address) {
  // Reserved characters keep their meaning in an address, except the apostrophe.
  return PercentEncode(address, ":/?#[]@!$&()*+,;=%");
}

QString PercentEncodePath(const QString& path) {
  QString slashed = path;
  // Backslashes become slashes first, so "img\share pic.png" gives "img/share%20pic.png".
  slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return PercentEncode(slashed, "/");
}

QString WithPageTitle(const QString& html, const QString& title) {
  static const QRegularExpression element(QStringLiteral("(<title[^>]*>)[^<]*(</title>)"),
                                          QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = element.match(html);
  // Only the first title element is changed; a page without one comes back unchanged.
  if (!m.hasMatch()) return html;
  QString out = html;
  out.replace(m.capturedStart(), m.capturedLength(), m.captured(1) + HtmlEscape(title) + m.captured(2));
  return out;
}

QString FillPageText(const QString& templateText, qint64 projectId) {
  QString text = templateText;
  text.replace(QLatin1String("%_PROJECT_ID_%"), QString::number(projectId));
  // The base placeholder is removed entirely.
  text.replace(QLatin1String("%_BASE_%"), QString());
  return text;
}

QString FillSharePageText(const QString& templateText, qint64 projectId, const TktShareValues& share,
                          const QString& baseAddress, const QString& targetName) {
  QString text = FillPageText(templateText, projectId);
  text.replace(QLatin1String("%_SHARE_TITLE_%"), HtmlEscape(share.title));
  text.replace(QLatin1String("%_SHARE_DESC_%"), HtmlEscape(share.description));
  // Addresses go into attributes: encoded as addresses first, then escaped for the attribute.
  const QString base = PercentEncodeAddress(baseAddress);
  // The page address is the encoded base followed by the target's encoded file name: base "b/" and
  // name "my map.html" give "b/my%20map.html".
  text.replace(QLatin1String("%_SHARE_URL_%"), HtmlEscape(base + PercentEncodePath(targetName)));
  // Without a picture the image placeholder is emptied and both sizes become 0, so no placeholder
  // is left in the page.
  if (!share.imagePath.isEmpty()) {
    text.replace(QLatin1String("%_SHARE_IMAGE_%"),
                 HtmlEscape(base + PercentEncodePath(share.imagePath)));
    text.replace(QLatin1String("%_SHARE_IMAGE_WIDTH_%"), QString::number(share.imageWidth));
    text.replace(QLatin1String("%_SHARE_IMAGE_HEIGHT_%"), QString::number(share.imageHeight));
  } else {
    text.replace(QLatin1String("%_SHARE_IMAGE_%"), QString());
    text.replace(QLatin1String("%_SHARE_IMAGE_WIDTH_%"), QStringLiteral("0"));
    text.replace(QLatin1String("%_SHARE_IMAGE_HEIGHT_%"), QStringLiteral("0"));
  }
  return text;
}

bool FillPageFile(const QString& templatePath, const QString& targetPath, qint64 projectId,
                  QString* error) {
  QString text;
  if (!ReadTemplate(templatePath, text, error)) return false;
  return WritePage(targetPath, FillPageText(text, projectId), error);
}

bool FillSharePageFile(const QString& templatePath, const QString& targetPath, qint64 projectId,
                       const TktShareValues& share, const QString& baseAddress, QString* error) {
  QString text;
  if (!ReadTemplate(templatePath, text, error)) return false;
  // Only the file name of the target, not its folder, goes into the share address.
  const QString targetName = QFileInfo(targetPath).fileName();
  return WritePage(targetPath, FillSharePageText(text, projectId, share, baseAddress, targetName),
                   error);
}
