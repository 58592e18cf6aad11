/*
 * An editable table of every channel: one row per channel, with columns for the frequencies, the
 * decode and encode tones, and the switch settings. Cells are read from the document's image
 * through DecodeChannel and ChannelRowTexts. StoreCell and EncodeChannelField write them back, and
 * each write is followed by m_doc.edited with this grid as the source, so the grid skips its own
 * notices. A cell keeps two texts: its display text, and in Qt::UserRole a value, which holds the
 * flag digit in the switch columns and "1" in the number column of a row in use. Methods take
 * channels and columns counted from 1, and Cell turns them into the table's 0-based indices. A
 * single hidden combo box is placed over the current tone or switch cell, and FrequencyDelegate
 * edits the frequency cells; EndEditing stores whatever is pending in either before any menu
 * command reads or rewrites the image.
 */
#include "gui/editors/ChannelGrid.h"
#include "core/image/ChannelCodec.h"
#include "core/image/ChannelEntry.h"
#include "core/image/ChannelRows.h"
#include "core/session/DataModule.h"
#include "core/text/PromptCaption.h"
#include "gui/editors/ToneBox.h"
#include "gui/editors/TonePicker.h"
#include "gui/support/EditorContext.h"
#include "gui/support/TranslateForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <functional>

// The in-place editor of the frequency cells: digits and a point only; the
// committed text goes to the window's frequency rule, not straight into the cell.
class FrequencyDelegate : public QStyledItemDelegate
{
public:
    // Parented to the table, so the delegate is deleted with it; m_window receives each committed
    // frequency text.
    FrequencyDelegate(ChannelGrid *window)
        : QStyledItemDelegate(window->gvData)
        , m_window(window)
    {
    }

    // The pattern lets through any run of digits and points, the empty text included; the editor
    // is remembered so that finish() can reach it later.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *e = new QLineEdit(parent);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), e));
        m_editor = e;
        return e;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *e = static_cast<QLineEdit *>(editor);
        e->setText(index.data().toString());
        // Selected so that the first key typed replaces the value shown instead of adding to it.
        e->selectAll();
    }
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        const QString text = static_cast<QLineEdit *>(editor)->text();
        // Opening a cell and leaving it without typing compares equal here and stores nothing.
        if (text == index.data().toString())
            return; // nothing typed: no entry to handle
        // The 0-based index becomes the 1-based channel and column; the delegate never writes the
        // cell itself, because gvDataSetForeText sets the checked text.
        m_window->gvDataSetForeText(index.row() + 1, index.column() + 1, text);
    }
    // Ends the editing the way leaving the cell does. Closed editors linger
    // hidden until deleted, so only a visible one is still editing.
    void finish()
    {
        // The QPointer goes null once the editor is deleted, so an editor that has already been
        // destroyed is skipped.
        if (QWidget *e = m_editor.data(); e && e->isVisible()) {
            // commitData makes the view call setModelData with the typed text, and closeEditor
            // then ends the editing, as leaving the cell does.
            emit commitData(e);
            emit closeEditor(e);
        }
    }

private:
    ChannelGrid *m_window;
    // Mutable because createEditor, which sets it, is a const override.
    mutable QPointer<QWidget> m_editor;
};

namespace
{

// Three parallel tables with one entry per grid column, all in the same order; BColText stores
// them and BuildColumns and BuildRows read them back. An alignment code of 1 means left, 2 centre
// and 3 right.
const char *const DesignColumns[] = { "Channel No.", "RX Frequency", "TX Frequency", "QT/DQT Dec", "QT/DQT Enc",
    "TX Power", "W/N", "Scan Add", "Compander", "Scrambler", "Busy Lock" };
// These widths are the least each column gets; BuildColumns widens a column to fit a longer title
// or box entry.
const int DesignWidths[] = { 70, 90, 90, 80, 80, 60, 60, 60, 60, 60, 60 };
const int DesignAligns[] = { 2, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2 };

// The box stays hidden until ShowCellBox places it over a cell of its column.
QComboBox *makeBox(QWidget *parent, const char *name, const QStringList &entries)
{
    auto *b = new QComboBox(parent);
    b->setObjectName(QLatin1String(name));
    b->addItems(entries);
    b->hide();
    return b;
}

} // namespace

