/*
 * Builds the New dialog and the shared styling helpers that it and the About box use. Two start
 * cards (an own picture and a shapefile) sit above a sample area, where a category list selects
 * one page of a stack of thumbnail pages; every thumbnail is a TThumbButton. Each way of choosing
 * ends in Finish, which stores a TktStartChoice and accepts, and showEvent clears the choice on
 * every show. The file chooser and the message callback are members set from defaults, and the
 * shapefile runner is installed through SetShapeFileRunner, whose empty value disables the
 * shapefile card. A chosen picture is checked by UnusablePictureMessage before the dialog closes.
 */
#include "creation/frm_select_custom_map.h"

#include <QAbstractButton>
#include <algorithm>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "creation/frm_shape_file_import.h"
#include "shell/folders.h"
#include "shell/ui/translate_window.h"

// One thumbnail of the New dialog: a picture with a caption, drawn as a card that turns blue
// while the pointer is over it. A thumbnail without its sample project is disabled.
class TThumbButton : public QAbstractButton {
 public:
  // The tag is kept as the dynamic "Tag" property, and the fixed size stops layouts from
  // stretching the card.
  TThumbButton(const QString& name, int tag, QSize pictureSize, QWidget* parent)
      : QAbstractButton(parent), m_pictureSize(pictureSize) {
    setObjectName(name);
    setProperty("Tag", tag);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Room for a name on two lines (and a note under it): long names, and longer translations,
    // are read whole rather than cut.
    m_caption = std::max(kCaption, 3 * fontMetrics().lineSpacing() + 6);
    // A 168x112 picture with a 54 px caption gives 168+16 = 184 by 112+16+54 = 182.
    setFixedSize(pictureSize.width() + 2 * kPad, pictureSize.height() + 2 * kPad + m_caption);
  }

  // The picture is kept at its own size and scaled anew on each paint.
  void SetPicture(const QPixmap& picture) { m_picture = picture; update(); }

