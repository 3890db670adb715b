// The upload window: its controls and pages. What it does lives in frm_ftp_module_remote.cpp.

#include "output/ui/frm_ftp_module.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "output/ftp_address.h"
#include "output/ftp_thread.h"
#include "output/ui/pattern_label.h"
#include "shell/ui/translate_window.h"

namespace {

// Every widget here gets an object name from a C string through QLatin1String, so the names passed
// in are read as Latin-1.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text = QString()) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  return label;
}

// Bold and 1.2 times the current point size: a 10 pt label font becomes 12 pt.
QLabel* Title(QWidget* parent, const char* name, const char* text) {
  QLabel* label = MakeLabel(parent, name, QString::fromUtf8(text));
  QFont font = label->font();
  font.setBold(true);
  font.setPointSizeF(font.pointSizeF() * 1.2);
  label->setFont(font);
  return label;
}

// Word-wrapped, for the long paragraphs on the status pages.
QLabel* Text(QWidget* parent, const char* name, const char* text) {
  QLabel* label = MakeLabel(parent, name, QString::fromUtf8(text));
  label->setWordWrap(true);
  return label;
}

// A value label that shows a path or address in full as its tool tip too.
QLabel* Value(QWidget* parent, const char* name) {
  // Selectable by mouse so the server, user or folder can be copied; at least 120 pixels wide so
  // short values keep room in the grid.
  QLabel* label = MakeLabel(parent, name);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setMinimumWidth(120);
  return label;
}

// Rich text so the label can hold an anchor; clicking or keyboard-activating it emits
// linkActivated, which the status pages route to OpenAddress.
QLabel* Link(QWidget* parent, const char* name) {
  QLabel* label = MakeLabel(parent, name);
  label->setTextFormat(Qt::RichText);
  label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  return label;
}

}  // namespace

// Keeps a copy of the request and takes the worker into m_worker. The Build calls stack the
// information box, the two lists and the status pages from top to bottom, with the button row
// last.
TfrmFtpModule::TfrmFtpModule(const TktFtpUploadRequest& request, TFtpThread* worker, QWidget* parent)
    : QDialog(parent), m_request(request), m_worker(worker) {
  setObjectName(QStringLiteral("frmFtpModule"));
  setWindowTitle(QStringLiteral("Publish To FTP"));
  setModal(true);
  m_remoteFolder = NormaliseRemoteFolder(request.RemoteFolder);

  auto* root = new QVBoxLayout(this);
  BuildInformation(root);
  BuildLists(root);
  BuildStatusPages(root);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btnStart = new QPushButton(QStringLiteral("Upload"), this);
  btnStart->setObjectName(QStringLiteral("btnStart"));
  btnStart->setEnabled(false);  // until connected
  btnClose = new QPushButton(QStringLiteral("Cancel"), this);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  buttons->addWidget(btnStart);
  buttons->addWidget(btnClose);
  root->addLayout(buttons);

  connect(btnStart, &QPushButton::clicked, this, [this] { btnStartClick(); });
  // Cancel calls close() rather than reject(), so the click goes through the overridden
  // closeEvent.
  connect(btnClose, &QPushButton::clicked, this, [this] { close(); });
  connect(listRemote, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { listRemoteDblClick(item); });
  connect(sbUpOneLevel, &QToolButton::clicked, this, [this] { sbUpOneLevelClick(); });
  connect(sbRefresh, &QToolButton::clicked, this, [this] { sbRefreshClick(); });
  connect(sbCreateDirectory, &QToolButton::clicked, this, [this] { sbCreateDirectoryClick(); });

  // The window opens on the Connecting page; ShowPage uses the enum value as the stack index.
  ShowPage(Page::Connecting);
  resize(760, 640);
  TranslateWhenShown(this);
}