ChannelGrid::ChannelGrid(const EditorContext &context, QWidget *parent)
    : QWidget(parent)
    , m_doc(context.document)
    , m_data(context.data)
    , m_prompter(context.prompter)
{
    setObjectName(QStringLiteral("fChInfo"));
    setWindowTitle(QStringLiteral("Channel Information"));
    setAttribute(Qt::WA_DeleteOnClose);

    gvData = new QTableWidget(this);
    gvData->setObjectName(QStringLiteral("gvData"));
    gvData->setProperty(Tag::Property, Tag::NoEntries);
    gvData->verticalHeader()->hide();
    gvData->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Any key typed on an editable cell opens its editor; only RX cells, and the TX cells of used
    // rows, carry the editable flag.
    gvData->setEditTriggers(
        QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    gvData->horizontalHeader()->setFixedHeight(23);
    // The header row is fixed: a click on a title selects no cell.
    gvData->horizontalHeader()->setSectionsClickable(false);
    // The 20-pixel rows and the 23-pixel header are the same numbers that BuildColumns uses for
    // m_size.
    gvData->verticalHeader()->setDefaultSectionSize(20);
    m_delegate = new FrequencyDelegate(this);
    gvData->setItemDelegate(m_delegate);

    // The list is a hidden store holding the three Design tables one after another: n titles, then
    // n widths, then n alignment codes, where n is count / 3 (33 items give 11 columns).
    BColText = new QListWidget(this);
    BColText->setObjectName(QStringLiteral("BColText"));
    for (const char *t : DesignColumns)
        BColText->addItem(QLatin1String(t));
    for (int w : DesignWidths)
        BColText->addItem(QString::number(w));
    for (int a : DesignAligns)
        BColText->addItem(QString::number(a));
    BColText->hide();
    lNone = new QLabel(QStringLiteral("None"), this);
    lNone->setObjectName(QStringLiteral("lNone"));
    lNone->hide();

    // The boxes are children of the viewport, so visualItemRect, which is in viewport coordinates,
    // places them directly over a cell.
    QWidget *boxParent = gvData->viewport();
    cbQT = MakeToneBox(boxParent, "cbQT");
    cbDQT = MakeToneBox(boxParent, "cbDQT");
    cbQT->hide();
    cbDQT->hide();
    cbfsgl = makeBox(boxParent, "cbfsgl", { QStringLiteral("Low"), QStringLiteral("High") });
    cbkz = makeBox(boxParent, "cbkz", { QStringLiteral("Wide"), QStringLiteral("Narrow") });
    cbHave = makeBox(boxParent, "cbHave", { QStringLiteral("Yes"), QStringLiteral("No") });
    // Each box commits on a pick from its list; editable boxes also commit when their line
    // finishes editing.
    for (QComboBox *b : { cbQT, cbDQT, cbfsgl, cbkz, cbHave }) {
        b->installEventFilter(this);
        connect(b, &QComboBox::activated, this, [this, b] { ComBoxSetData(b); });
        // Only the two tone boxes are editable, since makeBox leaves the switch boxes plain, so
        // only they get the line filter and the line commit.
        if (b->isEditable()) {
            b->lineEdit()->installEventFilter(this);
            connect(b->lineEdit(), &QLineEdit::editingFinished, this, [this, b] {
                // When the box is hidden its line loses the focus and reports editingFinished;
                // that report must not store anything into a cell.
                if (b->isVisible())
                    ComBoxSetData(b);
            });
        }
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(gvData);

    // The grid's own editing keys win over the menu's short cuts while it has the focus.
    gvData->installEventFilter(this);
    pmGrid = new QMenu(this);
    pmGrid->setObjectName(QStringLiteral("pmGrid"));
    const auto menuItem
        = [this](QAction *&a, const char *name, const char *caption, const char *keys, void (ChannelGrid::*run)()) {
              a = pmGrid->addAction(QString::fromLatin1(caption));
              a->setObjectName(QString::fromLatin1(name));
              if (keys)
                  a->setShortcut(QKeySequence(QString::fromLatin1(keys)));
              // With a widget shortcut context the keys only show in the menu; gridKey is what
              // runs them while the grid has the focus.
              a->setShortcutContext(Qt::WidgetShortcut); // shown in the menu; the keys are handled by the grid
              connect(a, &QAction::triggered, this, run);
          };
    menuItem(pmCopy, "pmCopy", "&Copy", "Ctrl+C", &ChannelGrid::CopyRows);
    menuItem(pmPaste, "pmPaste", "&Paste", "Ctrl+V", &ChannelGrid::PasteRows);
    menuItem(pmClear, "pmClear", "C&lear", "Del", &ChannelGrid::ClearCells);
    pmGrid->addSeparator();
    menuItem(pmInsert, "pmInsert", "&Insert Channel", nullptr, &ChannelGrid::InsertChannelHere);
    menuItem(pmUp, "pmUp", "Move &Up", nullptr, &ChannelGrid::MoveChannelUp);
    menuItem(pmDown, "pmDown", "Move &Down", nullptr, &ChannelGrid::MoveChannelDown);
    gvData->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(gvData, &QWidget::customContextMenuRequested, this, &ChannelGrid::showGridMenu);

    // A table with no current cell reports -1, which must not turn into channel or column 0.
    connect(gvData, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        if (row >= 0 && column >= 0)
            gvDataSelectCell(row + 1, column + 1);
    });
    // A press on RX always opens the text editor, and a press on TX does so only when RX has text
    // (a row in use); every other cell gets its box.
    connect(gvData, &QTableWidget::cellPressed, this, [this](int row, int column) {
        gvData->setFocus();
        m_row = row + 1;
        m_column = column + 1;
        // This mirrors the editable flags: setTxEditable makes TX editable only for used rows.
        if (m_column == ColRx || (m_column == ColTx && !DisplayText(m_row, ColRx).isEmpty()))
            gvData->editItem(gvData->item(row, column));
        else
            ShowCellBox();
        // The current channel is announced with this grid as the source, so other windows follow
        // it while the grid ignores its own notice.
        m_doc.setCurrentChannel(m_row, this);
    });
    // Built here so that the rows and items exist, and Cell() works, before the window is first
    // shown.
    BuildColumns();
    // The form's change of a channel, undo and redo: shown here at once.
    connect(&m_doc, &Document::changed, this, [this](Document::Change what, const QObject *source) {
        if (source == this || Detached())
            return;
        // The form edits only the current channel, so that one row is refilled; undo and redo
        // (Restored) can change any row, so all rows are refilled.
        if (what == Document::Change::ChannelForm)
            FillRow(m_doc.currentChannel());
        else if (what == Document::Change::Restored)
            RefreshFromImage();
    });
}

ChannelGrid::~ChannelGrid()
{
    // Controls lose the focus while they are destroyed; no handler may run then.
    Detach();
}

void ChannelGrid::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    TranslateToChosen(this, m_data.Session, true);
    // Item 0 of cbQT is the "none" entry in the chosen language; lNone keeps it as the text that
    // tone cells compare against.
    lNone->setText(cbQT->itemText(0));
    // Built again after translation, because translated titles and box entries can need wider
    // columns.
    BuildColumns();
    // Placed when it opens; showing it again after minimising keeps where the user put it.
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (sub && !m_placed) {
        sub->resize(sub->sizeHint());
        sub->move(20, 20);
        m_placed = true;
    }
    FillAllRows();
}

