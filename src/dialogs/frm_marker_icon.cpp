/*
 * Builds the marker icon chooser and runs its two jobs, showing a category's icons and importing
 * new icon files. A category row goes to ShowCategory, which fills m_shown with that row's icon
 * names and writes a page from a template at the browser's width. It then loads the page into the
 * browser host held by m_crm. The page reports a click by writing the icon's name to its console,
 * and crmIconSelectConsoleMessage accepts the dialog only for a name in m_shown. m_pageWidth links
 * showEvent to ShowCategory, so the first page is written again once the real width is known.
 * Import copies the picked files into two icon folders through a ".part" file, then reports how
 * many were chosen.
 */
#include "dialogs/frm_marker_icon.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "dialogs/marker_icon_page.h"
#include "project/catalogues.h"
#include "shell/app_setting.h"
#include "shell/folders.h"
#include "shell/ui/translate_window.h"
#include "shell/message_texts.h"

namespace {

// White text on dark grey, black on light blue for the selected row; 24 pixels a row.
class TktCategoryDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Each row is painted by hand: the cell is filled, then the text is drawn inset 12 pixels from
  // the left and 6 from the top. The fixed 24-pixel row height from sizeHint leaves room below the
  // text.
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    p->fillRect(option.rect, selected ? QColor(127, 207, 255) : QColor(75, 75, 75));
    p->setPen(selected ? Qt::black : Qt::white);
    p->setFont(option.font);
    const QRect text = option.rect.adjusted(12, 6, -2, 0);
    p->drawText(text, Qt::AlignLeft | Qt::AlignTop, index.data().toString());
  }
  // Only the height is fixed. The width stays the base delegate's, so every row is 24 pixels high
  // whatever the font.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), 24);
  }
};

}  // namespace

TfrmMarkerIcon::TfrmMarkerIcon(const TktAppSetting& settings, const TktIconCategoryList& catalogue,
                               int rememberedCategory, const TktBrowserHostFactory& hostFactory, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_catalogue(catalogue) {
  setObjectName(QStringLiteral("frmMarkerIcon"));
  setWindowTitle(QStringLiteral("Select Icon"));
  // The default chooser lets the user pick several files at once. An empty list means the user
  // cancelled, and bbImportIconsClick then does nothing.
  PickIconFiles = [](QWidget* w) {
    return QFileDialog::getOpenFileNames(w, QString(), QString(),
                                         QStringLiteral("Image Files (*.jpg *.png *.svg)"));
  };
  Inform = [](QWidget* w, const QString& text) { QMessageBox::information(w, QString(), TranslatedMessage(text)); };

  auto* root = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  listCategory = new QListWidget(this);
  listCategory->setObjectName(QStringLiteral("listCategory"));
  listCategory->setAccessibleName(QStringLiteral("Icon categories"));
  listCategory->setFixedWidth(200);
  listCategory->setItemDelegate(new TktCategoryDelegate(listCategory));
  listCategory->setStyleSheet(QStringLiteral("QListWidget { background: rgb(75,75,75); border: none; }"));
  listCategory->addItems(IconCategoryNames(catalogue));
  body->addWidget(listCategory);
  // The browser host comes from the factory and is owned by m_crm. Its widget is the right-hand
  // half of the body row, and it takes all the extra width because of its stretch of 1.
  m_crm = hostFactory(this, QStringLiteral("crmIconSelect"));
  m_crm->Widget()->setContextMenuPolicy(Qt::NoContextMenu);
  m_crm->Widget()->setAccessibleName(QStringLiteral("Icons"));
  m_crm->Widget()->setMinimumSize(460, 380);
  body->addWidget(m_crm->Widget(), 1);
  root->addLayout(body, 1);

  auto* buttons = new QHBoxLayout;
  bbImportIcons = new QPushButton(QStringLiteral("Import Icons (*.png, *.jpg)"), this);
  bbImportIcons->setObjectName(QStringLiteral("bbImportIcons"));
  bbClose = new QPushButton(QStringLiteral("Close"), this);
  bbClose->setObjectName(QStringLiteral("bbClose"));
  buttons->addWidget(bbImportIcons);
  buttons->addStretch(1);
  buttons->addWidget(bbClose);
  root->addLayout(buttons);
  connect(bbImportIcons, &QPushButton::clicked, this, &TfrmMarkerIcon::bbImportIconsClick);
  connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
  // This console link is the only path from a click in the page back to the dialog.
  connect(m_crm.get(), &TktBrowserHost::ConsoleMessage, this,
          [this](const QString& text) { crmIconSelectConsoleMessage(text); });
  resize(700, 460);

  // An out-of-range remembered row falls back to kIconsFirstCatalogue, clamped to the last row.
  // For example, a remembered 7 with five rows gives qMin(kIconsFirstCatalogue, 4). An empty list
  // gives at most -1, and ShowCategory ignores that.
  const int start = rememberedCategory < 0 || rememberedCategory >= listCategory->count()
                        ? qMin(int(kIconsFirstCatalogue), listCategory->count() - 1)
                        : rememberedCategory;
  listCategory->setCurrentRow(start);
  // This is connected only after the start row is set, so that setCurrentRow does not also write
  // the page. ShowCategory is then called once, directly.
  connect(listCategory, &QListWidget::currentRowChanged, this, &TfrmMarkerIcon::listCategoryClick);
  ShowCategory(start);
  TranslateWhenShown(this);
}

TfrmMarkerIcon::~TfrmMarkerIcon() = default;

int TfrmMarkerIcon::CategoryIndex() const { return listCategory->currentRow(); }

// The first page was written before the window had its size; once laid out, the page is
// written again at the browser's real width, as every later page is.
void TfrmMarkerIcon::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (m_crm->Widget()->width() != m_pageWidth) ShowCategory(listCategory->currentRow());
}

