/*
 * Builds the side panel controls for one overlay kind and copies values between those controls and
 * TktPanelValues. A builder lays out up to four columns from left to right: general, style, icon
 * and infobox. Which rows appear depends on the groups that PanelRow gives for the kind, and the
 * panel's pointer for a control stays null when its group is absent. ReadPanel and WritePanel test
 * those same pointers, so they touch only the controls the kind has. Object names are built from
 * the kind's stem, so they differ per kind.
 */
#include "editor/panel_builder.h"

#include <QClipboard>
#include <QGuiApplication>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "editor/color_button.h"
#include "editor/panel_widgets.h"
#include "shell/ui/plain_text.h"

namespace {

// Only red, green and blue are carried across; any alpha in the QColor is dropped.
TColor ColorFromQColor(const QColor& c) { return RGBColor(c.red(), c.green(), c.blue()); }
QColor QColorFromColor(TColor c) { return QColor(ColorRed(c), ColorGreen(c), ColorBlue(c)); }

// Builds the controls of one panel into three columns: general, style, infobox.
class TktPanelBuilder {
 public:
  // Every control is created with m_inner, or a child of it, as parent, so the scroll area that
  // later receives m_inner owns them all.
  TktPanelBuilder(TktKindPanel& panel, const TktKindInfo& kind, QWidget* inner)
      : m_p(panel), m_kind(kind), m_inner(inner) {}

  // For the rectangle kind, Name("ed", "Name") gives "edMapRectName".
  QString Name(const char* prefix, const char* suffix = "") const { return KindName(prefix, m_kind, suffix); }

  // A column with its heading; rows are label + field.
  QGridLayout* Column(QHBoxLayout* columns, const char* role, const QString& heading) {
    // The heading takes row 0 across both columns, so the first field row lands at row 1.
    auto* box = new QWidget(m_inner);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(5);
    auto* title = new QLabel(heading, box);
    title->setObjectName(Name("lb", role));
    title->setProperty("sectionLabel", true);
    grid->addWidget(title, 0, 0, 1, 2);
    columns->addWidget(box, 0, Qt::AlignTop);
    return grid;
  }

