/*
 * Builds the start wizard: a header with the product name and version, two TStartButton commands,
 * a card of recent projects and a footer with Help and Close. Every path that makes a choice
 * stores it in m_choice and accepts. Create runs TfrmSelectCustomMap with the wizard's own
 * chooser, shapefile runner and informer. Open asks the chooser for a .pf5 file, and a recent
 * button uses its stored path. Close rejects without touching m_choice. The New dialog's category
 * is written back to the settings after every run of it.
 */
#include "creation/frm_wizard.h"

#include <QAbstractButton>
#include <QDir>
#include <QPainter>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "shell/app_setting.h"
#include "shell/file_ops.h"
#include "shell/folders.h"
#include "shell/product.h"

namespace {

// Appends the wizard's rules to the shared sheet. The "recent" rules match the property set on
// each recent-project button.
QString WizardSheet() {
  return StartDialogStyle::SheetText() + QStringLiteral(
      "QFrame#pnlHeader { background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
      " stop:0 #1f4e79, stop:1 #2f80c7); border: none; }"
      "QFrame#pnlHeader QLabel { color: #ffffff; background: transparent; }"
      "QLabel#lbVersion { font-size: 17pt; font-weight: 600; }"
      "QToolButton[recent=\"true\"] { border: none; border-radius: 5px; padding: 4px 6px;"
      " color: #1f2933; text-align: left; }"
      "QToolButton[recent=\"true\"]:hover { background: #e3eefd; color: #1a4f9c; }");
}

}  // namespace

// One of the two big start commands: an icon, the command in bold and a line that says what
// it leads to. Drawn by hand so that the caption stays the button's text for translation.
class TStartButton : public QAbstractButton {
  Q_OBJECT
  // A property, so that language files reach it as "sbCreate.Description".
  Q_PROPERTY(QString Description READ Description WRITE SetDescription)

 public:
  // WA_Hover makes the button repaint when the mouse enters or leaves, so paintEvent can switch
  // its hover look. The width expands and the height stays fixed.
  TStartButton(const QString& name, const QString& text, const QString& description,
               const QString& icon, QWidget* parent)
      : QAbstractButton(parent), m_description(description) {
    setObjectName(name);
    setText(text);
    setIcon(QIcon(icon));
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  // Left margin 16, icon 40, gap 14, the wider of the bold caption and the description, then 16.
  // For example, text 200 px wide gives 286 x 72.
  QSize sizeHint() const override {
    const int textWidth = std::max(boldMetrics().horizontalAdvance(text()),
                                   fontMetrics().horizontalAdvance(m_description));
    return {16 + 40 + 14 + textWidth + 16, 72};
  }
  // Same as sizeHint, so layouts never squeeze the button below its full text.
  QSize minimumSizeHint() const override { return sizeHint(); }
  QString Description() const { return m_description; }
  // The width hint depends on the description, so the geometry is updated as well as the picture.
  void SetDescription(const QString& text) {
    m_description = text;
    updateGeometry();
    update();
  }

 protected:
  // Hover or focus gives an accent border; hover alone also gives a 2 px pen and a light blue
  // fill. The one-pixel inset keeps the thicker pen from being clipped.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool hot = underMouse();
    QColor border = hasFocus() || hot ? StartDialogStyle::Accent() : QColor(0xd3, 0xd9, 0xe0);
    p.setPen(QPen(border, hot ? 2 : 1));
    p.setBrush(hot ? QColor(0xe3, 0xee, 0xfd) : QColor(Qt::white));
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    // Centres the 40 px icon vertically; at height 72 its top is 16.
    const int iconTop = (height() - 40) / 2;
    icon().paint(&p, QRect(16, iconTop, 40, 40));
    // The text starts after the icon and the gap and keeps a 12 px right margin. Both lines are
    // elided to this width.
    const QRect textBox(16 + 40 + 14, 0, width() - 16 - 40 - 14 - 12, height());
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(QColor(0x1f, 0x29, 0x33));
    const int gap = 2;
    // Centres both lines as one block. For example, line heights of 17 and 16 give a total of 35,
    // so in 72 px the caption's top is 18.
    const int total = boldMetrics().height() + gap + fontMetrics().height();
    const int top = (height() - total) / 2;
    p.drawText(QRect(textBox.x(), top, textBox.width(), boldMetrics().height()),
               Qt::AlignLeft | Qt::AlignVCenter,
               boldMetrics().elidedText(text(), Qt::ElideRight, textBox.width()));
    p.setFont(font());
    p.setPen(QColor(0x5f, 0x6b, 0x7a));
    p.drawText(QRect(textBox.x(), top + boldMetrics().height() + gap, textBox.width(),
                     fontMetrics().height()),
               Qt::AlignLeft | Qt::AlignVCenter,
               fontMetrics().elidedText(m_description, Qt::ElideRight, textBox.width()));
  }