 protected:
  // Return and Enter choose the focused thumbnail, as a click would.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      // A disabled thumbnail swallows the key rather than passing it on; animateClick shows the
      // press and then emits clicked.
      if (isEnabled()) animateClick();
      return;
    }
    QAbstractButton::keyPressEvent(event);
  }

 public:
  // A non-empty note moves the caption to the top and draws the note at the bottom in a smaller
  // font; an empty note restores the centred caption.
  void SetNote(const QString& note) { m_note = note; update(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Hover styling only applies to an enabled card; the WA_Hover attribute set in the constructor
    // makes entering and leaving repaint it.
    const bool hot = isEnabled() && underMouse();
    // Inset by one pixel so the 2 px hover border is not clipped at the widget's edges.
    const QRectF card = QRectF(rect()).adjusted(1, 1, -1, -1);
    QColor fill = palette().color(QPalette::Button);
    QColor border(0xc8, 0xce, 0xd6);
    qreal borderWidth = 1;
    // Hover takes precedence over focus, and the disabled fill below overrides both.
    if (hot) {
      fill = QColor(0xe3, 0xee, 0xfd);
      border = StartDialogStyle::Accent();
      borderWidth = 2;
    } else if (hasFocus()) {
      border = StartDialogStyle::Accent();
    }
    if (!isEnabled()) fill = QColor(0xf2, 0xf3, 0xf5);
    p.setPen(QPen(border, borderWidth));
    p.setBrush(fill);
    p.drawRoundedRect(card, 7, 7);

    const QRect pictureBox(kPad, kPad, m_pictureSize.width(), m_pictureSize.height());
    if (!m_picture.isNull()) {
      // Scaled in device pixels and then tagged with the ratio so it draws sharp on high-density
      // screens; at ratio 2 a 168x112 box asks for 336x224 pixels.
      QPixmap shown = m_picture.scaled(pictureBox.size() * devicePixelRatioF(),
                                       Qt::KeepAspectRatio, Qt::SmoothTransformation);
      shown.setDevicePixelRatio(devicePixelRatioF());
      const QSizeF size = shown.deviceIndependentSize();
      // KeepAspectRatio leaves a margin on one axis, which is split evenly; a picture scaled to
      // 168x84 in a 112 px high box is moved down (112-84)/2 = 14 px.
      const QPointF at(pictureBox.x() + (pictureBox.width() - size.width()) / 2,
                       pictureBox.y() + (pictureBox.height() - size.height()) / 2);
      if (!isEnabled()) p.setOpacity(0.35);
      p.drawPixmap(at, shown);
      p.setOpacity(1);
    } else {
      DrawPlaceholder(p, pictureBox);
    }

    // QRect::bottom() is y+height-1, so with kPad 8 and height 112 the picture ends at row 119 and
    // the caption starts at 123.
    QRect captionBox(kPad, pictureBox.bottom() + 4, pictureBox.width(), m_caption - 4);
    QFont f = font();
    p.setFont(f);
    p.setPen(isEnabled() ? QColor(51, 51, 51) : QColor(0x9a, 0xa0, 0xa6));
    const QString caption = CaptionLines(captionBox.width());
    if (m_note.isEmpty()) {
      p.drawText(captionBox, Qt::AlignHCenter | Qt::AlignVCenter, caption);
    } else {
      p.drawText(captionBox, Qt::AlignHCenter | Qt::AlignTop, caption);
      // pointSizeF is -1 for a font sized in pixels, and then the note keeps the full size.
      if (f.pointSizeF() > 0) f.setPointSizeF(f.pointSizeF() * 0.85);
      p.setFont(f);
      p.drawText(captionBox, Qt::AlignHCenter | Qt::AlignBottom, m_note);
    }
  }

 private:
  // The name broken at blanks into at most two lines of the width; only a name that still does
  // not fit is cut, at the end of its second line.
  QString CaptionLines(int width) const {
    // Fills the first line greedily: if "Office Floor Plan" fits the width but "Office Floor Plan
    // Map" does not, line one is "Office Floor Plan" and line two "Map". Empty text gives no words
    // and an empty result.
    const QFontMetrics fm = fontMetrics();
    const QStringList words = text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString first;
    int used = 0;
    while (used < words.size()) {
      const QString next = first.isEmpty() ? words[used] : first + QLatin1Char(' ') + words[used];
      // The first word is always taken, even when it alone is wider than the width, so the loop
      // always advances; such a word is then elided.
      if (!first.isEmpty() && fm.horizontalAdvance(next) > width) break;
      first = next;
      ++used;
    }
    // Everything left over goes onto the second line, elided at its end if it is still too wide.
    const QString rest = words.mid(used).join(QLatin1Char(' '));
    const QString firstLine = fm.elidedText(first, Qt::ElideRight, width);
    return rest.isEmpty() ? firstLine : firstLine + QLatin1Char('\n') + fm.elidedText(rest, Qt::ElideRight, width);
  }

  // A sample whose picture is not installed still gets a recognisable tile.
  void DrawPlaceholder(QPainter& p, const QRect& box) {
    QPainterPath clip;
    clip.addRoundedRect(box, 4, 4);
    // The clip keeps the gradient inside the rounded corners, and save/restore keeps clip, pen and
    // brush from reaching the caption drawing.
    p.save();
    p.setClipPath(clip);
    QLinearGradient g(box.topLeft(), box.bottomRight());
    g.setColorAt(0, isEnabled() ? QColor(0xdc, 0xeb, 0xf7) : QColor(0xe6, 0xe8, 0xeb));
    g.setColorAt(1, isEnabled() ? QColor(0xb9, 0xd4, 0xea) : QColor(0xd5, 0xd8, 0xdc));
    p.fillRect(box, g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, isEnabled() ? 170 : 120));
    const int w = box.width(), h = box.height();
    // Three bars 22% wide starting at 12%, 39% and 66% of the width; the last ends at 88%, leaving
    // equal 12% margins, and all run from 25% to 75% of the height.
    for (int i = 0; i < 3; ++i)
      p.drawRoundedRect(QRectF(box.x() + w * (0.12 + 0.27 * i), box.y() + h * 0.25, w * 0.22,
                               h * 0.5),
                        3, 3);
    p.restore();
  }

  static constexpr int kPad = 8;
  static constexpr int kCaption = 36;
  // Raised in the constructor to fit the font; kCaption is the minimum.
  int m_caption = kCaption;
  QSize m_pictureSize;
  QPixmap m_picture;
  QString m_note;
};