void ChannelGrid::BuildColumns()
{
    // With the eleven design columns, 33 items give n = 11.
    const int n = BColText->count() / 3;
    gvData->setUpdatesEnabled(false);
    gvData->setColumnCount(n);
    QStringList titles;
    int sum = 0;
    for (int c = 0; c < n; ++c) {
        titles << BColText->item(c)->text();
        // The designed width is the least: a longer title or picker entry of
        // the language widens its column instead of being cut off.
        int width = BColText->item(n + c)->text().toInt();
        const QFontMetrics header(gvData->horizontalHeader()->font());
        // Example: a designed width of 60 with a title 75 pixels wide gives qMax(60, 87) = 87.
        width = qMax(width, header.horizontalAdvance(titles.last()) + 12);
        if (const QComboBox *box = boxFor(c + 1)) {
            int entry = 0;
            for (int i = 0; i < box->count(); ++i)
                entry = qMax(entry, box->fontMetrics().horizontalAdvance(box->itemText(i)));
            QStyleOptionComboBox option;
            option.initFrom(box);
            // The style adds its frame and arrow space to the widest entry, so an entry such as
            // "Narrow" is not cut off.
            width = qMax(width,
                box->style()
                    ->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(entry, box->fontMetrics().height()), box)
                    .width());
        }
        gvData->setColumnWidth(c, width);
        sum += width;
    }
    gvData->setHorizontalHeaderLabels(titles);
    // Wide enough for every column, tall enough for every channel row.
    m_size = QSize(sum + 30, 23 + 20 * Image::ChannelCount + 6);
    updateGeometry();
    gvData->setUpdatesEnabled(true);
    BuildRows();
}