  QLabel* RowLabel(QGridLayout* grid, const char* role, const QString& caption, QWidget* buddy) {
    auto* l = new QLabel(caption, grid->parentWidget());
    l->setObjectName(Name("lb", role));
    l->setBuddy(buddy);
    // rowCount() is the next free row, so each label starts a new row below the ones before it.
    const int row = grid->rowCount();
    // The buddy links the label to its field for mnemonics and accessibility.
    grid->addWidget(l, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
    return l;
  }

  void AddRow(QGridLayout* grid, const char* role, const QString& caption, QWidget* field) {
    RowLabel(grid, role, caption, field);
    // The field goes in the row the label was just placed in, which is rowCount() minus one.
    grid->addWidget(field, grid->rowCount() - 1, 1, Qt::AlignLeft | Qt::AlignVCenter);
  }

  void AddRow(QGridLayout* grid, const char* role, const QString& caption, QWidget* buddy, QLayout* fields) {
    RowLabel(grid, role, caption, buddy);
    // Used when a row holds several widgets. The label is still made the buddy of one widget, the
    // given buddy.
    grid->addLayout(fields, grid->rowCount() - 1, 1, Qt::AlignLeft | Qt::AlignVCenter);
  }

  static QHBoxLayout* Row() {
    auto* h = new QHBoxLayout;
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    return h;
  }

  // The icon name is looked up in the resources, so "rotate" loads ":/editor/rotate.svg". The hint
  // is used both as the tooltip and as the accessible name, because the button has no text.
  QToolButton* IconButton(const QString& name, const char* icon, const QString& hint) {
    auto* b = new QToolButton(m_inner);
    b->setObjectName(name);
    b->setIcon(QIcon(QStringLiteral(":/editor/%1.svg").arg(QLatin1String(icon))));
    b->setIconSize(QSize(18, 18));
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    b->setAutoRaise(true);
    return b;
  }

  // Colour swatch, opacity edit and its up-down arrows on one row.
  void ColorRow(QGridLayout* grid, const char* role, const QString& caption, const char* colorName,
                const char* opacityName, TktColorButton*& color, QLineEdit*& opacity, TktUpDown*& updown) {
    color = new TktColorButton(m_inner);
    color->setObjectName(Name("pnl", colorName));
    // A trailing colon is dropped from the caption for tooltips, so "Fill:" becomes "Fill".
    const QString hint = caption.endsWith(QLatin1Char(':')) ? caption.chopped(1) : caption;
    color->setToolTip(hint);
    color->setAccessibleName(hint);
    // A new opacity edit starts at 100 until WritePanel fills it.
    opacity = new QLineEdit(QStringLiteral("100"), m_inner);
    opacity->setObjectName(Name("ed", opacityName));
    opacity->setToolTip(QStringLiteral("An integer value between 0 to 100"));
    opacity->setFixedWidth(44);
    updown = new TktUpDown(opacity, m_inner);
    updown->setObjectName(Name("updown", opacityName));
    updown->setAccessibleName(hint + QStringLiteral(" opacity steps"));
    auto* percent = new QLabel(QStringLiteral("% opacity"), m_inner);
    percent->setObjectName(Name("lb", opacityName));
    percent->setBuddy(opacity);
    opacity->setAccessibleName(hint + QStringLiteral(" opacity"));
    QHBoxLayout* h = Row();
    h->addWidget(color);
    h->addSpacing(6);
    h->addWidget(opacity);
    h->addWidget(updown);
    h->addWidget(percent);
    // The swatch becomes the buddy of the row caption, while the "% opacity" label is the buddy of
    // the edit.
    AddRow(grid, role, caption, color, h);
  }

  // The icon is as wide as requested, and the box is 40 pixels wider for its arrow: 164 gives a
  // box 204 wide.
  QComboBox* PictureList(const QString& name, int width) {
    auto* box = new QComboBox(m_inner);
    box->setObjectName(name);
    box->setIconSize(QSize(width, 14));
    box->setFixedWidth(width + 40);
    return box;
  }

  // Name and category exist for every kind. ReadPanel and WritePanel use them without a null test.
  void General(QHBoxLayout* columns) {
    const TktPanelRow& row = *m_p.row;
    QGridLayout* g = Column(columns, "General", QStringLiteral("General"));
    m_p.edName = new QLineEdit(m_inner);
    m_p.edName->setObjectName(Name("ed", "Name"));
    m_p.edName->setFixedWidth(190);
    AddRow(g, "NameCaption", QStringLiteral("Name:"), m_p.edName);
    m_p.cboCategory = new QComboBox(m_inner);
    m_p.cboCategory->setObjectName(Name("cbo", "Category"));
    m_p.cboCategory->setFixedWidth(190);
    AddRow(g, "CategoryCaption", QStringLiteral("Category:"), m_p.cboCategory);
    // Where the overlay is in the published page: the page's address with the overlay's own
    // fragment opens the map on it, for links from elsewhere.
    if (m_kind.kind != TktKind::MapLegend) {
      m_p.edAddress = new QLineEdit(m_inner);
      m_p.edAddress->setObjectName(Name("ed", "Address"));
      m_p.edAddress->setReadOnly(true);
      m_p.edAddress->setFixedWidth(160);
      m_p.edAddress->setToolTip(QStringLiteral("Add this to the published page's address to open the map on this overlay"));
      m_p.sbCopyAddress = new QToolButton(m_inner);
      m_p.sbCopyAddress->setObjectName(Name("sb", "CopyAddress"));
      m_p.sbCopyAddress->setText(QStringLiteral("Copy"));
      m_p.sbCopyAddress->setToolTip(QStringLiteral("Copy the address"));
      QLineEdit* address = m_p.edAddress;
      // The edit is the connection's context, so the copy stops working once the edit is
      // destroyed.
      QObject::connect(m_p.sbCopyAddress, &QToolButton::clicked, address,
                       [address] { QGuiApplication::clipboard()->setText(address->text()); });
      QHBoxLayout* h = Row();
      h->addWidget(m_p.edAddress);
      h->addWidget(m_p.sbCopyAddress);
      AddRow(g, "AddressCaption", QStringLiteral("Address:"), m_p.edAddress, h);
    }

    // Marker and map label rows share one label edit. For the marker kind it is named
    // "edMarkerLabel", and for map labels, with an empty role, "edMapLabel".
    if (row.Has(kGroupMarker) || row.Has(kGroupMapLabel)) {
      m_p.edLabel = new QLineEdit(m_inner);
      m_p.edLabel->setObjectName(Name("ed", row.Has(kGroupMarker) ? "Label" : ""));
      // The map label's edit is narrower because its style button sits on the same row.
      m_p.edLabel->setFixedWidth(row.Has(kGroupMarker) ? 190 : 160);
      // sbMarkerLabelStyle, sbMapLabelStyle
      m_p.sbLabelStyle = IconButton(row.Has(kGroupMarker) ? Name("sb", "LabelStyle") : Name("sb", "Style"), "style",
                                    QStringLiteral("Label Style"));
      QHBoxLayout* h = Row();
      h->addWidget(m_p.edLabel);
      // For markers the style button is placed on the label position row instead, further down.
      if (row.Has(kGroupMapLabel)) h->addWidget(m_p.sbLabelStyle);
      AddRow(g, "LabelCaption", QStringLiteral("Label:"), m_p.edLabel, h);
      if (row.Has(kGroupMarker)) {
        m_p.cboLabelPos = new QComboBox(m_inner);
        m_p.cboLabelPos->setObjectName(Name("cbo", "LabelPos"));
        m_p.cboLabelPos->addItems(PanelValues::LabelPositions());
        // The entries come from PanelValues::LabelPositions, the same list ReadPanel and
        // WritePanel use to map between index and word.
        m_p.cboLabelPos->setCurrentIndex(3);
        m_p.cboLabelPos->setFixedWidth(100);
        QHBoxLayout* pos = Row();
        pos->addWidget(m_p.cboLabelPos);
        pos->addWidget(m_p.sbLabelStyle);
        AddRow(g, "LabelPosCaption", QStringLiteral("Label position:"), m_p.cboLabelPos, pos);
      }
      m_p.lbLatLng = new QLabel(m_inner);
      m_p.lbLatLng->setObjectName(Name("lb", "LatLng"));
      m_p.lbLatLng->setMinimumWidth(150);
      m_p.sbLatLng = IconButton(Name("sb", "LatLng"), "latlng", QStringLiteral("Change Latitude and Longitude Position"));
      QHBoxLayout* h2 = Row();
      h2->addWidget(m_p.lbLatLng);
      h2->addWidget(m_p.sbLatLng);
      // The position caption's buddy is the change button, because the position label itself
      // cannot take focus.
      AddRow(g, "PositionCaption", QStringLiteral("Position:"), m_p.sbLatLng, h2);
    }

    if (row.Has(kGroupLink)) {
      m_p.cboLink = new TktWideComboBox(m_inner);
      m_p.cboLink->setObjectName(Name("cbo", "Link"));
      m_p.cboLink->setEditable(true);
      // NoInsert keeps typed links and targets out of the drop-down lists.
      m_p.cboLink->setInsertPolicy(QComboBox::NoInsert);
      m_p.cboLink->setFixedWidth(190);
      AddRow(g, "LinkCaption", QStringLiteral("Link:"), m_p.cboLink);
      m_p.cboLinkTarget = new TktWideComboBox(m_inner);
      m_p.cboLinkTarget->setObjectName(Name("cbo", "LinkTarget"));
      m_p.cboLinkTarget->setEditable(true);
      m_p.cboLinkTarget->setInsertPolicy(QComboBox::NoInsert);
      m_p.cboLinkTarget->addItems(PanelValues::LinkTargetCaptions());
      // An index of -1 leaves the target showing no entry until WritePanel sets its text.
      m_p.cboLinkTarget->setCurrentIndex(-1);
      m_p.cboLinkTarget->setFixedWidth(190);
      AddRow(g, "LinkTargetCaption", QStringLiteral("Link target:"), m_p.cboLinkTarget);
      // The timer is created only for kinds with a link group, set to fire once after 1 ms.
      m_p.timer = new QTimer(m_inner);
      m_p.timer->setObjectName(Name("Timer"));
      m_p.timer->setInterval(1);
      m_p.timer->setSingleShot(true);
    }
  }

  // The column is built only when the kind has a fill or stroke group. Whenever it is built, it
  // includes the stroke rows.
  void Style(QHBoxLayout* columns) {
    const TktPanelRow& row = *m_p.row;
    if (!row.Has(kGroupFill) && !row.Has(kGroupStroke)) return;
    QGridLayout* g = Column(columns, "Style", QStringLiteral("Style"));
    if (row.Has(kGroupFill)) {
      ColorRow(g, "FillCaption", QStringLiteral("Fill:"), "FillColor", "FillOpacity", m_p.pnlFillColor,
               m_p.edFillOpacity, m_p.updownFillOpacity);
      ColorRow(g, "HighlightCaption", QStringLiteral("Highlight:"), "FillHighlightColor", "FillHighlightOpacity",
               m_p.pnlFillHighlightColor, m_p.edFillHighlightOpacity, m_p.updownFillHighlightOpacity);
    }
    ColorRow(g, "StrokeCaption", QStringLiteral("Stroke:"), "Stroke", "StrokeOpacity", m_p.pnlStroke,
             m_p.edStrokeOpacity, m_p.updownStrokeOpacity);
    m_p.cboStrokeWidth = PictureList(Name("cbo", "StrokeWidth"), 164);
    // Widths 1 to 10 go in at indices 0 to 9, so the stored index is the width minus one. The
    // items have no text, so the number is carried in the accessible text and the tooltip.
    for (int w = 1; w <= 10; ++w) {
      m_p.cboStrokeWidth->addItem(QIcon(PanelPictures::StrokeWidth(w)), QString());
      m_p.cboStrokeWidth->setItemData(w - 1, QString::number(w), Qt::AccessibleTextRole);
      m_p.cboStrokeWidth->setItemData(w - 1, QString::number(w), Qt::ToolTipRole);
    }
    AddRow(g, "StrokeWidthCaption", QStringLiteral("Width:"), m_p.cboStrokeWidth);
    m_p.cboStrokeDashArray = PictureList(Name("cbo", "StrokeDashArray"), 164);
    // The dash list is indexed in the same order as PanelValues::DashArrays, and ReadPanel stores
    // that index.
    for (int i = 0; i < PanelValues::DashArrays().size(); ++i) {
      const QString dash = PanelValues::DashArrays().at(i);
      m_p.cboStrokeDashArray->addItem(QIcon(PanelPictures::DashArray(dash)), QString());
      m_p.cboStrokeDashArray->setItemData(i, dash, Qt::AccessibleTextRole);
      m_p.cboStrokeDashArray->setItemData(i, dash, Qt::ToolTipRole);
    }
    AddRow(g, "StrokeDashArrayCaption", QStringLiteral("Style:"), m_p.cboStrokeDashArray);
    if (row.Has(kGroupArrows)) {
      m_p.cboArrowStartType = PictureList(Name("cbo", "ArrowStartType"), 56);
      m_p.cboArrowEndType = PictureList(Name("cbo", "ArrowEndType"), 56);
      for (int i = 0; i < PanelValues::ArrowNames().size(); ++i) {
        const QString arrow = PanelValues::ArrowNames().at(i);
        // Both arrow boxes get the same entries at the same indices; only the picture differs
        // between a start and an end arrow.
        for (QComboBox* box : {m_p.cboArrowStartType, m_p.cboArrowEndType}) {
          box->addItem(QIcon(PanelPictures::Arrow(i, box == m_p.cboArrowStartType)), QString());
          box->setItemData(i, arrow, Qt::AccessibleTextRole);
          box->setItemData(i, arrow, Qt::ToolTipRole);
        }
      }
      // The start box is the buddy of the "Arrows:" caption, so only the end box needs its own
      // accessible name.
      m_p.cboArrowEndType->setAccessibleName(QStringLiteral("Arrow at end"));
      QHBoxLayout* h = Row();
      h->addWidget(m_p.cboArrowStartType);
      auto* to = new QLabel(QStringLiteral("to"), m_inner);
      to->setObjectName(Name("lb", "ArrowEndCaption"));
      to->setBuddy(m_p.cboArrowEndType);
      h->addWidget(to);
      h->addWidget(m_p.cboArrowEndType);
      AddRow(g, "ArrowCaption", QStringLiteral("Arrows:"), m_p.cboArrowStartType, h);
    }
    if (row.Has(kGroupRotate)) {
      QHBoxLayout* h = Row();
      m_p.sbRotate = IconButton(Name("sb", "Rotate"), "rotate", QStringLiteral("Rotate 90 Degree"));
      h->addWidget(m_p.sbRotate);
      // Flip buttons appear only in a rotate row, so a kind with a flip group but no rotate group
      // gets none.
      if (row.Has(kGroupFlip)) {
        m_p.sbFlipVert = IconButton(Name("sb", "FlipVert"), "flip_vert", QStringLiteral("Flip Vertically"));
        m_p.sbFlipHorz = IconButton(Name("sb", "FlipHorz"), "flip_horz", QStringLiteral("Flip Horizontally"));
        h->addWidget(m_p.sbFlipVert);
        h->addWidget(m_p.sbFlipHorz);
      }
      AddRow(g, "TransformCaption", QStringLiteral("Transform:"), m_p.sbRotate, h);
    }
  }

  // Built only for markers. The factory's host is moved into hosts, which owns it, while the panel
  // keeps a raw pointer that is valid as long as hosts holds it.
  void Icon(QHBoxLayout* columns, const TktBrowserHostFactory& factory,
            std::vector<std::unique_ptr<TktBrowserHost>>& hosts) {
    if (!m_p.row->Has(kGroupMarker)) return;
    QGridLayout* g = Column(columns, "IconCaption", QStringLiteral("Icon"));
    auto host = factory(m_inner, QStringLiteral("crmIcon"));
    m_p.crmIcon = host.get();
    hosts.push_back(std::move(host));
    QWidget* view = m_p.crmIcon->Widget();
    view->setObjectName(QStringLiteral("crmIcon"));
    view->setFixedSize(64, 64);
    view->setToolTip(QStringLiteral("Marker Icon"));
    view->setAccessibleName(QStringLiteral("Marker Icon"));
    g->addWidget(view, g->rowCount(), 0, 1, 2, Qt::AlignLeft);
    auto sizeBox = [this](const char* name) {
      auto* box = new QComboBox(m_inner);
      box->setObjectName(Name("cbo", name));
      box->setEditable(true);
      box->setInsertPolicy(QComboBox::NoInsert);
      // Offers 8, 10, ... 24 as choices. Any number of digits may still be typed, including an
      // empty text.
      for (int s = 8; s <= 24; s += 2) box->addItem(QString::number(s));
      // Only digits: a size box takes no other key.
      box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
      box->setFixedWidth(64);
      box->setToolTip(QStringLiteral("1 to %1 pixels").arg(int(PanelValues::kMaxMarkerSize)));
      return box;
    };
    m_p.cboIconW = sizeBox("IconW");
    m_p.cboIconH = sizeBox("IconH");
    // Width and height rows are built the same way. The unit label is named from the row's role,
    // for example "lbMarkerIconWCaptionUnit".
    for (auto [box, role, caption] : {std::tuple{m_p.cboIconW, "IconWCaption", QStringLiteral("Width:")},
                                      std::tuple{m_p.cboIconH, "IconHCaption", QStringLiteral("Height:")}}) {
      QHBoxLayout* h = Row();
      h->addWidget(box);
      auto* unit = new QLabel(QStringLiteral("pixels"), m_inner);
      unit->setObjectName(Name("lb", role) + QStringLiteral("Unit"));
      h->addWidget(unit);
      AddRow(g, role, caption, box, h);
    }
  }

  void Infobox(QHBoxLayout* columns, const TktBrowserHostFactory& factory,
               std::vector<std::unique_ptr<TktBrowserHost>>& hosts) {
    // The plain text edit and the infobox preview share one fixed 250 by 84 area on a single row.
    // The preview starts hidden, so the text edit shows first.
    if (!m_p.row->Has(kGroupInfobox)) return;
    auto* box = new QWidget(m_inner);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    auto* title = new QLabel(QStringLiteral("Infobox"), box);
    title->setObjectName(Name("lb", "InfoboxCaption"));
    title->setProperty("sectionLabel", true);
    v->addWidget(title);
    QHBoxLayout* modes = Row();
    m_p.rbRichTextEditor = new QRadioButton(QStringLiteral("Rich Text Editor"), box);
    m_p.rbRichTextEditor->setObjectName(Name("rb", "RichTextEditor"));
    m_p.rbHTMLEditor = new QRadioButton(QStringLiteral("HTML Code Editor"), box);
    m_p.rbHTMLEditor->setObjectName(Name("rb", "HTMLEditor"));
    modes->addWidget(m_p.rbRichTextEditor);
    modes->addWidget(m_p.rbHTMLEditor);
    modes->addStretch(1);
    v->addLayout(modes);
    auto* stackHost = new QWidget(box);
    stackHost->setFixedSize(250, 84);
    auto* stack = new QHBoxLayout(stackHost);
    stack->setContentsMargins(0, 0, 0, 0);
    m_p.richInfobox = new QPlainTextEdit(stackHost);
    m_p.richInfobox->setObjectName(Name("rich", "Infobox"));
    m_p.richInfobox->setAccessibleName(QStringLiteral("Infobox HTML"));
    stack->addWidget(m_p.richInfobox);
    auto host = factory(stackHost, Name("crm", "Infobox"));
    m_p.crmInfobox = host.get();
    hosts.push_back(std::move(host));
    QWidget* view = m_p.crmInfobox->Widget();
    view->setObjectName(Name("crm", "Infobox"));
    view->setToolTip(QStringLiteral("Click to edit"));
    view->setAccessibleName(QStringLiteral("Infobox preview"));
    stack->addWidget(view);
    view->hide();
    v->addWidget(stackHost);
    m_p.bbInfoBoxEdit = new QPushButton(QStringLiteral("Edit"), box);
    m_p.bbInfoBoxEdit->setObjectName(Name("bb", "InfoBoxEdit"));
    v->addWidget(m_p.bbInfoBoxEdit, 0, Qt::AlignLeft);
    columns->addWidget(box, 0, Qt::AlignTop);
  }

 private:
  TktKindPanel& m_p;
  const TktKindInfo& m_kind;
  QWidget* m_inner;
};

}  // namespace

// The kind and row are set before the builder runs, because every column method reads m_p.row.
void BuildKindPanel(TktKindPanel& panel, const TktKindInfo& kind, QWidget* parent,
                    const TktBrowserHostFactory& hostFactory, std::vector<std::unique_ptr<TktBrowserHost>>& hosts) {
  panel.kind = &kind;
  panel.row = &PanelRow(kind.kind);
  // inner has no parent until setWidget hands it to the scroll area, which then owns it and every
  // control built into it.
  auto* inner = new QWidget;
  auto* columns = new QHBoxLayout(inner);
  columns->setContentsMargins(14, 8, 14, 8);
  columns->setSpacing(22);
  TktPanelBuilder b(panel, kind, inner);
  // Call order sets the left-to-right order of the columns, and the trailing stretch keeps them
  // packed to the left.
  b.General(columns);
  b.Style(columns);
  b.Icon(columns, hostFactory, hosts);
  b.Infobox(columns, hostFactory, hosts);
  columns->addStretch(1);

  auto* box = new QScrollArea(parent);
  box->setObjectName(KindName("sbox", kind));
  box->setWidgetResizable(true);
  box->setFrameShape(QFrame::NoFrame);
  inner->setObjectName(KindName("sbox", kind) + QStringLiteral("Inner"));
  box->setWidget(inner);
  // Panels start hidden. The scroll area is the widget the caller shows for the selected kind.
  box->hide();
  panel.sbox = box;
}

// Each optional control group is read only when its first control exists, matching what the
// builder created. toInt gives 0 when the current category entry has no data.
TktPanelValues ReadPanel(const TktKindPanel& p) {
  TktPanelValues v;
  v.Name = p.edName->text();
  // Position is not read from the panel here.
  v.CategoryId = p.cboCategory->currentData().toInt();
  if (p.pnlFillColor) {
    v.Fill = ColorFromQColor(p.pnlFillColor->Color());
    v.FillOpacity = p.edFillOpacity->text();
    v.FillHighlight = ColorFromQColor(p.pnlFillHighlightColor->Color());
    v.FillHighlightOpacity = p.edFillHighlightOpacity->text();
  }
  if (p.pnlStroke) {
    v.Stroke = ColorFromQColor(p.pnlStroke->Color());
    v.StrokeOpacity = p.edStrokeOpacity->text();
    v.StrokeWidthIndex = p.cboStrokeWidth->currentIndex();
    v.DashIndex = p.cboStrokeDashArray->currentIndex();
  }
  if (p.cboArrowStartType) {
    v.ArrowStart = p.cboArrowStartType->currentIndex();
    v.ArrowEnd = p.cboArrowEndType->currentIndex();
  }
  if (p.cboLink) {
    v.Link = p.cboLink->currentText();
    v.LinkTarget = p.cboLinkTarget->currentText();
  }
  if (p.richInfobox) v.Infobox = PlainTextOf(p.richInfobox);
  if (p.edLabel) v.LabelText = p.edLabel->text();
  // By position in the list: the entries show in the user's language, the item keeps the word.
  if (p.cboLabelPos) v.LabelPosition = PanelValues::LabelPositionText(p.cboLabelPos->currentIndex());
  if (p.cboIconW) {
    v.IconWidth = p.cboIconW->currentText();
    v.IconHeight = p.cboIconH->currentText();
  }
  return v;
}

namespace {

// A field is set only when its text differs: setting a text lays the field out again, and
// refilling a panel that already shows most of the values (after an undo, a reselection) should
// cost only what changed. An unchanged field also keeps its cursor.
template <class Field>
void SetText(Field* field, const QString& text) {
  if (field->text() != text) field->setText(text);
}
// Compares against the shown text first, for the same reasons as SetText.
void SetEditText(QComboBox* box, const QString& text) {
  if (box->currentText() != text) box->setEditText(text);
}

}  // namespace

// The reverse of ReadPanel, but unchanged texts are left alone. The full name is also set as the
// name field's tooltip for names wider than the field.
void WritePanel(TktKindPanel& p, const TktPanelValues& v) {
  SetText(p.edName, v.Name);
  if (p.edName->toolTip() != v.Name) p.edName->setToolTip(v.Name);
  if (p.pnlFillColor) {
    p.pnlFillColor->SetColor(QColorFromColor(v.Fill));
    SetText(p.edFillOpacity, v.FillOpacity);
    p.pnlFillHighlightColor->SetColor(QColorFromColor(v.FillHighlight));
    SetText(p.edFillHighlightOpacity, v.FillHighlightOpacity);
  }
  if (p.pnlStroke) {
    p.pnlStroke->SetColor(QColorFromColor(v.Stroke));
    SetText(p.edStrokeOpacity, v.StrokeOpacity);
    // The stored indices are applied directly; for stroke width, index w minus one shows width w.
    p.cboStrokeWidth->setCurrentIndex(v.StrokeWidthIndex);
    p.cboStrokeDashArray->setCurrentIndex(v.DashIndex);
  }
  if (p.cboArrowStartType) {
    p.cboArrowStartType->setCurrentIndex(v.ArrowStart);
    p.cboArrowEndType->setCurrentIndex(v.ArrowEnd);
  }
  if (p.cboLink) {
    SetEditText(p.cboLink, v.Link);
    SetEditText(p.cboLinkTarget, v.LinkTarget);
  }
  // The infobox text is replaced only when it differs, so an unchanged infobox keeps its scroll
  // position and cursor.
  if (p.richInfobox && PlainTextOf(p.richInfobox) != v.Infobox) ShowPlainText(p.richInfobox, v.Infobox);
  if (p.edLabel) SetText(p.edLabel, v.LabelText);
  // A position word that is not in the list gives indexOf -1, which leaves the combo with no entry
  // shown.
  if (p.cboLabelPos) p.cboLabelPos->setCurrentIndex(int(PanelValues::LabelPositions().indexOf(v.LabelPosition)));
  if (p.cboIconW) {
    SetEditText(p.cboIconW, v.IconWidth);
    SetEditText(p.cboIconH, v.IconHeight);
  }
  // The position caption is built from latitude and longitude, and only the marker and label
  // panels have this label.
  if (p.lbLatLng) SetText(p.lbLatLng, PanelValues::PositionCaption(v.Latitude, v.Longitude));
}
