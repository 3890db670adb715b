/*
 * Builds the right-hand side bar as a vertical stack of collapsible blocks. Block 0 has only a
 * caption and an empty inner page, and each OverlayKinds entry gets a block with a strip of
 * delete, delete-all, optional duplicate and menu buttons, a multi-select list, and a hint panel
 * that replaces them while the list is empty. The event filter turns title clicks into
 * BlockTitleClicked, and the bar changes the open block only when OpenBlock is called. Each list
 * entry carries a tag with the item id and kind word. Each block's entryOfId maps an id to its
 * first entry and is kept in step by AddEntry, InsertEntry, RemoveEntry and ClearList.
 */
#include "editor/side_bar.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <QToolButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// kWidth is both the bar's minimum width and the floor of sizeHint.
constexpr int kWidth = 240;
// A second data role holds the bare id, so RemoveEntry and its scan can read it without unpacking
// the whole tag.
constexpr int kTagIdRole = Qt::UserRole + 1;

// An overlay list: Shift and Ctrl with the mouse or the keyboard pick several entries; making
// an entry current from code selects that entry alone, as every caller of a single-choice list
// expects.
class TktOverlayList : public QListWidget {
 public:
  explicit TktOverlayList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(this, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* current) {
      // Mouse and key selection stays with QListWidget's extended mode, and
      // SetCurrentKeepingSelection moves the current entry alone. Only other changes from code,
      // such as setCurrentItem or setCurrentRow, clear every other selected entry.
      if (m_byUser || m_keep || !current) return;
      for (QListWidgetItem* other : selectedItems())
        if (other != current) other->setSelected(false);
    });
  }
  void SetCurrentKeepingSelection(QListWidgetItem* entry) {
    m_keep = true;
    // The Current flag moves the current index without selecting or deselecting anything, and
    // m_keep stops the slot above from clearing the others.
    setCurrentItem(entry, QItemSelectionModel::Current);
    m_keep = false;
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override { ByUser([&] { QListWidget::mousePressEvent(e); }); }
  void mouseMoveEvent(QMouseEvent* e) override { ByUser([&] { QListWidget::mouseMoveEvent(e); }); }
  void mouseReleaseEvent(QMouseEvent* e) override { ByUser([&] { QListWidget::mouseReleaseEvent(e); }); }
  void keyPressEvent(QKeyEvent* e) override { ByUser([&] { QListWidget::keyPressEvent(e); }); }

 private:
  template <class F>
  void ByUser(F&& f) {
    // The flag is set only while the base handler runs, so any currentItemChanged emitted inside
    // it counts as the user's.
    m_byUser = true;
    f();
    m_byUser = false;
  }
  bool m_byUser = false;
  bool m_keep = false;
};

QToolButton* StripButton(QWidget* parent, const QString& name, const QString& icon, const QString& hint) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setIcon(QIcon(icon));
  b->setIconSize(QSize(16, 16));
  b->setToolTip(hint);
  b->setAutoRaise(true);
  // Each strip button starts disabled until UpdateDeleteButtons enables it; the caller enables the
  // drop-down button itself.
  b->setEnabled(false);
  return b;
}

}  // namespace

TktSideBar::TktSideBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pnlRight"));
  setMinimumWidth(kWidth);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  m_layout = new QVBoxLayout(this);
  m_layout->setContentsMargins(0, 0, 0, 0);
  m_layout->setSpacing(1);

  // Block 0 gets no kind, so BuildOverlayBlock is not run for it and Block() falls back to it.
  m_blocks[0].number = 0;
  BuildBlock(m_blocks[0], QStringLiteral("Custom Image Properties"));
  for (std::size_t i = 0; i < OverlayKinds().size(); ++i) {
    TktSideBlock& block = m_blocks[i + 1];
    block.kind = &OverlayKinds()[i];
    // The block number comes from the kind table, not from the loop index. It names the block's
    // widgets and is the number that BlockTitleClicked and OpenBlock use, while the array slot is
    // i + 1.
    block.number = block.kind->block;
    BuildBlock(block, QLatin1String(block.kind->caption));
    BuildOverlayBlock(block);
  }
  // Every block starts with styledOpen at -1, so this first call styles every block and shows or
  // hides its content.
  OpenBlock(0);
}