void ChannelGrid::BuildRows()
{
    gvData->setUpdatesEnabled(false);
    const int n = BColText->count() / 3;
    const int channels = Image::ChannelCount;
    // Items are created only once; on later builds, one per show, the rows are only emptied, and
    // the texts come back from FillAllRows.
    if (gvData->rowCount() != channels) {
        gvData->setRowCount(channels);
        for (int r = 0; r < channels; ++r)
            for (int c = 0; c < n; ++c) {
                auto *item = new QTableWidgetItem;
                Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
                // Only RX is editable from the start; TX becomes editable for each row as it turns
                // into a channel, through setTxEditable.
                if (c + 1 == ColRx)
                    flags |= Qt::ItemIsEditable;
                item->setFlags(flags);
                // Alignment codes follow the 2n titles and widths in BColText.
                const int align = BColText->item(2 * n + c)->text().toInt();
                if (align == 1)
                    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
                else if (align == 2)
                    item->setTextAlignment(Qt::AlignCenter);
                else if (align == 3)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                // The first column shows the row's channel number in the button colour; its
                // UserRole value marks whether the row is in use (see isChannel).
                if (c == 0) {
                    item->setText(QString::number(r + 1));
                    item->setBackground(palette().button());
                }
                gvData->setItem(r, c, item);
            }
    } else {
        for (int ch = 1; ch <= channels; ++ch) {
            for (int c = ColRx; c <= ColBusy; ++c)
                setTexts(ch, c, QString(), QString());
            Cell(ch, ColNo)->setData(Qt::UserRole, QString());
            setTxEditable(ch, false);
        }
    }
    gvData->setUpdatesEnabled(true);
}

// Turns 1-based numbers into table indices; outside the table QTableWidget::item returns null,
// which DisplayText and ValueText turn into an empty text.
QTableWidgetItem *ChannelGrid::Cell(int channel, int column) const
{
    return gvData->item(channel - 1, column - 1);
}

QString ChannelGrid::DisplayText(int channel, int column) const
{
    const QTableWidgetItem *i = Cell(channel, column);
    return i ? i->text() : QString();
}

QString ChannelGrid::ValueText(int channel, int column) const
{
    const QTableWidgetItem *i = Cell(channel, column);
    return i ? i->data(Qt::UserRole).toString() : QString();
}

// Dereferences the item, so the channel and column must lie inside the table.
void ChannelGrid::setTexts(int channel, int column, const QString &display, const QString &value)
{
    QTableWidgetItem *i = Cell(channel, column);
    i->setText(display);
    i->setData(Qt::UserRole, value);
}

void ChannelGrid::setTxEditable(int channel, bool editable)
{
    QTableWidgetItem *i = Cell(channel, ColTx);
    // Toggles only the editable bit and keeps the other flags as they are.
    i->setFlags(editable ? i->flags() | Qt::ItemIsEditable : i->flags() & ~Qt::ItemIsEditable);
}

bool ChannelGrid::isChannel(int channel) const
{
    // A row is a channel only while its number cell carries the value "1", which FillRow,
    // NewChannel and DeleteChannel keep up.
    return ValueText(channel, ColNo) == QLatin1String("1");
}

QComboBox *ChannelGrid::boxFor(int column) const
{
    switch (column) {
    case ColDec: return cbQT;
    case ColEnc: return cbDQT;
    case ColPower: return cbfsgl;
    case ColWn: return cbkz;
    case ColScan:
    case ColCompander:
    case ColScrambler:
    // The four on/off columns share one Yes/No box; Yes sits at index 0, so a flag digit of 0
    // means on.
    case ColBusy: return cbHave;
    default: return nullptr;
    }
}

void ChannelGrid::FillRow(int channel)
{
    // Channel numbers outside 1..rowCount are ignored, for example a current channel reported
    // before the rows exist.
    if (channel < 1 || channel > gvData->rowCount())
        return;
    // Inside FillAllRows the grid repaints once, at its end.
    const bool repaint = gvData->updatesEnabled();
    gvData->setUpdatesEnabled(false);
    const RadioImage &all = m_doc.image();
    const DecodedChannel d = DecodeChannel(all.channelRecord(channel));
    if (d.valid) {
        // The list holds one text per grid column, read at index c - 1.
        const QStringList texts = ChannelRowTexts(all, channel, entryTexts());
        Cell(channel, ColNo)->setData(Qt::UserRole, QStringLiteral("1"));
        setTxEditable(channel, true);
        // Frequency and tone cells carry no value; StoreCell takes their display text instead.
        for (int c = ColRx; c <= ColEnc; ++c)
            setTexts(channel, c, texts[c - 1], QString());
        for (int c = ColPower; c <= ColBusy; ++c) {
            // Switch cells keep the flag digit as their value; ShowCellBox turns it into the box
            // index and StoreCell writes it back unchanged.
            const int bit = Field::flagBit(GridColumn::fieldKind(c));
            setTexts(channel, c, texts[c - 1], QString::number(d.flags[size_t(bit)]));
        }
    } else {
        Cell(channel, ColNo)->setData(Qt::UserRole, QString());
        for (int c = ColRx; c <= ColBusy; ++c)
            setTexts(channel, c, QString(), QString());
        setTxEditable(channel, false);
    }
    gvData->setUpdatesEnabled(repaint);
}