void TfrmMarkerIcon::listCategoryClick(int row) { ShowCategory(row); }

void TfrmMarkerIcon::ShowCategory(int row) {
  // currentRowChanged sends -1 when the list loses its current row. There is then no category to
  // show.
  if (row < 0) return;
  const TktFolders& folders = Folders();
  // m_shown is replaced before the page is written, so console messages are checked against the
  // names of the page being loaded. The recently used icons from the settings are passed in as
  // well.
  m_shown = IconNamesForRow(row, m_catalogue, folders.PreviewIconFolder, m_settings.RecentlyUsedIcon.Items.Items());
  const QString page = folders.UserDataFolder + QStringLiteral("markerlist.htm");
  // Before the window is laid out, the widget can be narrower than its 460-pixel minimum, so the
  // page is written at least that wide. m_pageWidth keeps the real width, so showEvent sees the
  // difference and writes the page again.
  const int width = qMax(m_crm->Widget()->width(), m_crm->Widget()->minimumWidth());
  m_pageWidth = m_crm->Widget()->width();
  // Without its template the page stays as it is.
  if (!WriteMarkerListPage(folders.SystemFolder + QStringLiteral("markerlist.txt"), page, width, m_shown,
                           folders.PreviewIconFolder))
    return;
  m_crm->Load(QUrl::fromLocalFile(page));
}

void TfrmMarkerIcon::crmIconSelectConsoleMessage(const QString& text) {
  // Only a name of the page's own list counts; anything else the page logs is dropped.
  if (!m_chosen.isEmpty() || !m_shown.contains(text)) return;
  m_chosen = text;
  accept();
}

void TfrmMarkerIcon::bbImportIconsClick() {
  const QStringList files = PickIconFiles(this);
  if (files.isEmpty()) return;
  const TktFolders& folders = Folders();
  // mkpath creates the missing folders and any missing parents. It does nothing when a folder
  // already exists.
  QDir().mkpath(folders.InstallIconFolder);
  QDir().mkpath(folders.PreviewIconFolder);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The dialog is disabled while processEvents runs between files. Repaints still happen, but
  // clicks cannot start another import or close the dialog halfway through.
  setEnabled(false);
  for (const QString& file : files) {
    const QString name = QFileInfo(file).fileName();
    // Copies that fail (a read-only installation) are skipped; the count says what was chosen.
    for (const QString& folder : {folders.InstallIconFolder, folders.PreviewIconFolder}) {
      // A file picked from the target folder itself is not copied onto itself. A target that does
      // not exist has an empty canonical path, so it never matches.
      if (QFileInfo(folder + name).canonicalFilePath() == QFileInfo(file).canonicalFilePath()) continue;
      // Copied beside the target first, so that a failed copy keeps the icon that was there.
      const QString part = folder + QStringLiteral(".") + name + QStringLiteral(".part");
      // QFile::copy does not overwrite an existing file, so a ".part" file left over from an
      // earlier run is removed first.
      QFile::remove(part);
      if (!QFile::copy(file, part)) continue;
      // QFile::rename does not replace an existing file, so the old icon is removed just before
      // the rename.
      QFile::remove(folder + name);
      if (!QFile::rename(part, folder + name)) QFile::remove(part);
    }
    QCoreApplication::processEvents();
  }
  QApplication::restoreOverrideCursor();
  setEnabled(true);
  Inform(this, QString::number(files.size()) + QStringLiteral(" icon(s) added to [Custom Icons] category!"));
}