QSize TktSideBar::sizeHint() const {
  QSize size = QWidget::sizeHint();
  int width = kWidth;
  // A block's scrolled page is as wide as its widest row, plus the scroll bar that appears when
  // the block is low; its scroll area would only cut the rest off.
  for (const QScrollArea* area : findChildren<QScrollArea*>()) {
    if (!area->widget()) continue;
    // Besides the scroll bar and both frame edges, the total adds the left and right margins of
    // every enclosing layout up to the bar.
    int outside = area->verticalScrollBar()->sizeHint().width() + 2 * area->frameWidth();
    for (const QWidget* w = area; w && w != this; w = w->parentWidget())
      if (w->layout()) outside += w->layout()->contentsMargins().left() + w->layout()->contentsMargins().right();
    width = std::max(width, area->widget()->minimumSizeHint().width() + outside);
  }
  for (const TktSideBlock& block : m_blocks)
    if (block.inner && block.inner->layout()) width = std::max(width, block.inner->minimumSizeHint().width());
  size.setWidth(width);
  return size;
}

TktSideBlock& TktSideBar::Block(TktKind kind) {
  for (TktSideBlock& b : m_blocks)
    if (b.kind && b.kind->kind == kind) return b;
  // An unknown kind falls back to block 0.
  return m_blocks[0];
}

void TktSideBar::BuildBlock(TktSideBlock& block, const QString& caption) {
  const QString n = QString::number(block.number);
  block.block = new QWidget(this);
  block.block->setObjectName(QStringLiteral("pnlBlock") + n);
  auto* v = new QVBoxLayout(block.block);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);

  block.title = new QWidget(block.block);
  block.title->setObjectName(QStringLiteral("pnlTitle") + n);
  // The blockTitle and opened properties feed style sheet selectors; OpenBlock polishes the title
  // again after changing opened.
  block.title->setProperty("blockTitle", true);
  block.title->setAttribute(Qt::WA_StyledBackground, true);
  block.title->setCursor(Qt::PointingHandCursor);
  block.title->setFixedHeight(30);
  auto* h = new QHBoxLayout(block.title);
  h->setContentsMargins(10, 0, 6, 0);
  h->setSpacing(6);
  block.arrow = new QLabel(block.title);
  block.arrow->setFixedWidth(12);
  block.caption = new QLabel(caption, block.title);
  block.caption->setObjectName(block.kind ? QStringLiteral("lb%1ListHeader").arg(QLatin1String(block.kind->stem))
                                          : QStringLiteral("lbMapPropertiesHeader"));
  h->addWidget(block.arrow);
  h->addWidget(block.caption, 1);
  // Both the title and its caption are watched; eventFilter answers a left release on either.
  block.title->installEventFilter(this);
  block.caption->installEventFilter(this);
  v->addWidget(block.title);

  block.content = new QWidget(block.block);
  block.content->setObjectName(QStringLiteral("sbContent") + n);
  auto* cv = new QVBoxLayout(block.content);
  cv->setContentsMargins(0, 0, 0, 0);
  block.inner = new QWidget(block.content);
  block.inner->setObjectName(QStringLiteral("pnlInner") + n);
  block.inner->setAttribute(Qt::WA_StyledBackground, true);
  cv->addWidget(block.inner);
  // OpenBlock hides the content of closed blocks, leaving only the fixed 30-pixel title.
  v->addWidget(block.content, 1);
  m_layout->addWidget(block.block);
}