void ChannelGrid::FillAllRows()
{
    gvData->setUpdatesEnabled(false);
    for (int ch = 1; ch <= gvData->rowCount(); ++ch)
        FillRow(ch);
    gvData->setUpdatesEnabled(true);
}

void ChannelGrid::StoreCell(int channel, int column)
{
    // Frequencies are written as shown, tones with the "none" text turned into an empty text, and
    // switches as their flag digit.
    RadioImage &all = m_doc.image();
    QString text;
    switch (column) {
    case ColRx:
    case ColTx: text = DisplayText(channel, column); break;
    case ColDec:
    case ColEnc:
        text = DisplayText(channel, column);
        if (text == lNone->text())
            text.clear();
        break;
    default: text = ValueText(channel, column); break;
    }
    EncodeChannelField(all, channel, GridColumn::fieldKind(column), text);
    // Each call raises its own edited notice.
    m_doc.edited(Document::Change::ChannelGrid, this);
}

// A new channel gets TX copied from RX when TX is empty, no tones, High power (index and value 1),
// Wide, and "No" (value 1) for all four switches.
void ChannelGrid::NewChannel(int channel)
{
    gvData->setUpdatesEnabled(false);
    Cell(channel, ColNo)->setData(Qt::UserRole, QStringLiteral("1"));
    if (DisplayText(channel, ColTx).isEmpty())
        Cell(channel, ColTx)->setText(DisplayText(channel, ColRx));
    setTexts(channel, ColDec, cbQT->itemText(0), QStringLiteral("0"));
    setTexts(channel, ColEnc, cbDQT->itemText(0), QStringLiteral("0"));
    setTexts(channel, ColPower, cbfsgl->itemText(1), QStringLiteral("1"));
    setTexts(channel, ColWn, cbkz->itemText(0), QStringLiteral("0"));
    for (int c : { ColScan, ColCompander, ColScrambler, ColBusy })
        setTexts(channel, c, cbHave->itemText(1), QStringLiteral("1"));
    setTxEditable(channel, true);
    gvData->setUpdatesEnabled(true);
    // Every column is then written through StoreCell, so the image holds the whole default record.
    for (int c = ColRx; c <= ColBusy; ++c)
        StoreCell(channel, c);
}

// The row is emptied and only RX is written, as an empty text; the other fields are not stored one
// by one.
void ChannelGrid::DeleteChannel(int channel)
{
    Cell(channel, ColNo)->setData(Qt::UserRole, QString());
    for (int c = ColRx; c <= ColBusy; ++c)
        setTexts(channel, c, QString(), QString());
    setTxEditable(channel, false);
    StoreCell(channel, ColRx);
}

// Only RX and TX arrive here, from the delegate or from ClearCells.
void ChannelGrid::gvDataSetForeText(int channel, int column, const QString &text)
{
    RadioImage &all = m_doc.image();
    if (column != ColRx && column != ColTx)
        return;
    // An empty RX removes the channel. An empty TX clears TX, and the encode cell then shows
    // "none", since ShowCellBox offers no encode box without TX.
    if (text.trimmed().isEmpty()) {
        if (column == ColRx) {
            DeleteChannel(channel);
        } else {
            Cell(channel, ColTx)->setText(QString());
            EncodeChannelField(all, channel, Field::TxFreq, QString());
            m_doc.edited(Document::Change::ChannelGrid, this);
            Cell(channel, ColEnc)->setText(cbDQT->itemText(0));
        }
        return;
    }
    QString warning;
    // A value that needed changing comes back with a warning; the checked value is still entered
    // once the warning is shown.
    const QString value = FrequencyEntryText(all, m_data.Texts, text, &warning);
    if (!warning.isEmpty())
        ShowMessage(m_prompter, m_data.Texts, warning, Prompt::Warning);
    Cell(channel, column)->setText(value);
    // Example: typing 446.1 into RX of an unused row 5 sets the cell, then NewChannel(5) copies it
    // to TX and fills in the defaults.
    if (column == ColRx && !isChannel(channel)) {
        NewChannel(channel);
    } else {
        EncodeChannelField(all, channel, column == ColRx ? Field::RxFreq : Field::TxFreq, value);
        m_doc.edited(Document::Change::ChannelGrid, this);
    }
}

void ChannelGrid::gvDataSelectCell(int channel, int column)
{
    // A box still open (Tab, keys) belongs to the cell being left: its typed
    // tone goes there before the current cell moves.
    HideBoxes();
    // The new current cell is recorded only after the old box has given up its tone.
    m_row = channel;
    m_column = column;
    ShowCellBox();
    m_doc.setCurrentChannel(channel, this);
}

