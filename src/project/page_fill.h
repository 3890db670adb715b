#pragma once

#include <QString>

// Filling the page templates of the installation's system folder with a project's values.

// "&", the double quote, the apostrophe, "<" and ">" as HTML entities, "&" first; nothing else
// changes. Safe for text and for attribute values in either kind of quotes.
QString HtmlEscape(const QString& text);

// An address with everything but letters, digits, "-._~" and the reserved characters of
// addresses (the apostrophe excepted) percent-encoded as UTF-8; "%" stays, so an address that
// is encoded already stays as it is.
QString PercentEncodeAddress(const QString& address);
// A relative path ("\" read as "/") with everything but letters, digits, "-._~" and "/"
// percent-encoded as UTF-8.
QString PercentEncodePath(const QString& path);

// The sharing values that the share page templates take.
struct TktShareValues {
  QString title;
  QString description;
  QString imagePath;  // relative to the shared folder, "/" separated; empty for none
  int imageWidth = 0;
  int imageHeight = 0;
};

// The page with the text of its first <title> element replaced by `title`, escaped; the page
// as it is when it has no such element.
QString WithPageTitle(const QString& html, const QString& title);

// Replaces "%_PROJECT_ID_%" by the id and "%_BASE_%" by nothing.
QString FillPageText(const QString& templateText, qint64 projectId);
// The same, then the share placeholders; `targetName` is the file name of the written page.
QString FillSharePageText(const QString& templateText, qint64 projectId, const TktShareValues& share,
                          const QString& baseAddress, const QString& targetName);

// Reads a template (UTF-8; a byte-order mark of its own is dropped) and writes the target as
// UTF-8 with a byte-order mark, replacing it. False with the file error when either fails.
bool FillPageFile(const QString& templatePath, const QString& targetPath, qint64 projectId,
                  QString* error = nullptr);
bool FillSharePageFile(const QString& templatePath, const QString& targetPath, qint64 projectId,
                       const TktShareValues& share, const QString& baseAddress,
                       QString* error = nullptr);