// Each table row names a caption and a value label. The value is created into the member the row
// points at, and the caption becomes its buddy so its mnemonic focuses the value.
void TfrmFtpModule::BuildInformation(QVBoxLayout* root) {
  auto* gbFtpInformation = new QGroupBox(QStringLiteral("FTP Information"), this);
  gbFtpInformation->setObjectName(QStringLiteral("gbFtpInformation"));
  auto* grid = new QGridLayout(gbFtpInformation);
  struct Row {
    const char* captionName;
    const char* caption;
    const char* valueName;
    QLabel** value;
  };
  const Row rows[] = {
      {"lbFtpServerCaption", "FTP Server", "lbFtpServer", &lbFtpServer},
      {"lbPortCaption", "Port", "lbPort", &lbPort},
      {"lbUsernameCaption", "Username", "lbUsername", &lbUsername},
      {"lbPasswordCaption", "Password", "lbPassword", &lbPassword},
      {"lbLocalFolderCaption", "Local Folder", "lbLocalFolder", &lbLocalFolder},
      {"lbRemoteFolderCaption", "Remote Folder", "lbRemoteFolder", &lbRemoteFolder},
  };
  int n = 0;
  for (const Row& row : rows) {
    QLabel* caption = MakeLabel(gbFtpInformation, row.captionName, QString::fromUtf8(row.caption));
    *row.value = Value(gbFtpInformation, row.valueName);
    caption->setBuddy(*row.value);
    // Two columns of three rows: server, port, user left; password and folders right.
    const int column = n < 3 ? 0 : 2;
    // The row is n % 3: Password, at n = 3, lands in row 0 of columns 2 and 3; Remote Folder, at n
    // = 5, lands in row 2.
    grid->addWidget(caption, n % 3, column);
    grid->addWidget(*row.value, n % 3, column + 1);
    ++n;
  }
  // Only the value columns stretch, the right one twice as much as the left.
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 2);
  root->addWidget(gbFtpInformation);
}

// Left half: the local list. Right half: a header with the remote caption and three tool buttons,
// the remote tree, and a hidden empty-directory notice.
void TfrmFtpModule::BuildLists(QVBoxLayout* root) {
  auto* lists = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  QLabel* lbLocal = MakeLabel(this, "lbLocal", QStringLiteral("Local"));
  listLocal = new QListWidget(this);
  listLocal->setObjectName(QStringLiteral("listLocal"));
  // Disabled: the local list only displays its entries and takes no input.
  listLocal->setEnabled(false);
  lbLocal->setBuddy(listLocal);
  left->addWidget(lbLocal);
  left->addWidget(listLocal, 1);

  auto* right = new QVBoxLayout;
  auto* head = new QHBoxLayout;
  QLabel* lbRemote = MakeLabel(this, "lbRemote", QStringLiteral("Remote"));
  head->addWidget(lbRemote);
  head->addStretch(1);
  struct Button {
    const char* name;
    const char* hint;
    QStyle::StandardPixmap icon;
    QToolButton** button;
  };
  // Table order is the left-to-right order in the header; each entry's pointer receives the button
  // made for it.
  const Button buttons[] = {
      {"sbCreateDirectory", "Create Directory", QStyle::SP_FileDialogNewFolder, &sbCreateDirectory},
      {"sbUpOneLevel", "Up one level", QStyle::SP_FileDialogToParent, &sbUpOneLevel},
      {"sbRefresh", "Refresh", QStyle::SP_BrowserReload, &sbRefresh},
  };
  for (const Button& b : buttons) {
    auto* button = new QToolButton(this);
    button->setObjectName(QLatin1String(b.name));
    button->setToolTip(QString::fromUtf8(b.hint));
    button->setIcon(style()->standardIcon(b.icon));
    button->setEnabled(false);  // until connected
    head->addWidget(button);
    *b.button = button;
  }
  listRemote = new QTreeWidget(this);
  listRemote->setObjectName(QStringLiteral("listRemote"));
  // Name and Type columns. The name column takes the spare width and no tree branches are drawn,
  // so the tree reads as a flat list.
  listRemote->setColumnCount(2);
  listRemote->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type")});
  listRemote->setRootIsDecorated(false);
  listRemote->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  lbRemote->setBuddy(listRemote);
  lbEmptyDirectory = MakeLabel(this, "lbEmptyDirectory", QStringLiteral("This is an empty directory"));
  lbEmptyDirectory->setStyleSheet(QStringLiteral("color: red;"));
  lbEmptyDirectory->hide();
  right->addLayout(head);
  right->addWidget(listRemote, 1);
  right->addWidget(lbEmptyDirectory);

  // Equal stretch gives the two lists half the width each, and the pair takes the window's spare
  // height.
  lists->addLayout(left, 1);
  lists->addLayout(right, 1);
  root->addLayout(lists, 1);
}