// Emitting cellPressed runs the same path as a mouse press, so the cell's editor or box opens.
void ChannelGrid::SelectCell(int channel, int column)
{
    gvData->setCurrentCell(channel - 1, column - 1);
    emit gvData->cellPressed(channel - 1, column - 1);
}

void ChannelGrid::HideBoxes()
{
    // Hiding the box that has the focus would pass the focus on as a Tab does,
    // which moves the grid to the next cell and opens its box; the grid takes
    // the focus first (the box then stores a typed tone as on leaving it).
    const QWidget *focus = QApplication::focusWidget();
    for (QComboBox *b : { cbQT, cbDQT, cbfsgl, cbkz, cbHave })
        if (focus && b->isVisible() && (b == focus || b->isAncestorOf(focus)))
            gvData->setFocus();
    // A separate pass, so the focus has already moved to the grid before any box is hidden.
    for (QComboBox *b : { cbQT, cbDQT, cbfsgl, cbkz, cbHave })
        b->hide();
}

QComboBox *ChannelGrid::ShownBox() const
{
    for (QComboBox *b : { cbQT, cbDQT, cbfsgl, cbkz, cbHave })
        if (b->isVisible())
            return b;
    return nullptr;
}

void ChannelGrid::ShowCellBox()
{
    HideBoxes();
    // Both numbers are 1-based, taken from the current cell.
    const int c = m_column, r = m_row;
    // Unused rows get no box, and the encode tone needs a TX frequency.
    if (DisplayText(r, ColRx).isEmpty())
        return;
    QComboBox *box = boxFor(c);
    if (!box || (c == ColEnc && DisplayText(r, ColTx).isEmpty()))
        return;
    const QRect cell = gvData->visualItemRect(Cell(r, c));
    // The box covers the cell at a 2-pixel offset and takes the column's full width.
    box->setGeometry(cell.left() + 2, cell.top() + 2, gvData->columnWidth(c - 1), cell.height());
    // Loading the cell's value into the box raises no commit: only user picks and typing do.
    if (box == cbQT || box == cbDQT) {
        box->setEditText(DisplayText(r, c));
    } else {
        bool ok = false;
        // A switch value that is not a number, such as an empty one, shows index 0.
        const int index = ValueText(r, c).toInt(&ok);
        box->setCurrentIndex(ok ? index : 0);
    }
    // The text shown at opening counts as committed, so leaving the box unchanged stores nothing.
    m_committed = box->currentText();
    box->show();
    box->setFocus();
    // As a drop-down box does when it takes the focus: typing replaces the text.
    if (QLineEdit *edit = box->lineEdit())
        edit->selectAll();
}

void ChannelGrid::ComBoxSetData(QComboBox *box)
{
    const int r = m_row, c = m_column;
    // A box that does not belong to the current column, or a row with no channel, stores nothing.
    if (boxFor(c) != box || !isChannel(r))
        return;
    if (box == cbQT || box == cbDQT) {
        const QString t = box->currentText();
        if (t == m_committed)
            return; // the same value reported again (Enter after a pick, leaving the box)
        m_committed = t;
        // An empty text or the "none" text shows as "none"; any other tone goes through
        // NormaliseTone first.
        const QString display = (t.isEmpty() || t == lNone->text()) ? lNone->text() : NormaliseTone(t);
        Cell(r, c)->setText(display);
    } else {
        // A switch box sets both its shown entry and its index as the cell's value.
        setTexts(r, c, box->currentText(), QString::number(box->currentIndex()));
    }
    StoreCell(r, c);
}

void ChannelGrid::ComBoxDblClick(QComboBox *box)
{
    TonePicker picker(m_data.Session, this);
    picker.exec();
    // An empty result means nothing was chosen.
    const QString t = picker.Result;
    if (t.isEmpty())
        return;
    Cell(m_row, m_column)->setText(t);
    StoreCell(m_row, m_column);
    // Set before setEditText, so the line's later editingFinished finds the same text and does not
    // store it a second time.
    m_committed = t;
    box->setEditText(t);
}

void ChannelGrid::showGridMenu(const QPoint &at)
{
    // A pending entry is stored before the menu's commands can act on the image.
    EndEditing();
    const QModelIndex index = gvData->indexAt(at);
    // A right-click outside the selection moves the current cell there; a click inside it keeps
    // the selection for Copy and Clear.
    if (index.isValid() && !gvData->selectionModel()->isSelected(index))
        gvData->setCurrentCell(index.row(), index.column());
    updateCommandStates();
    pmGrid->popup(gvData->viewport()->mapToGlobal(at));
}

