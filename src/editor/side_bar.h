#pragma once

#include <QMetaType>
#include <QString>
#include <QHash>
#include <QWidget>
#include <array>

#include "editor/overlay_kinds.h"

class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QToolButton;
class QVBoxLayout;

// The tag of every overlay list entry: the entry shows the item's name, and the item is always
// looked up in the document by this id.
struct TktOverlayObject {
  qint32 id = 0;
  QString kind;  // kind word, "maprect"
};
Q_DECLARE_METATYPE(TktOverlayObject)

// One collapsible block of the side bar (pnlBlock6 with pnlTitle6, sbContent6, pnlInner6).
struct TktSideBlock {
  int number = 0;
  QWidget* block = nullptr;
  QWidget* title = nullptr;
  QLabel* caption = nullptr;
  QLabel* arrow = nullptr;
  QWidget* content = nullptr;
  QWidget* inner = nullptr;
  int styledOpen = -1;  // the open state the title was last styled for (-1: not yet)
  // overlay blocks only
  const TktKindInfo* kind = nullptr;
  QWidget* listStrip = nullptr;
  QListWidget* list = nullptr;
  QToolButton* sbDelete = nullptr;
  QToolButton* sbDeleteAll = nullptr;
  QToolButton* sbDuplicate = nullptr;
  QToolButton* sbDropDown = nullptr;
  QMenu* pmDropDown = nullptr;
  QAction* pmiDelete = nullptr;
  QAction* pmiDeleteAll = nullptr;
  QWidget* hintPanel = nullptr;
  // The first entry of each id, so that a page message finds its entry without a scan.
  QHash<qint32, QListWidgetItem*> entryOfId;
};

// The side bar pnlRight: block 0 ("Custom Image Properties", filled by the main window) and one
// block per overlay kind, from top to bottom 0, 2, 3, 4, 5, 6, 7, 8, 9. Exactly one block is
// open; the blocks above it stand at the top, those below it at the bottom.
class TktSideBar : public QWidget {
  Q_OBJECT
 public:
  explicit TktSideBar(QWidget* parent);

  TktSideBlock& Block0() { return m_blocks[0]; }
  TktSideBlock& Block(TktKind kind);
  const std::array<TktSideBlock, 9>& Blocks() const { return m_blocks; }
  QListWidget* List(TktKind kind) { return Block(kind).list; }
  // The block number that is open now.
  int OpenedBlock() const { return m_opened; }

  // Shows block n's content and collapses every other block (block opening).
  void OpenBlock(int number);
  // Re-decides list or hint inside the open block (after the list changed).
  void UpdateOpenedBlock();

  // List entries with their tags. Every change of a kind's list goes through these.
  QListWidgetItem* AddEntry(TktKind kind, const QString& name, qint32 id);
  void RemoveEntry(TktKind kind, int row);
  // An entry at `row` (the item's place in its document list), for an item that came back.
  QListWidgetItem* InsertEntry(TktKind kind, int row, const QString& name, qint32 id);
  void ClearList(TktKind kind);
  static TktOverlayObject Tag(const QListWidgetItem* entry);
  // Makes the entry current without touching which entries are selected (several at once).
  void SetCurrentKeepingSelection(TktKind kind, QListWidgetItem* entry);
  // The first entry from the top whose tag holds id, or nullptr.
  QListWidgetItem* EntryOfId(TktKind kind, qint32 id);

  // Enables the kind's delete, delete-all and duplicate controls as the list's state allows.
  void UpdateDeleteButtons(TktKind kind);
  void DisableDeleteButtons(TktKind kind);

 Q_SIGNALS:
  void BlockTitleClicked(int number);
  void ListClicked(TktKind kind);
  void DeleteClicked(TktKind kind);
  void DeleteAllClicked(TktKind kind);
  void DuplicateClicked(TktKind kind);

 public:
  // 240 pixels wide, or wider when the texts of its blocks need it (a longer language).
  QSize sizeHint() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildBlock(TktSideBlock& block, const QString& caption);
  void BuildOverlayBlock(TktSideBlock& block);
  void PlaceHint(TktSideBlock& block);

  std::array<TktSideBlock, 9> m_blocks;
  QVBoxLayout* m_layout = nullptr;
  int m_opened = -1;
};