void TktSideBar::BuildOverlayBlock(TktSideBlock& block) {
  const TktKindInfo& k = *block.kind;
  auto* v = new QVBoxLayout(block.inner);
  v->setContentsMargins(6, 6, 6, 6);
  v->setSpacing(4);

  block.listStrip = new QWidget(block.inner);
  auto* strip = new QHBoxLayout(block.listStrip);
  strip->setContentsMargins(2, 0, 0, 0);
  strip->setSpacing(0);
  auto* listCaption = new QLabel(QLatin1String(k.listCaption), block.listStrip);
  listCaption->setObjectName(KindName("lb", k, "ListCaption"));
  listCaption->setProperty("listCaption", true);
  strip->addWidget(listCaption, 1);
  block.sbDelete = StripButton(block.listStrip, KindName("sbDelete", k), QStringLiteral(":/editor/delete.svg"),
                               QStringLiteral("Delete"));
  block.sbDeleteAll = StripButton(block.listStrip, KindName("sbDeleteAll", k),
                                  QStringLiteral(":/editor/delete_all.svg"), QStringLiteral("Delete All"));
  strip->addWidget(block.sbDelete);
  strip->addWidget(block.sbDeleteAll);
  if (k.hasDuplicate) {
    block.sbDuplicate = StripButton(block.listStrip, KindName("sb", k, "Duplicate"),
                                    QStringLiteral(":/editor/duplicate.svg"), QStringLiteral("Duplicate"));
    strip->addWidget(block.sbDuplicate);
  }
  block.sbDropDown = StripButton(block.listStrip, KindName("sb", k, "DropDownMenu"),
                                 QStringLiteral(":/editor/more.svg"), QStringLiteral("More Options"));
  // The menu button is the only strip button enabled from the start; its menu actions are enabled
  // or disabled on their own.
  block.sbDropDown->setEnabled(true);
  strip->addWidget(block.sbDropDown);
  // The menu is parented to the bar and pops up at the button's bottom-right corner when the
  // button is clicked.
  block.pmDropDown = new QMenu(this);
  block.pmDropDown->setObjectName(KindName("pm", k, "DropDown"));
  block.pmiDelete = block.pmDropDown->addAction(QStringLiteral("Delete Selected Item"));
  block.pmiDelete->setObjectName(KindName("pmi", k, "Delete"));
  block.pmiDeleteAll = block.pmDropDown->addAction(QStringLiteral("Delete All Items"));
  block.pmiDeleteAll->setObjectName(KindName("pmi", k, "DeleteAll"));
  block.pmiDelete->setEnabled(false);
  block.pmiDeleteAll->setEnabled(false);
  v->addWidget(block.listStrip);

  // Shift and Ctrl pick several entries, which delete, copy and cut take together.
  block.list = new TktOverlayList(block.inner);
  block.list->setObjectName(KindName("list", k));
  block.list->setUniformItemSizes(true);
  v->addWidget(block.list, 1);

  block.hintPanel = new QWidget(block.inner);
  block.hintPanel->setObjectName(KindName("pnl", k, "Hint"));
  auto* hv = new QVBoxLayout(block.hintPanel);
  hv->setSpacing(6);
  auto* row = new QHBoxLayout();
  row->addStretch(1);
  auto* click = new QLabel(QStringLiteral("Click"), block.hintPanel);
  click->setObjectName(KindName("lb", k, "HintClick"));
  auto* icon = new QLabel(block.hintPanel);
  icon->setPixmap(QIcon(QLatin1String(k.icon)).pixmap(20, 20));
  row->addWidget(click);
  row->addWidget(icon);
  row->addStretch(1);
  auto* text = new QLabel(QLatin1String(k.hint), block.hintPanel);
  text->setObjectName(KindName("lb", k, "HintText"));
  text->setAlignment(Qt::AlignHCenter);
  text->setProperty("hintText", true);
  hv->addStretch(1);
  hv->addLayout(row);
  hv->addWidget(text);
  hv->addStretch(1);
  v->addWidget(block.hintPanel, 1);

  const TktKind kind = k.kind;
  // A mouse click on any entry, including the one already current, reports the kind.
  connect(block.list, &QListWidget::itemClicked, this, [this, kind] { Q_EMIT ListClicked(kind); });
  connect(block.list, &QListWidget::currentRowChanged, this, [this, kind](int row) {
    // Keyboard moves select too; a mouse press is answered by itemClicked alone, and programmatic
    // changes are followed by an explicit click.
    if (row >= 0 && List(kind)->hasFocus() && QGuiApplication::mouseButtons() == Qt::NoButton)
      Q_EMIT ListClicked(kind);
  });
  connect(block.sbDelete, &QToolButton::clicked, this, [this, kind] { Q_EMIT DeleteClicked(kind); });
  connect(block.pmiDelete, &QAction::triggered, this, [this, kind] { Q_EMIT DeleteClicked(kind); });
  connect(block.sbDeleteAll, &QToolButton::clicked, this, [this, kind] { Q_EMIT DeleteAllClicked(kind); });
  connect(block.pmiDeleteAll, &QAction::triggered, this, [this, kind] { Q_EMIT DeleteAllClicked(kind); });
  if (block.sbDuplicate)
    connect(block.sbDuplicate, &QToolButton::clicked, this, [this, kind] { Q_EMIT DuplicateClicked(kind); });
  QToolButton* more = block.sbDropDown;
  QMenu* menu = block.pmDropDown;
  connect(more, &QToolButton::clicked, this,
          [more, menu] { menu->popup(more->mapToGlobal(QPoint(more->width(), more->height()))); });
}

