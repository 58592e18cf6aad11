/*
 * Provides a dialog for picking a channel tone from three grids: CTCSS, DCS-N and DCS-I. The radio
 * buttons choose which grid shows, and the hidden lbSel supplies the group title for each button's
 * tag. On every show, BuildTables refills the grids from ToneTableItems and marks each value
 * column through the row-0 item's ValueColumnRole. A double-click, or Enter or Space caught by the
 * event filter, on a marked column copies that cell's text into Result and accepts the dialog.
 */
#include "gui/editors/TonePicker.h"
#include "core/image/ChannelCodec.h"
#include "core/image/RadioImage.h"
#include "gui/support/TranslateForm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{

// A row-0 item holding "1" in this role marks its column as a value column; both the double-click
// handler and the key filter test it.
constexpr int ValueColumnRole = Qt::UserRole;

// Draws each cell with a black line on all four sides.
class BorderDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(p, option, index);
        // Saving and restoring the painter keeps the black pen from reaching later cells.
        p->save();
        p->setPen(Qt::black);
        // The rectangle is shrunk by one pixel on the right and bottom so the outline stays inside
        // the cell.
        p->drawRect(option.rect.adjusted(0, 0, -1, -1));
        p->restore();
    }
};

QTableWidget *makeGrid(QWidget *parent, const char *name, int rows, int columns, int rowHeight)
{
    auto *g = new QTableWidget(rows, columns, parent);
    g->setObjectName(QLatin1String(name));
    g->setProperty(Tag::Property, Tag::NoEntries);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(rowHeight);
    // With no edit triggers, a double-click opens no editor and reaches cellDoubleClicked instead.
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setContextMenuPolicy(Qt::NoContextMenu);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setItemDelegate(new BorderDelegate(g));
    // With both scroll bars off, every row and column must fit the fixed dialog size.
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont f = g->font();
    f.setPointSizeF(8);
    g->setFont(f);
    return g;
}

void setCell(QTableWidget *g, int row, int column, const QString &text, const QColor &colour, bool bold)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    item->setBackground(colour);
    item->setForeground(Qt::black);
    if (bold) {
        QFont f = item->font();
        f.setBold(true);
        item->setFont(f);
    }
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    g->setItem(row, column, item);
}

} // namespace

// The item is split at its first two hyphens. For example, "a-b-c" gives a, b, c; "a-b" gives a,
// b, b; "abc" gives abc three times; "a-b-c-d" gives a, b, c-d; an empty item gives three blanks.
QStringList TonePicker::SplitItem(const QString &item)
{
    if (item.isEmpty())
        return { QString(), QString(), QString() };
    const int first = item.indexOf(QLatin1Char('-'));
    if (first < 0)
        return { item, item, item };
    const QString rest = item.mid(first + 1);
    const int second = rest.indexOf(QLatin1Char('-'));
    if (second < 0)
        return { item.left(first), rest, rest };
    return { item.left(first), rest.left(second), rest.mid(second + 1) };
}