namespace {

// The position here is the page index; a sample's category number picks its page, and the list row
// with the same position in CategoryNames shows it.
const char* const kCategoryPanels[] = {"pnlExhibition", "pnlFloorPlan", "pnlTerritoryMap",
                                       "pnlDiagram"};

// The category list's own drawing: grey items with a thin frame, the selected one white.
class TCategoryDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Fixed 24 px row height with the default width.
    return {QStyledItemDelegate::sizeHint(option, index).width(), 24};
  }
  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    const QRect r = option.rect;
    p->save();
    p->fillRect(r, selected ? QColor(Qt::white) : QColor(230, 230, 230));
    p->setPen(QColor(160, 160, 160));
    p->drawRect(r.adjusted(0, 0, -1, -1));
    // A 3 px accent bar inside the frame marks the selected row's left edge.
    if (selected) p->fillRect(QRect(r.left() + 1, r.top() + 1, 3, r.height() - 2),
                              StartDialogStyle::Accent());
    p->setPen(QColor(51, 51, 51));
    QFont f = option.font;
    f.setBold(selected);
    p->setFont(f);
    // The text is inset 12 px from the left and 6 px from the top.
    p->drawText(r.adjusted(12, 6, -4, 0), Qt::AlignLeft | Qt::AlignTop,
                index.data(Qt::DisplayRole).toString());
    p->restore();
  }
};

// "exhibition-trade-show-map.pf5" -> "Exhibition Trade Show Map".
QString SampleTitle(const QString& fileName) {
  QStringList words = QFileInfo(fileName).completeBaseName().split(QLatin1Char('-'),
                                                                  Qt::SkipEmptyParts);
  // SkipEmptyParts guarantees each word has a first character; only that character is raised, the
  // rest is left as it is.
  for (QString& w : words) w[0] = w[0].toUpper();
  return words.join(QLatin1Char(' '));
}

// A sample's thumbnail: built into the program, or lying beside the sample project.
QPixmap SamplePicture(const QString& fileName) {
  // completeBaseName drops only the last suffix, here ".pf5".
  const QString base = QFileInfo(fileName).completeBaseName();
  // Tried in this order: built-in PNG, built-in JPEG, then PNG and JPEG in the samples folder; the
  // first that exists and loads wins, and a null pixmap makes the thumbnail draw its placeholder.
  const QString candidates[] = {
      QStringLiteral(":/creation/thumbs/%1.png").arg(base),
      QStringLiteral(":/creation/thumbs/%1.jpg").arg(base),
      Folders().SamplesFolder + base + QStringLiteral(".png"),
      Folders().SamplesFolder + base + QStringLiteral(".jpg"),
  };
  for (const QString& path : candidates) {
    if (!QFileInfo::exists(path)) continue;
    QPixmap pixmap(path);
    if (!pixmap.isNull()) return pixmap;
  }
  return {};
}

QLabel* PlainLabel(const QString& name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

}  // namespace

// Resources of a static library are registered by hand; the call must stand outside any
// namespace.
static int RegisterCreationResources() {
  Q_INIT_RESOURCE(creation);
  return 0;
}

void StartDialogStyle::InitResources() {
  // A function-local static is initialised only once, so the resources are registered on the first
  // call alone, whichever dialog makes it.
  static const int registered = RegisterCreationResources();
  (void)registered;
}

QColor StartDialogStyle::Accent() { return QColor(0x1a, 0x73, 0xe8); }

// The bracketed property rules apply only to widgets that set "card", "heading" or "muted" to
// true.
QString StartDialogStyle::SheetText() {
  return QStringLiteral(
      "QDialog { background: #f4f6f9; }"
      "QFrame[card=\"true\"] { background: #ffffff; border: 1px solid #dde2e8;"
      " border-radius: 8px; }"
      "QLabel { color: #333333; }"
      "QLabel[heading=\"true\"] { font-weight: 600; color: #1f2933; }"
      "QLabel[muted=\"true\"] { color: #5f6b7a; }");
}

void StartDialogStyle::Translate(QWidget* dialog) { TranslateWindow(dialog); }

QString DefaultOpenFileChooser(QWidget* parent, const QString& filter, const QString& startFolder,
                               const QString& defaultSuffix) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Only an existing file can be picked; a cancelled dialog returns an empty string, which callers
  // test with isEmpty.
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(filter);
  // Without a folder of its own the dialog would start wherever the program was started from.
  dialog.setDirectory(!startFolder.isEmpty() && QFileInfo(startFolder).isDir() ? startFolder
                                                                              : QDir::homePath());
  if (!defaultSuffix.isEmpty()) dialog.setDefaultSuffix(defaultSuffix);
  if (dialog.exec() != QDialog::Accepted) return {};
  // value(0) yields an empty string instead of failing when no file is selected.
  return dialog.selectedFiles().value(0);
}

// The constructor installs this runner through SetShapeFileRunner.
TktShapeFileRunner DefaultShapeFileRunner() { return &TfrmShapeFileImport::Execute; }