bool TktSideBar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    auto* me = static_cast<QMouseEvent*>(event);
    if (me->button() == Qt::LeftButton) {
      for (const TktSideBlock& b : m_blocks) {
        // Only a left release on an enabled title or caption counts. The event is then consumed
        // and only the block number is reported, so opening is left to whoever handles the signal.
        if ((watched == b.title || watched == b.caption) && b.title->isEnabled()) {
          Q_EMIT BlockTitleClicked(b.number);
          return true;
        }
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TktSideBar::OpenBlock(int number) {
  // m_opened is set before the loop so that UpdateOpenedBlock, run at the end, sees the new block.
  m_opened = number;
  for (TktSideBlock& b : m_blocks) {
    const bool open = b.number == number;
    // Restyling is costly (every message of the page opens its block again): only blocks that
    // open or close are touched.
    if (b.styledOpen == int(open)) continue;
    b.styledOpen = int(open);
    b.content->setVisible(open);
    // Only the open block takes stretch, so it fills the free height and the closed blocks keep
    // their title height on either side of it.
    m_layout->setStretchFactor(b.block, open ? 1 : 0);
    b.title->setProperty("opened", open);
    b.arrow->setText(open ? QStringLiteral("\u25BE") : QStringLiteral("\u25B8"));
    // Property selectors are matched at polish time: the bar and its labels are polished again.
    for (QWidget* w : {b.title, static_cast<QWidget*>(b.caption), static_cast<QWidget*>(b.arrow)}) {
      w->style()->unpolish(w);
      w->style()->polish(w);
    }
  }
  UpdateOpenedBlock();
}

void TktSideBar::UpdateOpenedBlock() {
  for (TktSideBlock& b : m_blocks) {
    // Block 0 has no kind and no list, so it is skipped. In an overlay block, an empty list shows
    // the hint panel instead of the strip and the list.
    if (b.number != m_opened || !b.kind) continue;
    const bool hasEntries = b.list->count() > 0;
    b.listStrip->setVisible(hasEntries);
    b.list->setVisible(hasEntries);
    b.hintPanel->setVisible(!hasEntries);
  }
}

void TktSideBar::resizeEvent(QResizeEvent* event) { QWidget::resizeEvent(event); }

QListWidgetItem* TktSideBar::AddEntry(TktKind kind, const QString& name, qint32 id) {
  TktSideBlock& b = Block(kind);
  auto* entry = new QListWidgetItem(name, b.list);  // the list owns its entries
  // Both roles are written: the full tag under UserRole for Tag(), and the bare id under
  // kTagIdRole.
  entry->setData(Qt::UserRole, QVariant::fromValue(TktOverlayObject{id, QLatin1String(b.kind->word)}));
  entry->setData(kTagIdRole, id);
  // A repeated id keeps its first entry in entryOfId; later entries with the same id are reachable
  // only through the list.
  if (!b.entryOfId.contains(id)) b.entryOfId.insert(id, entry);
  return entry;
}

void TktSideBar::SetCurrentKeepingSelection(TktKind kind, QListWidgetItem* entry) {
  static_cast<TktOverlayList*>(Block(kind).list)->SetCurrentKeepingSelection(entry);
}

QListWidgetItem* TktSideBar::InsertEntry(TktKind kind, int row, const QString& name, qint32 id) {
  TktSideBlock& b = Block(kind);
  auto* entry = new QListWidgetItem(name);
  entry->setData(Qt::UserRole, QVariant::fromValue(TktOverlayObject{id, QLatin1String(b.kind->word)}));
  entry->setData(kTagIdRole, id);
  // The row is clamped to 0..count, so a row past the end appends; for example, row 7 in a list of
  // 3 becomes 3.
  b.list->insertItem(qBound(0, row, b.list->count()), entry);
  if (!b.entryOfId.contains(id)) b.entryOfId.insert(id, entry);
  return entry;
}

void TktSideBar::RemoveEntry(TktKind kind, int row) {
  TktSideBlock& b = Block(kind);
  // takeItem returns null for a row out of range, and the method then changes nothing.
  QListWidgetItem* entry = b.list->takeItem(row);
  if (!entry) return;
  const qint32 id = entry->data(kTagIdRole).toInt();
  delete entry;
  // The id is read before the entry is deleted. entryOfId is changed only when it pointed at the
  // removed entry, so removing a later duplicate leaves the first in place.
  if (b.entryOfId.value(id) != entry) return;
  b.entryOfId.remove(id);
  // A second entry for the same id (a repeated "new" message) takes over.
  for (int r = 0; r < b.list->count(); ++r)
    if (b.list->item(r)->data(kTagIdRole).toInt() == id) {
      b.entryOfId.insert(id, b.list->item(r));
      break;
    }
}

void TktSideBar::ClearList(TktKind kind) {
  TktSideBlock& b = Block(kind);
  // The hash and the list are emptied together, so no id maps to an entry of the old list.
  b.entryOfId.clear();
  b.list->clear();
}

TktOverlayObject TktSideBar::Tag(const QListWidgetItem* entry) {
  // A null entry gives a default tag with id 0 and an empty kind.
  return entry ? entry->data(Qt::UserRole).value<TktOverlayObject>() : TktOverlayObject{};
}

// Null when the id was never added or its last entry was removed.
QListWidgetItem* TktSideBar::EntryOfId(TktKind kind, qint32 id) { return Block(kind).entryOfId.value(id); }

void TktSideBar::UpdateDeleteButtons(TktKind kind) {
  TktSideBlock& b = Block(kind);
  const bool any = b.list->count() > 0;
  // Delete and duplicate need a current entry that is also selected; an entry made current by
  // SetCurrentKeepingSelection may not be.
  const bool selected = b.list->currentItem() != nullptr && b.list->currentItem()->isSelected();
  b.sbDeleteAll->setEnabled(any);
  b.pmiDeleteAll->setEnabled(any);
  b.sbDelete->setEnabled(selected);
  b.pmiDelete->setEnabled(selected);
  if (b.sbDuplicate) b.sbDuplicate->setEnabled(selected);
}

void TktSideBar::DisableDeleteButtons(TktKind kind) {
  TktSideBlock& b = Block(kind);
  // Unlike UpdateDeleteButtons, this ignores the list's state, and the drop-down button itself
  // stays enabled.
  b.sbDelete->setEnabled(false);
  b.pmiDelete->setEnabled(false);
  b.sbDeleteAll->setEnabled(false);
  b.pmiDeleteAll->setEnabled(false);
  if (b.sbDuplicate) b.sbDuplicate->setEnabled(false);
}
