#include "project/page_fill.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
  if (file.open(QIODevice::WriteOnly)) {
    file.write("\xEF\xBB\xBF", 3);
    file.write(text.toUtf8());
    if (file.commit()) return true;
  }
  if (error) *error = QStringLiteral("%1: %2").arg(path, file.errorString());
  return false;
}

}  // namespace

QString HtmlEscape(const QString& text) {
  QString result = text;
  result.replace(QLatin1Char('&'), QLatin1String("&amp;"));
  result.replace(QLatin1Char('"'), QLatin1String("&quot;"));
  result.replace(QLatin1Char('<'), QLatin1String("&lt;"));
  result.replace(QLatin1Char('>'), QLatin1String("&gt;"));
  return result;
}

QString FillPageText(const QString& templateText, qint64 projectId) {
  QString text = templateText;
  text.replace(QLatin1String("%_PROJECT_ID_%"), QString::number(projectId));
  text.replace(QLatin1String("%_BASE_%"), QString());
  return text;
}

QString FillSharePageText(const QString& templateText, qint64 projectId, const TktShareValues& share,
                          const QString& baseAddress, const QString& targetName) {
  QString text = FillPageText(templateText, projectId);
  text.replace(QLatin1String("%_SHARE_TITLE_%"), HtmlEscape(share.title));
  text.replace(QLatin1String("%_SHARE_DESC_%"), HtmlEscape(share.description));
  text.replace(QLatin1String("%_SHARE_URL_%"), baseAddress + targetName);
  if (!share.imagePath.isEmpty()) {
    text.replace(QLatin1String("%_SHARE_IMAGE_%"), baseAddress + share.imagePath);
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
  const QString targetName = QFileInfo(targetPath).fileName();
  return WritePage(targetPath, FillSharePageText(text, projectId, share, baseAddress, targetName),
                   error);
}