const std::vector<TfrmSelectCustomMap::SampleEntry>& TfrmSelectCustomMap::Samples() {
  // The thumbnails of each category appear in the order of this list, and the last column is the
  // project's file name inside the samples folder.
  static const std::vector<SampleEntry> samples = {
      {1, 0, "exhibition-trade-show-map.pf5"},
      {2, 0, "convention-center-map.pf5"},
      {4, 1, "house-plans-with-photos.pf5"},
      {7, 1, "office-floor-plan-map.pf5"},
      {3, 1, "category-filters-in-floor-plan.pf5"},
      {9, 2, "world-map.pf5"},
      {10, 2, "united-states-map.pf5"},
      {11, 2, "europe-map.pf5"},
      {8, 3, "company-structure.pf5"},
      {12, 3, "dynamic-flow-chart.pf5"},
  };
  return samples;
}

QStringList TfrmSelectCustomMap::CategoryNames() {
  // Same order as kCategoryPanels, so list row n shows page n.
  return {QStringLiteral("Exhibition Plan"), QStringLiteral("FloorPlan"),
          QStringLiteral("Territory Map"), QStringLiteral("Chart and Diagram")};
}

TfrmSelectCustomMap::TfrmSelectCustomMap(int categoryIndex, QWidget* parent)
    : QDialog(parent), m_chooser(DefaultOpenFileChooser), m_inform(DefaultInformer()) {
  StartDialogStyle::InitResources();
  setObjectName(QStringLiteral("frmSelectCustomMap"));
  setWindowTitle(QStringLiteral("Create New Interactive Image"));
  setStyleSheet(StartDialogStyle::SheetText());

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(20, 18, 20, 16);
  root->setSpacing(14);

  // The two ways to start from one's own material, side by side.
  auto* startRow = new QHBoxLayout;
  startRow->setSpacing(14);
  root->addLayout(startRow);

  // The "card" property matches the QFrame[card="true"] rule of the shared sheet.
  auto makeCard = [this](const QString& name) {
    auto* card = new QFrame(this);
    card->setObjectName(name);
    card->setProperty("card", true);
    return card;
  };

  // A start card: heading, a big thumbnail on the left, a middle text (added by the caller at
  // row 1, column 1) and a Browse button; thumbnail and button run the same handler.
  struct StartCard {
    QGridLayout* grid;
    TThumbButton* thumb;
    QPushButton* browse;
  };
  auto makeStartCard = [&](const QString& cardName, const QString& headingName, const QString& headingText,
                           const QString& thumbName, int thumbIndex, const QString& thumbText,
                           const QString& icon, const QString& browseName, void (TfrmSelectCustomMap::*handler)()) {
    QFrame* card = makeCard(cardName);
    auto* grid = new QGridLayout(card);
    grid->setContentsMargins(14, 12, 14, 14);
    grid->setHorizontalSpacing(14);
    QLabel* heading = PlainLabel(headingName, headingText, card);
    heading->setProperty("heading", true);
    grid->addWidget(heading, 0, 0, 1, 2);
    auto* thumb = new TThumbButton(thumbName, thumbIndex, {120, 84}, card);
    thumb->setText(thumbText);
    thumb->SetPicture(QPixmap(icon));
    grid->addWidget(thumb, 1, 0, 2, 1);
    auto* browse = new QPushButton(QStringLiteral("Browse"), card);
    browse->setObjectName(browseName);
    grid->addWidget(browse, 2, 1, Qt::AlignLeft | Qt::AlignBottom);
    grid->setColumnStretch(1, 1);
    // The same member-function handler is connected to both the thumbnail and the Browse button.
    connect(thumb, &QAbstractButton::clicked, this, handler);
    connect(browse, &QPushButton::clicked, this, handler);
    startRow->addWidget(card, 1);
    return StartCard{grid, thumb, browse};
  };

  {
    const StartCard c = makeStartCard(
        QStringLiteral("pnlCustomImage"), QStringLiteral("lbLoadCustom"), QStringLiteral("Load a custom image:"),
        QStringLiteral("pnlThumb5"), 5, QStringLiteral("Your picture"), QStringLiteral(":/creation/icons/picture.svg"),
        QStringLiteral("bbLoadCustom"), &TfrmSelectCustomMap::bbLoadCustomClick);
    // The grid's parent widget is the card, so the extra labels become children of that card.
    QWidget* card = c.grid->parentWidget();
    auto* formats = new QVBoxLayout;
    formats->setSpacing(2);
    formats->addWidget(PlainLabel(QStringLiteral("lbFormats"),
                                  QStringLiteral("Supported Formats:"), card));
    for (const char* f : {"JPEG", "PNG", "GIF"}) {
      QLabel* l = PlainLabel(QStringLiteral("lbFormat") + QLatin1String(f), QStringLiteral("- ") + QLatin1String(f), card);
      l->setProperty("muted", true);
      formats->addWidget(l);
    }
    formats->addStretch();
    // Fills row 1, column 1, the cell that makeStartCard leaves free beside the thumbnail.
    c.grid->addLayout(formats, 1, 1);
  }
  {
    const StartCard c = makeStartCard(
        QStringLiteral("pnlShapeFile"), QStringLiteral("lbLoadShapeFile"), QStringLiteral("Load a Shapefile (.shp):"),
        QStringLiteral("pnlThumb6"), 6, QStringLiteral("Shapefile"), QStringLiteral(":/creation/icons/shapefile.svg"),
        QStringLiteral("bbLoadShapeFile"), &TfrmSelectCustomMap::bbLoadShapeFileClick);
    // Kept so that SetShapeFileRunner can enable or disable them later.
    m_thumbShape = c.thumb;
    m_bbLoadShapeFile = c.browse;
    QLabel* about = PlainLabel(QStringLiteral("lbShapeFileHint"),
                               QStringLiteral("Load and convert a shapefile into Plotforge editing."),
                               c.grid->parentWidget());
    about->setWordWrap(true);
    about->setProperty("muted", true);
    about->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    c.grid->addWidget(about, 1, 1);
  }

  // The sample projects: categories on the left, the chosen category's thumbnails beside.
  QFrame* samples = makeCard(QStringLiteral("pnlSamples"));
  auto* samplesLayout = new QVBoxLayout(samples);
  samplesLayout->setContentsMargins(14, 12, 14, 14);
  samplesLayout->setSpacing(10);
  QLabel* samplesHeading = PlainLabel(QStringLiteral("lbSelectSample"),
                                      QStringLiteral("Select a sample project below:"), samples);
  samplesHeading->setProperty("heading", true);
  samplesLayout->addWidget(samplesHeading);
  auto* samplesRow = new QHBoxLayout;
  samplesRow->setSpacing(14);
  samplesLayout->addLayout(samplesRow, 1);

  auto* categoryColumn = new QVBoxLayout;
  categoryColumn->setSpacing(6);
  categoryColumn->addWidget(PlainLabel(QStringLiteral("lbCategory"), QStringLiteral("Category:"),
                                       samples));
  m_listCategory = new QListWidget(samples);
  m_listCategory->setObjectName(QStringLiteral("listCategory"));
  m_listCategory->setItemDelegate(new TCategoryDelegate(m_listCategory));
  m_listCategory->setFrameShape(QFrame::NoFrame);
  m_listCategory->setFixedWidth(168);
  m_listCategory->setSpacing(0);
  m_listCategory->addItems(CategoryNames());
  categoryColumn->addWidget(m_listCategory, 1);
  samplesRow->addLayout(categoryColumn);

  m_categoryPages = new QStackedWidget(samples);
  m_categoryPages->setObjectName(QStringLiteral("pnlCategoryPages"));
  for (int c = 0; c < int(std::size(kCategoryPanels)); ++c) {
    auto* page = new QWidget(m_categoryPages);
    page->setObjectName(QString::fromLatin1(kCategoryPanels[c]));
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    for (const SampleEntry& s : Samples()) {
      // Each page scans all samples for its own category; a category without entries shows only
      // the stretch.
      if (s.Category != c) continue;
      const QString file = QString::fromLatin1(s.FileName);
      const QString path = Folders().SamplesFolder + file;
      auto* thumb = new TThumbButton(QStringLiteral("pnlThumb%1").arg(s.Tag), s.Tag, {168, 112},
                                     page);
      thumb->setText(SampleTitle(file));
      thumb->SetPicture(SamplePicture(file));
      // Clickable only if the project file exists while the dialog is being built; the path is
      // captured by value for the click.
      if (QFileInfo(path).isFile()) {
        thumb->setToolTip(file);
        connect(thumb, &QAbstractButton::clicked, this, [this, path] { SampleClick(path); });
      } else {
        thumb->setEnabled(false);
        thumb->SetNote(QStringLiteral("Not installed"));
        thumb->setToolTip(QStringLiteral("This sample project is not installed."));
      }
      row->addWidget(thumb, 0, Qt::AlignTop);
    }
    row->addStretch();
    m_categoryPages->addWidget(page);
  }
  samplesRow->addWidget(m_categoryPages, 1);
  root->addWidget(samples, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  close->setObjectName(QStringLiteral("bbCancel"));
  // Not auto-default, so it does not become the dialog's default button.
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(close);
  root->addLayout(buttons);

  const int count = m_listCategory->count();
  // An out-of-range index, including -1, falls back to the first category; with four categories, 7
  // becomes 0.
  m_listCategory->setCurrentRow(categoryIndex < 0 || categoryIndex >= count ? 0 : categoryIndex);
  // Called by hand because the signal is connected only afterwards, so the selection above reached
  // no slot.
  listCategoryChange();
  connect(m_listCategory, &QListWidget::currentRowChanged, this,
          &TfrmSelectCustomMap::listCategoryChange);

  // Must follow the shapefile card's creation, since it touches m_thumbShape and
  // m_bbLoadShapeFile.
  SetShapeFileRunner(DefaultShapeFileRunner());
  // Keeps the natural height but makes the dialog at least 820 px wide.
  resize(sizeHint().expandedTo(QSize(820, 0)));
}

TfrmSelectCustomMap::~TfrmSelectCustomMap() = default;

// -1 when no category is selected.
int TfrmSelectCustomMap::CategoryIndex() const { return m_listCategory->currentRow(); }

void TfrmSelectCustomMap::SetShapeFileRunner(TktShapeFileRunner runner) {
  m_shapeRunner = std::move(runner);
  // An empty runner disables the shapefile thumbnail and button and notes "Not available";
  // installing a non-empty one clears the note.
  const bool available = bool(m_shapeRunner);
  m_thumbShape->setEnabled(available);
  m_bbLoadShapeFile->setEnabled(available);
  m_thumbShape->SetNote(available ? QString() : QStringLiteral("Not available"));
}

void TfrmSelectCustomMap::showEvent(QShowEvent* event) {
  // Cleared on each show so a choice from an earlier run does not survive reopening the dialog.
  m_choice = TktStartChoice();
  StartDialogStyle::Translate(this);
  QDialog::showEvent(event);
}

void TfrmSelectCustomMap::listCategoryChange() {
  const int row = m_listCategory->currentRow();
  // Ignores -1 and any row beyond the pages.
  if (row >= 0 && row < m_categoryPages->count()) m_categoryPages->setCurrentIndex(row);
}

void TfrmSelectCustomMap::bbLoadCustomClick() {
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  // Starts in the Pictures folder when it exists; otherwise the empty folder lets the default
  // chooser start in the home folder.
  const QString path = m_chooser(this, QStringLiteral("Image Files (*.gif *.jpg *.jpeg *.png)"),
                                 QFileInfo(pictures).isDir() ? pictures : QString(), QString());
  if (!path.isEmpty()) ChoosePicture(path);
}

void TfrmSelectCustomMap::bbLoadShapeFileClick() {
  // Also guards a click that arrives while no runner is installed.
  if (!m_shapeRunner) return;
  const QString shapeFile =
      m_chooser(this, QStringLiteral("Shapefile  (*.shp)"), QString(), QString());
  if (shapeFile.isEmpty()) return;
  // The runner's result is treated as a picture path; an empty result leaves the dialog open.
  const QString picture = m_shapeRunner(this, shapeFile);
  if (!picture.isEmpty()) ChoosePicture(picture);
}

void TfrmSelectCustomMap::ChoosePicture(const QString& path) {
  // Read before the dialog closes: a picture that cannot be shown would otherwise only fail
  // once the open project has been put aside.
  const QString problem = UnusablePictureMessage(path);
  if (!problem.isEmpty()) {
    // Without a message callback the unusable picture is dropped silently; in both cases the
    // dialog stays open.
    if (m_inform) m_inform(this, problem);
    return;
  }
  TktStartChoice choice;
  choice.Kind = TktStartKind::NewFromPicture;
  choice.PicturePath = path;
  Finish(choice);
}

void TfrmSelectCustomMap::SampleClick(const QString& path) {
  TktStartChoice choice;
  choice.Kind = TktStartKind::Open;
  // A sample is opened as an existing project, not started from a picture.
  choice.ProjectPath = path;
  Finish(choice);
}

void TfrmSelectCustomMap::Finish(const TktStartChoice& choice) {
  // Stored before accept so that the caller of exec can read it once exec returns.
  m_choice = choice;
  accept();
}