 private:
  QFontMetrics boldMetrics() const {
    QFont bold = font();
    bold.setBold(true);
    return QFontMetrics(bold);
  }
  QString m_description;
};

// Empty when the page is not installed. Used both to enable Help and again at click time.
QString HelpPageAddress() {
  const QString page = Folders().InstallFolder + QStringLiteral("help/index.html");
  return QFileInfo::exists(page) ? page : QString();
}

// The members start with the desktop implementations: the file dialog, the shapefile dialog, the
// information box and the shell opener.
TfrmWizard::TfrmWizard(TktAppSetting& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_chooser(DefaultOpenFileChooser),
      m_shapeRunner(DefaultShapeFileRunner()), m_inform(DefaultInformer()),
      m_openPage([](const QString& page) { return OpenWithShell(page); }) {
  StartDialogStyle::InitResources();
  setObjectName(QStringLiteral("frmWizard"));
  setWindowTitle(QStringLiteral("Wizard"));
  setStyleSheet(WizardSheet());

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);

  // Header: the program's name and version.
  auto* header = new QFrame(this);
  header->setObjectName(QStringLiteral("pnlHeader"));
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(22, 16, 22, 16);
  headerRow->setSpacing(14);
  auto* logo = new QLabel(header);
  logo->setPixmap(QIcon(QStringLiteral(":/creation/logo.svg")).pixmap(48, 48));
  headerRow->addWidget(logo);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(0);
  auto* lbVersion = new QLabel(Product::ShortName() + QStringLiteral(" v") + Product::Version(),
                               header);
  lbVersion->setObjectName(QStringLiteral("lbVersion"));
  titles->addWidget(lbVersion);
  auto* lbLongName = new QLabel(Product::LongName(), header);
  lbLongName->setObjectName(QStringLiteral("lbLongName"));
  titles->addWidget(lbLongName);
  headerRow->addLayout(titles, 1);
  root->addWidget(header);

  auto* body = new QHBoxLayout;
  body->setContentsMargins(22, 18, 22, 10);
  body->setSpacing(18);
  root->addLayout(body, 1);

  // Left: the two ways to begin.
  auto* startColumn = new QVBoxLayout;
  startColumn->setSpacing(10);
  auto* lbStart = new QLabel(QStringLiteral("Get started"), this);
  lbStart->setObjectName(QStringLiteral("lbStart"));
  lbStart->setProperty("heading", true);
  startColumn->addWidget(lbStart);
  auto* sbCreate = new TStartButton(
      QStringLiteral("sbCreate"), QStringLiteral("Create New Interactive Image"),
      QStringLiteral("From a picture, a shapefile or a sample"),
      QStringLiteral(":/creation/icons/new_image.svg"), this);
  auto* sbOpen = new TStartButton(QStringLiteral("sbOpen"), QStringLiteral("Load Existing Project"),
                                  QStringLiteral("Open a project file (.pf5)"),
                                  QStringLiteral(":/creation/icons/open_project.svg"), this);
  startColumn->addWidget(sbCreate);
  startColumn->addWidget(sbOpen);
  startColumn->addStretch();
  body->addLayout(startColumn, 1);
  connect(sbCreate, &QAbstractButton::clicked, this, &TfrmWizard::sbCreateClick);
  connect(sbOpen, &QAbstractButton::clicked, this, &TfrmWizard::sbOpenClick);

  // Right: the recent projects, newest first.
  auto* recentCard = new QFrame(this);
  recentCard->setObjectName(QStringLiteral("pnlRecent"));
  recentCard->setProperty("card", true);
  auto* recentColumn = new QVBoxLayout(recentCard);
  recentColumn->setContentsMargins(12, 10, 12, 10);
  recentColumn->setSpacing(2);
  auto* lbRecent = new QLabel(QStringLiteral("Recent Projects"), recentCard);
  lbRecent->setObjectName(QStringLiteral("lbRecent"));
  lbRecent->setProperty("heading", true);
  recentColumn->addWidget(lbRecent);
  recentColumn->addSpacing(4);
  // Only the first RecentButtonCount items get buttons. Buttons past the list's end stay blank and
  // disabled. m_recentPaths holds only the filled ones, so button i maps to item i.
  const TktRecentList& recent = m_settings.RecentProject.Items;
  for (int i = 0; i < RecentButtonCount; ++i) {
    auto* b = new QToolButton(recentCard);
    b->setObjectName(QStringLiteral("sbProject%1").arg(i + 1));
    b->setProperty("recent", true);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setIconSize({20, 20});
    if (i < recent.Count()) {
      const QString path = recent.Item(i);
      m_recentPaths.append(path);
      b->setText(QFileInfo(path).fileName());
      b->setToolTip(QDir::toNativeSeparators(path));
      b->setIcon(QIcon(QStringLiteral(":/creation/icons/project_file.svg")));
      b->setCursor(Qt::PointingHandCursor);
    } else {
      b->setEnabled(false);
    }
    // The index is captured by value; sbProjectClick checks it against m_recentPaths.
    connect(b, &QToolButton::clicked, this, [this, i] { sbProjectClick(i); });
    m_sbProject[i] = b;
    recentColumn->addWidget(b);
  }
  m_lbNoRecent = new QLabel(QStringLiteral("Projects you save will be listed here."), recentCard);
  m_lbNoRecent->setObjectName(QStringLiteral("lbNoRecent"));
  m_lbNoRecent->setProperty("muted", true);
  m_lbNoRecent->setWordWrap(true);
  // Shown only when there are no recent projects. It is inserted at index 2, after the heading and
  // its spacing and before the buttons.
  m_lbNoRecent->setVisible(recent.Count() == 0);
  recentColumn->insertWidget(2, m_lbNoRecent);
  recentColumn->addStretch();
  recentCard->setMinimumWidth(250);
  body->addWidget(recentCard, 1);

  auto* footer = new QHBoxLayout;
  footer->setContentsMargins(22, 6, 22, 16);
  auto* sbContactUs = new QPushButton(QIcon(QStringLiteral(":/creation/icons/help.svg")),
                                      QStringLiteral("Help"), this);
  sbContactUs->setObjectName(QStringLiteral("sbContactUs"));
  sbContactUs->setAutoDefault(false);
  sbContactUs->setEnabled(!HelpPageAddress().isEmpty());
  connect(sbContactUs, &QPushButton::clicked, this, &TfrmWizard::sbContactUsClick);
  footer->addWidget(sbContactUs);
  footer->addStretch();
  auto* bbClose = new QPushButton(QStringLiteral("Close"), this);
  bbClose->setObjectName(QStringLiteral("bbClose"));
  bbClose->setAutoDefault(false);
  connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
  footer->addWidget(bbClose);
  root->addLayout(footer);

  // Never smaller than 640 x 400.
  resize(sizeHint().expandedTo(QSize(640, 400)));
}

