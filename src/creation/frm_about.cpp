/*
 * Builds the About dialog: a header with the logo, the short and long product names and a
 * selectable version line, above a read-only text browser showing a striped HTML table of the
 * libraries that Libraries() lists. LibrariesHtml walks that table in order, converting each entry
 * from UTF-8 and HTML-escaping it before it becomes a row. The constructor registers the shared
 * resources before the logo is loaded from them. showEvent translates the window's texts on every
 * show, before the base class handles the event.
 */
#include "creation/frm_about.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "creation/frm_select_custom_map.h"
#include "shell/product.h"

const std::vector<TfrmAbout::Library>& TfrmAbout::Libraries() {
  // Built once on the first call and kept for the program's life, so the returned reference stays
  // valid; the order here is the row order of the About table.
  static const std::vector<Library> libraries = {
      {"Qt 6", "windows, pictures, files and settings", "GNU LGPL v3"},
      {"Qt WebEngine / Chromium", "the embedded map browser",
       "GNU LGPL v3 (Qt WebEngine); BSD-3-Clause and others (Chromium)"},
      {"Leaflet", "the map pages", "BSD-2-Clause"},
      {"Leaflet-Geoman (free)", "drawing and editing shapes in the map page", "MIT"},
      {"RapidJSON", "reading JSON", "MIT"},
      {"libzip", "project files", "BSD-3-Clause"},
      {"zlib", "compression beneath ZIP and PNG", "zlib licence"},
      {"libcurl", "FTP upload and sharing", "curl licence (MIT style)"},
      {"shapelib", "reading shapefiles", "MIT or LGPL"},
      {"giflib", "writing GIF pictures", "MIT"},
      {"QtKeychain", "keeping the FTP password in the desktop's secret store", "BSD-3-Clause"},
      {"cpp-httplib", "the local stand-in of the sharing service", "MIT"},
  };
  return libraries;
}

namespace {

QString LibrariesHtml() {
  QString rows;
  // Alternates the row background: the first row is white, the second light grey, the third white
  // again, and so on.
  bool odd = false;
  for (const TfrmAbout::Library& l : TfrmAbout::Libraries()) {
    // %1 to %3 take name, use and licence, %4 the background; one multi-argument arg call fills
    // all four in a single pass, so a "%" inside a library's text is not read as a further
    // placeholder.
    rows += QStringLiteral(
                "<tr style=\"background:%4\"><td style=\"padding:5px 10px\"><b>%1</b><br>"
                "<span style=\"color:#5f6b7a\">%2</span></td>"
                "<td style=\"padding:5px 10px\">%3</td></tr>")
                .arg(QString::fromUtf8(l.Name).toHtmlEscaped(),
                     QString::fromUtf8(l.UsedFor).toHtmlEscaped(),
                     QString::fromUtf8(l.Licence).toHtmlEscaped(),
                     odd ? QStringLiteral("#f6f8fa") : QStringLiteral("#ffffff"));
    odd = !odd;
  }
  // The literal "100%" survives arg because no digit follows its percent sign; %2 receives the
  // rows as they are, since their texts were escaped already.
  return QStringLiteral(
             "<p style=\"margin:0 0 8px 0\">%1 is built on these libraries; each keeps its own "
             "licence. Qt is used as shared libraries under the LGPL, so it can be replaced by "
             "another build of the same version.</p>"
             "<table width=\"100%\" cellspacing=\"0\">"
             "<tr style=\"background:#e9eef4\"><th align=\"left\" style=\"padding:5px 10px\">Library"
             "</th><th align=\"left\" style=\"padding:5px 10px\">Licence</th></tr>%2</table>")
      .arg(Product::ShortName().toHtmlEscaped(), rows);
}

}  // namespace

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent) {
  // Must run before the logo pixmap is taken from the ":/creation" resources; the registration
  // itself happens only once however often dialogs call this.
  StartDialogStyle::InitResources();
  setObjectName(QStringLiteral("frmAbout"));
  setWindowTitle(QStringLiteral("About %1").arg(Product::ShortName()));
  // The shared start-dialog sheet comes first, and the rules for the name label (matched by its
  // object name) and for the browser are appended to it.
  setStyleSheet(StartDialogStyle::SheetText() +
                QStringLiteral("QLabel#lbProductName { font-size: 17pt; font-weight: 600;"
                               " color: #1f2933; }"
                               "QTextBrowser { background: #ffffff; border: 1px solid #dde2e8;"
                               " border-radius: 6px; }"));

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(22, 20, 22, 16);
  root->setSpacing(12);

  auto* head = new QHBoxLayout;
  head->setSpacing(16);
  auto* logo = new QLabel(this);
  logo->setObjectName(QStringLiteral("imgLogo"));
  logo->setPixmap(QIcon(QStringLiteral(":/creation/logo.svg")).pixmap(64, 64));
  logo->setAlignment(Qt::AlignTop);
  head->addWidget(logo);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  auto* name = new QLabel(Product::ShortName(), this);
  name->setObjectName(QStringLiteral("lbProductName"));
  titles->addWidget(name);
  auto* longName = new QLabel(Product::LongName(), this);
  longName->setObjectName(QStringLiteral("lbLongName"));
  titles->addWidget(longName);
  auto* version = new QLabel(QStringLiteral("Version %1").arg(Product::Version()), this);
  version->setObjectName(QStringLiteral("lbVersion"));
  // Matches the QLabel[muted="true"] rule of the shared sheet, which greys the version line.
  version->setProperty("muted", true);
  version->setTextInteractionFlags(Qt::TextSelectableByMouse);
  titles->addWidget(version);
  titles->addStretch();
  // Stretch factor 1 gives the title column all the width left beside the logo.
  head->addLayout(titles, 1);
  root->addLayout(head);

  auto* libraries = new QTextBrowser(this);
  libraries->setObjectName(QStringLiteral("mmoLibraries"));
  // Clicking a link in the HTML does not navigate the browser away from the table.
  libraries->setOpenLinks(false);
  libraries->document()->setDocumentMargin(10);
  libraries->setHtml(LibrariesHtml());
  libraries->setMinimumHeight(300);
  // Stretch factor 1 gives the library list all extra height when the dialog is enlarged.
  root->addWidget(libraries, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  ok->setObjectName(QStringLiteral("bbOK"));
  ok->setText(QStringLiteral("OK"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  root->addWidget(buttons);

  resize(580, 700);
}

void TfrmAbout::showEvent(QShowEvent* event) {
  // Runs on every show and before the base handler, so the texts are already translated when the
  // window appears.
  StartDialogStyle::Translate(this);
  QDialog::showEvent(event);
}