TonePicker::TonePicker(const SessionSettings &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("fToneOption"));
    setWindowTitle(QStringLiteral("Channel Tone Option"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint);

    GroupBox1 = new QGroupBox(QStringLiteral("Channel Voice Selection"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *radios = new QHBoxLayout(GroupBox1);
    // Each button's tag is 0, 1 or 2, in the order of lbSel's entries, so rCTCSSClick can look up
    // its group title.
    int tag = 0;
    for (auto [button, name, caption] :
        { std::tuple { &rCTCSS, "rCTCSS", "&CTCSS" }, { &rDCSN, "rDCSN", "DCS-&N" }, { &rDCSI, "rDCSI", "DCS-&I" } }) {
        *button = new QRadioButton(QLatin1String(caption), GroupBox1);
        (*button)->setObjectName(QLatin1String(name));
        (*button)->setProperty(Tag::Property, tag);
        connect(*button, &QRadioButton::clicked, this, [this, tag] { rCTCSSClick(tag); });
        radios->addWidget(*button);
        ++tag;
    }
    rCTCSS->setChecked(true);

    lbSel = new QListWidget(this);
    lbSel->setObjectName(QStringLiteral("lbSel"));
    lbSel->addItems({ QStringLiteral("CTCSS"), QStringLiteral("DCS-N"), QStringLiteral("DCS-I") });
    lbSel->hide();
    lbValue = new QListWidget(this);
    lbValue->setObjectName(QStringLiteral("lbValue"));
    lbValue->setProperty(Tag::Property, Tag::NoEntries);
    lbValue->addItems(ToneTableItems());
    lbValue->hide();

    gbList = new QGroupBox(QStringLiteral(" Code List"), this);
    gbList->setObjectName(QStringLiteral("gbList"));
    // The CTCSS grid is 5 groups of 3 columns by 9 rows, which holds 45 entries; each DCS grid is
    // 8 groups of 2 columns by 11 rows, which holds 88.
    gvCtcss = makeGrid(gbList, "gvCtcss", 9, 15, 24);
    gvDcsN = makeGrid(gbList, "gvDcsN", 11, 16, 20);
    gvDcsI = makeGrid(gbList, "gvDcsI", 11, 16, 20);
    auto *tables = new QVBoxLayout(gbList);
    for (QTableWidget *g : { gvCtcss, gvDcsN, gvDcsI }) {
        tables->addWidget(g);
        connect(g, &QTableWidget::cellDoubleClicked, this,
            [this, g](int row, int column) { CellDoubleClicked(g, row, column); });
        g->installEventFilter(this); // Enter and Space choose the current tone
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(gbList, 1);
    // Room for every column of the widest table at a readable size.
    setFixedSize(680, 380);
}

void TonePicker::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The grids are refilled and Result is cleared on every show, so a choice from an earlier
    // showing does not carry over.
    BuildTables();
    Result.clear();
    TranslateToChosen(this, m_session, false);
    // The group title is read from lbSel only after TranslateToChosen has run.
    rCTCSSClick(0);
}

void TonePicker::BuildTables()
{
    const QStringList items = ToneTableItems();
    for (int g = 0; g < 5; ++g) {
        const int c = 3 * g;
        gvCtcss->setColumnWidth(c, 32);
        gvCtcss->setColumnWidth(c + 1, 50);
        gvCtcss->setColumnWidth(c + 2, 32);
        for (int r = 0; r < 9; ++r) {
            // Entries fill each group top to bottom. For example, g = 1 and r = 0 reads entry 9
            // into row 0, columns 3 to 5. Past the list's end, value() gives an empty string,
            // which becomes three blank cells.
            const QStringList parts = SplitItem(items.value(g * 9 + r));
            setCell(gvCtcss, r, c, parts[0], QColor(249, 141, 227), false);
            setCell(gvCtcss, r, c + 1, parts[1], Qt::white, true);
            setCell(gvCtcss, r, c + 2, parts[2], QColor(225, 249, 112), false);
        }
        // Only the middle, bold column of each group is marked as a value column.
        gvCtcss->item(0, c + 1)->setData(ValueColumnRole, QStringLiteral("1"));
    }
    for (int g = 0; g < 8; ++g) {
        const int c = 2 * g;
        for (int r = 0; r < 11; ++r) {
            // DCS entries start at index 45. For example, g = 2 and r = 3 reads entry 45 + 22 + 3
            // = 70 into row 3, columns 4 and 5 of both grids.
            const QStringList parts = SplitItem(items.value(45 + g * 11 + r));
            const QString code = parts[1];
            for (QTableWidget *grid : { gvDcsN, gvDcsI }) {
                grid->setColumnWidth(c, 25);
                grid->setColumnWidth(c + 1, 52);
                // An empty code stays empty, so a blank cell gets no bare N or I.
                const QString value
                    = code.isEmpty() ? QString() : code + (grid == gvDcsN ? QLatin1Char('N') : QLatin1Char('I'));
                setCell(grid, r, c, parts[0], QColor(47, 231, 220), false);
                setCell(grid, r, c + 1, value, Qt::white, true);
            }
        }
        gvDcsN->item(0, c + 1)->setData(ValueColumnRole, QStringLiteral("1"));
        gvDcsI->item(0, c + 1)->setData(ValueColumnRole, QStringLiteral("1"));
    }
}

void TonePicker::rCTCSSClick(int tag)
{
    gbList->setEnabled(false);
    // The three radio buttons share one parent and are auto-exclusive, so only the checked
    // button's grid shows.
    gvCtcss->setVisible(rCTCSS->isChecked());
    gvDcsI->setVisible(rDCSI->isChecked());
    gvDcsN->setVisible(rDCSN->isChecked());
    // A tag with no lbSel entry leaves the title unchanged.
    if (QListWidgetItem *caption = lbSel->item(tag))
        gbList->setTitle(caption->text());
    gbList->setEnabled(true);
}

bool TonePicker::eventFilter(QObject *watched, QEvent *event)
{
    auto *grid = qobject_cast<QTableWidget *>(watched);
    if (!grid || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // A key with Ctrl, Alt or Shift passes on untouched, so shortcuts still work.
    if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier)
        return QDialog::eventFilter(watched, event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter && key->key() != Qt::Key_Space)
        return QDialog::eventFilter(watched, event);
    // On a code beside a tone, the tone of that code.
    const int row = grid->currentRow();
    const int column = grid->currentColumn();
    // The key is still consumed here, so it does nothing else.
    if (row < 0)
        return true; // no tone is current yet
    // The current column is tried first, then its right neighbour, then its left. For example, on
    // CTCSS column 5 the test fails on 5 and on 6, which is the next group's left column, and
    // finds the value at 4.
    for (int c : { column, column + 1, column - 1 }) {
        const QTableWidgetItem *marker = grid->item(0, c);
        if (marker && marker->data(ValueColumnRole).toString() == QLatin1String("1")) {
            CellDoubleClicked(grid, row, c);
            break;
        }
    }
    // Consuming the key stops the grid and the dialog from also acting on Enter or Space.
    return true;
}

void TonePicker::CellDoubleClicked(QTableWidget *grid, int row, int column)
{
    QTableWidgetItem *marker = grid->item(0, column);
    // A double-click on an unmarked side column does nothing.
    if (!marker || marker->data(ValueColumnRole).toString() != QLatin1String("1"))
        return;
    QTableWidgetItem *cell = grid->item(row, column);
    // A blank value cell still accepts the dialog, with an empty Result.
    Result = cell ? cell->text() : QString();
    accept();
}