void ChannelGrid::updateCommandStates()
{
    const int n = m_row;
    // Both moves depend on the current row only: Up is disabled on the first channel and Down on
    // the last.
    pmUp->setEnabled(n > 1);
    pmDown->setEnabled(n < Image::ChannelCount);
    pmPaste->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
}

QList<QAction *> ChannelGrid::EditCommands()
{
    // The states are refreshed each time, since the current row and the clipboard may have changed
    // since the last call.
    updateCommandStates();
    return { pmCopy, pmPaste, pmClear, pmInsert, pmUp, pmDown };
}

QList<int> ChannelGrid::selectedChannels() const
{
    // A selection spanning several columns of one row counts that channel once; with nothing
    // selected the current row is used.
    QList<int> channels;
    for (const QModelIndex &i : gvData->selectionModel()->selectedIndexes())
        if (!channels.contains(i.row() + 1))
            channels << i.row() + 1;
    std::sort(channels.begin(), channels.end());
    if (channels.isEmpty())
        channels << m_row;
    return channels;
}

ChannelTexts ChannelGrid::entryTexts() const
{
    // The texts are those the grid shows, in the chosen language, so copied rows read the same as
    // the grid and pasted rows are matched against them.
    ChannelTexts t;
    t.none = lNone->text();
    t.low = cbfsgl->itemText(0);
    t.high = cbfsgl->itemText(1);
    t.wide = cbkz->itemText(0);
    t.narrow = cbkz->itemText(1);
    t.yes = cbHave->itemText(0);
    t.no = cbHave->itemText(1);
    return t;
}

QStringList ChannelGrid::titles() const
{
    QStringList out;
    for (int c = 0; c < gvData->columnCount(); ++c)
        out << (gvData->horizontalHeaderItem(c) ? gvData->horizontalHeaderItem(c)->text() : QString());
    return out;
}

// Called after a change to many rows: the grid is refilled, the given channel becomes current, and
// one edited notice goes out.
void ChannelGrid::channelsChanged(int current)
{
    FillAllRows();
    m_doc.setCurrentChannel(current, this);
    m_doc.edited(Document::Change::ChannelGrid, this);
}

void ChannelGrid::CopyRows()
{
    EndEditing();
    QGuiApplication::clipboard()->setText(CopyChannelRows(m_doc.image(), selectedChannels(), titles(), entryTexts()));
}

void ChannelGrid::PasteRows()
{
    EndEditing();
    const QString text = QGuiApplication::clipboard()->text();
    if (text.trimmed().isEmpty())
        return;
    // Pasting starts at the lowest selected channel, or at the current row.
    const int first = selectedChannels().first();
    const LanguageTexts &t = m_data.Texts;
    const PasteReport report = PasteChannelRows(m_doc.image(), t, text, first, titles(), entryTexts());
    if (report.pasted > 0)
        channelsChanged(first);
    // A paste that went in whole and unchanged shows no message.
    if (report.refused.isEmpty() && report.changed.isEmpty())
        return;
    QStringList lines { report.pasted == 1 ? t.Text("PasteCountOne", "1 row pasted.")
                                           : t.Text("PasteCount", "%1 rows pasted.").arg(report.pasted) };
    if (!report.refused.isEmpty())
        lines << t.Text("PasteNotPasted", "Not pasted:") << report.refused;
    if (!report.changed.isEmpty())
        lines << t.Text("PasteChanged", "Pasted with a change:") << report.changed;
    // Rows left out or changed are a warning; a paste as it came, a note.
    ShowMessage(m_prompter, t, lines.join(QLatin1Char('\n')),
        report.refused.isEmpty() && report.changed.isEmpty() ? Prompt::Info : Prompt::Warning);
}