// Each page() call appends one page to pcStatus, so the calls must stay in the Page enum order:
// Connecting, Initial, Uploading, Failed, Complete, at indices 0 to 4. ShowPage and CurrentPage
// convert between the two by plain casts.
void TfrmFtpModule::BuildStatusPages(QVBoxLayout* root) {
  pcStatus = new QStackedWidget(this);
  pcStatus->setObjectName(QStringLiteral("pcStatus"));
  pcStatus->setFrameShape(QFrame::StyledPanel);
  pcStatus->setMinimumHeight(170);
  // Returns the new page's vertical layout for its contents.
  auto page = [this](const char* name) {
    auto* widget = new QWidget(pcStatus);
    widget->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(widget);
    pcStatus->addWidget(widget);
    return layout;
  };

  QVBoxLayout* connecting = page("tsConnecting");
  lbConnecting = new TktPatternLabel(QStringLiteral("Connecting to %s ..."), this);
  lbConnecting->setObjectName(QStringLiteral("lbConnecting"));
  connecting->addWidget(lbConnecting);
  connecting->addStretch(1);

  QVBoxLayout* initial = page("tsInitial");
  initial->addWidget(Text(this, "lbInitial",
                          "Please select remote folder before upload your files to web server. If you are already in "
                          "correct remote folder, click upload to proceed."));
  initial->addStretch(1);

  QVBoxLayout* uploading = page("tsUploading");
  // Two caption-value rows: the file being sent and its remote location; each caption is the buddy
  // of its value.
  auto* form = new QFormLayout;
  lbUploadingFile = Value(this, "lbUploadingFile");
  lbToLocation = Value(this, "lbToLocation");
  QLabel* lbUploadingFileCaption = MakeLabel(this, "lbUploadingFileCaption", QStringLiteral("Uploading File"));
  QLabel* lbToLocationCaption = MakeLabel(this, "lbToLocationCaption", QStringLiteral("To Location"));
  lbUploadingFileCaption->setBuddy(lbUploadingFile);
  lbToLocationCaption->setBuddy(lbToLocation);
  form->addRow(lbUploadingFileCaption, lbUploadingFile);
  form->addRow(lbToLocationCaption, lbToLocation);
  uploading->addLayout(form);
  auto* progress = new QHBoxLayout;
  pbUpload = new QProgressBar(this);
  pbUpload->setObjectName(QStringLiteral("pbUpload"));
  pbUpload->setAccessibleName(QStringLiteral("Uploading File"));
  lbUploadCount = new TktPatternLabel(QStringLiteral("(%d of %d)"), this);
  lbUploadCount->setObjectName(QStringLiteral("lbUploadCount"));
  // The bar stretches and the count label sits to its right.
  progress->addWidget(pbUpload, 1);
  progress->addWidget(lbUploadCount);
  uploading->addLayout(progress);
  uploading->addStretch(1);

  QVBoxLayout* failed = page("tsFailed");
  failed->addWidget(Title(this, "lbFailedTitle", "Connection Failed"));
  failed->addWidget(Text(this, "lbFailedText",
                         "There are problems in connection. Please check your settings in Mainmenu > Options > Ftp "
                         "Settings, or try different transfer mode (e.g active/passive)"));
  auto* reason = new QHBoxLayout;
  QLabel* lbReasonCaption = MakeLabel(this, "lbReasonCaption", QStringLiteral("Reason :"));
  lbReason = Value(this, "lbReason");
  // Wraps and shows in red, since a failure reason can run over several lines.
  lbReason->setWordWrap(true);
  lbReason->setStyleSheet(QStringLiteral("color: red;"));
  lbReasonCaption->setBuddy(lbReason);
  // AlignTop keeps the caption level with the first line of a wrapped reason.
  reason->addWidget(lbReasonCaption, 0, Qt::AlignTop);
  reason->addWidget(lbReason, 1);
  failed->addLayout(reason);
  failed->addStretch(1);

  QVBoxLayout* complete = page("tsComplete");
  complete->addWidget(Title(this, "lbCompleteTitle", "Upload Complete"));
  complete->addWidget(Text(this, "lbCompleteText",
                           "All files are uploaded to your web server. The possible link below shows your page "
                           "online. On a shared server the link may need adjusting to your web address. When you "
                           "upload to the root folder of your server, the address is "
                           "http://www.yourdomain.com/zorvocustom.html"));
  // Caption in row 0, column 0; the two addresses are stacked in column 1, which takes the spare
  // width.
  auto* urls = new QGridLayout;
  QLabel* lbPossibleUrlCaption = MakeLabel(this, "lbPossibleUrlCaption", QStringLiteral("Possible URL :"));
  lbPossibleUrl1 = Link(this, "lbPossibleUrl1");
  lbPossibleUrl2 = Link(this, "lbPossibleUrl2");
  lbPossibleUrlCaption->setBuddy(lbPossibleUrl1);
  urls->addWidget(lbPossibleUrlCaption, 0, 0);
  urls->addWidget(lbPossibleUrl1, 0, 1);
  urls->addWidget(lbPossibleUrl2, 1, 1);
  urls->setColumnStretch(1, 1);
  complete->addLayout(urls);
  complete->addStretch(1);
  // "Incorrect URL?" "Click Here" "to change your settings", lined up at the right edge.
  auto* change = new QHBoxLayout;
  // The 8-pixel right margin and the 4-pixel gaps keep the three pieces close together at the
  // right edge.
  change->setContentsMargins(0, 0, 8, 0);
  change->setSpacing(4);
  change->addStretch(1);
  change->addWidget(MakeLabel(this, "lbIncorrectUrl", QStringLiteral("Incorrect URL?")));
  change->addSpacing(4);
  // A flat push button styled blue and underlined acts as the link, so the click arrives through
  // clicked and lbClickHereClick.
  auto* lbClickHere = new QPushButton(QStringLiteral("Click Here"), this);
  lbClickHere->setObjectName(QStringLiteral("lbClickHere"));
  lbClickHere->setFlat(true);
  lbClickHere->setCursor(Qt::PointingHandCursor);
  lbClickHere->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline; border: none;"));
  change->addWidget(lbClickHere);
  change->addWidget(MakeLabel(this, "lbChangeSettings", QStringLiteral("to change your settings")));
  complete->addLayout(change);
  connect(lbClickHere, &QPushButton::clicked, this, [this] { lbClickHereClick(); });
  // Both address labels hand the activated link text to OpenAddress.
  for (QLabel* link : {lbPossibleUrl1, lbPossibleUrl2})
    connect(link, &QLabel::linkActivated, this, [this](const QString& address) { OpenAddress(address); });

  root->addWidget(pcStatus);
}

// The int cast relies on the page order set in BuildStatusPages.
void TfrmFtpModule::ShowPage(Page page) { pcStatus->setCurrentIndex(int(page)); }

// Inverse of ShowPage: the stack index is read back as a Page.
TfrmFtpModule::Page TfrmFtpModule::CurrentPage() const { return Page(pcStatus->currentIndex()); }