TfrmWizard::~TfrmWizard() = default;

// Translates on every show, so the current interface language applies each time.
void TfrmWizard::showEvent(QShowEvent* event) {
  StartDialogStyle::Translate(this);
  QDialog::showEvent(event);
}

// The New dialog gets the wizard's chooser, runner and informer, so replacements made on the
// wizard reach it too. The category index is stored even when the dialog was cancelled.
void TfrmWizard::sbCreateClick() {
  TfrmSelectCustomMap dialog(m_settings.SelectCustomMapTemplate.CategoryIndex, this);
  dialog.SetFileChooser(m_chooser);
  dialog.SetShapeFileRunner(m_shapeRunner);
  dialog.SetInformer(m_inform);
  const bool chosen = dialog.exec() == QDialog::Accepted;
  m_settings.SelectCustomMapTemplate.CategoryIndex = dialog.CategoryIndex();
  // A Nothing choice counts as no choice, so the wizard stays open.
  if (!chosen || dialog.Choice().Kind == TktStartKind::Nothing) return;
  m_choice = dialog.Choice();
  accept();
}

// Starts in the remembered folder only if it is an existing directory. Otherwise the empty start
// lets the chooser pick its own folder. An empty result, from cancelling, keeps the wizard open.
void TfrmWizard::sbOpenClick() {
  const QString openPath = m_settings.Preference.OpenPath;
  const QString start = !openPath.isEmpty() && QFileInfo(openPath).isDir() ? openPath : QString();
  const QString path =
      m_chooser(this, QStringLiteral("Project Files (*.pf5)"), start, QStringLiteral("pf5"));
  if (!path.isEmpty()) ChooseOpen(path);
}

void TfrmWizard::sbProjectClick(int index) {
  if (index < m_recentPaths.size()) ChooseOpen(m_recentPaths.at(index));
}

// Checks the page again because it may have been removed since the wizard was built. The user is
// informed when there is no opener or it reports failure.
void TfrmWizard::sbContactUsClick() {
  const QString page = HelpPageAddress();
  if (page.isEmpty()) return;
  if (!(m_openPage && m_openPage(page)) && m_inform) m_inform(this, HelpNotShownMessage(page));
}

// Resets the choice so that no field of an earlier choice stays set, then closes the wizard with
// Accepted.
void TfrmWizard::ChooseOpen(const QString& path) {
  m_choice = TktStartChoice();
  m_choice.Kind = TktStartKind::Open;
  m_choice.ProjectPath = path;
  accept();
}

#include "frm_wizard.moc"