void ChannelGrid::ClearCells()
{
    EndEditing();
    QList<QPair<int, int>> cells;
    for (const QModelIndex &i : gvData->selectionModel()->selectedIndexes())
        cells.append({ i.row() + 1, i.column() + 1 });
    if (cells.isEmpty())
        cells.append({ m_row, m_column });
    // Tones before frequencies: clearing RX first would leave nothing to clear.
    std::sort(cells.begin(), cells.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    for (const auto &[channel, column] : cells) {
        // Rows without a channel are skipped, and so are switch and number cells, which Clear does
        // not change.
        if (!isChannel(channel))
            continue;
        if (column == ColRx || column == ColTx) {
            gvDataSetForeText(channel, column, QString());
        } else if ((column == ColDec || column == ColEnc) && DisplayText(channel, column) != lNone->text()) {
            Cell(channel, column)->setText(lNone->text());
            StoreCell(channel, column);
        }
    }
}

void ChannelGrid::InsertChannelHere()
{
    EndEditing();
    RadioImage &all = m_doc.image();
    const int n = m_row;
    const LanguageTexts &t = m_data.Texts;
    // Inserting pushes every channel down one place, so the last channel, when in use, is lost;
    // the question defaults to No.
    if (isChannel(Image::ChannelCount)
        && m_prompter.ShowPrompt(t.Confirmation,
               t.Text("InsertDropsLast", "Channel %1 moves out of the radio and is lost. Insert a channel anyway?")
                   .arg(Image::ChannelCount),
               Prompt::YesNoDefaultNo)
            != Prompt::Yes)
        return;
    InsertChannel(all, n);
    channelsChanged(n);
}

void ChannelGrid::MoveChannelBy(int delta)
{
    EndEditing();
    const int n = m_row;
    // A false result leaves the image, the grid and the current cell unchanged.
    if (!MoveChannel(m_doc.image(), n, delta))
        return;
    channelsChanged(n + delta);
    // The current cell follows the moved channel and keeps the same column.
    gvData->setCurrentCell(n + delta - 1, m_column - 1);
}

bool ChannelGrid::gridKey(QKeyEvent *key, bool run)
{
    // For a ShortcutOverride the key is only claimed (run is false), so the window's shortcuts
    // leave it alone; the command then runs on the KeyPress that follows.
    std::function<void()> command;
    if (key->matches(QKeySequence::Copy))
        command = [this] { CopyRows(); };
    else if (key->matches(QKeySequence::Paste))
        command = [this] { PasteRows(); };
    else if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier)
        command = [this] { ClearCells(); };
    else if (key->matches(QKeySequence::Cut))
        command = [this] {
            CopyRows();
            ClearCells();
        };
    else if (key->matches(QKeySequence::SelectAll))
        command = [this] { gvData->selectAll(); };
    else if (key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier))
        // The context menu from the keyboard, at the current cell.
        command = [this] {
            const QModelIndex current = gvData->currentIndex();
            showGridMenu(current.isValid() ? gvData->visualRect(current).center() : QPoint(0, 0));
        };
    else
        return false;
    if (run)
        command();
    return true;
}

bool ChannelGrid::eventFilter(QObject *watched, QEvent *event)
{
    // A key or focus event can come from a box or from its line edit, whose parent is the box;
    // both are handled as the box.
    QComboBox *box = qobject_cast<QComboBox *>(watched);
    if (!box && watched->parent())
        box = qobject_cast<QComboBox *>(watched->parent());
    // The grid itself and the lists of the switch columns (no text of their own).
    if ((watched == gvData || (box && !box->isEditable()))
        && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Accepting the override makes Qt deliver the key as a KeyPress to the grid instead of a
        // menu or window shortcut.
        if (gridKey(key, event->type() == QEvent::KeyPress)) {
            event->accept();
            return true;
        }
    }
    if (!box)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress && (box == cbQT || box == cbDQT)) {
        // The tone picker from the keyboard, where a drop-down list would open.
        auto *key = static_cast<QKeyEvent *>(event);
        // F4 and Alt+Down, the keys that would open a drop-down list, open the tone picker
        // instead.
        if (key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && key->modifiers() & Qt::AltModifier)) {
            ComBoxDblClick(box);
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter commits a typed tone and closes the box; the event is consumed so that the grid
        // does not act on Enter as well.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (box->isEditable())
                ComBoxSetData(box);
            HideBoxes();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        auto *focus = static_cast<QFocusEvent *>(event);
        // The box's own drop-down list takes the focus for a moment, and a dialog
        // (the tone picker, a message) or another program takes it from the whole
        // window: neither is leaving the box.
        if (focus->reason() != Qt::PopupFocusReason && focus->reason() != Qt::ActiveWindowFocusReason
            && !box->view()->isVisible()) {
            // Leaving the box stores a typed tone; the box is hidden only when the focus has moved
            // away from both the box and its line.
            if (box->isEditable() && box->isVisible())
                ComBoxSetData(box);
            if (!box->hasFocus() && !(box->lineEdit() && box->lineEdit()->hasFocus()))
                box->hide();
        }
    } else if (event->type() == QEvent::MouseButtonDblClick && (box == cbQT || box == cbDQT)) {
        ComBoxDblClick(box);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ChannelGrid::EndEditing()
{
    // The frequency editor is finished first, so a typed frequency is stored before a tone box
    // commits.
    m_delegate->finish();
    // A tone typed into a box and not yet confirmed is stored, as leaving the box would.
    if (QComboBox *box = ShownBox(); box && box->isEditable())
        ComBoxSetData(box);
    HideBoxes();
}
