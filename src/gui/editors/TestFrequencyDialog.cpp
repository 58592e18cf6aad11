#include "gui/editors/TestFrequencyDialog.h"
#include "core/image/ChannelCodec.h"
#include "core/session/DataModule.h"
#include "core/text/PromptCaption.h"
#include "gui/support/EditorContext.h"
#include "gui/support/TranslateForm.h"
#include "ui_EmbeddedMessageDialog.h"
#include "ui_TestFrequencyDialog.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace
{

// Ok and Cancel close the dialog as they say.
void connectOkCancel(QDialog *d, QPushButton *ok, QPushButton *cancel)
{
    QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
}

// The frequency cells are number cells: at most five integer and five decimal
// digits, no sign, so only digits and one point can be typed.
class NumberCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("[0-9]{0,5}(\\.[0-9]{0,5})?")), line));
        return editor;
    }
};

} // namespace

TestFrequencyDialog::TestFrequencyDialog(const EditorContext &context, QWidget *parent)
    : QDialog(parent)
    , m_dm(context.data)
    , m_image(context.document.image())
    , m_prompter(context.prompter)
    , ui(std::make_unique<Ui::TestFrequencyDialog>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    gvData = ui->gvData;
    Label1 = ui->Label1;
    btnOk = ui->btnOk;
    btnCancel = ui->btnCancel;
    Label1->hide();
    gvData->setItemDelegate(new NumberCellDelegate(gvData));
    // A row for each channel.
    gvData->setRowCount(16);
    for (int r = 0; r < 16; ++r) {
        auto *number = new QTableWidgetItem(QString::number(r + 1));
        number->setFlags(Qt::ItemIsEnabled);
        number->setTextAlignment(Qt::AlignCenter);
        number->setBackground(palette().button());
        gvData->setItem(r, 0, number);
        for (int c = 1; c <= 2; ++c) {
            auto *cell = new QTableWidgetItem;
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            gvData->setItem(r, c, cell);
        }
    }
    connect(gvData, &QTableWidget::itemChanged, this, &TestFrequencyDialog::gvDataSetForeText);
    connectOkCancel(this, btnOk, btnCancel);
    fitGrid();
}

TestFrequencyDialog::~TestFrequencyDialog() = default;

void TestFrequencyDialog::fitGrid()
{
    // The grid shows all 16 rows and 3 columns whole, the titles of the
    // language included; a column the user widens scrolls.
    const int designed[] = { 60, 100, 100 };
    const QFontMetrics metrics(gvData->horizontalHeader()->font());
    int width = 2 * gvData->frameWidth();
    for (int c = 0; c < 3; ++c) {
        const int w = qMax(designed[c], metrics.horizontalAdvance(gvData->horizontalHeaderItem(c)->text()) + 12);
        gvData->setColumnWidth(c, w);
        width += w;
    }
    gvData->setFixedSize(width, gvData->horizontalHeader()->sizeHint().height() + 16 * 22 + 2 * gvData->frameWidth());
}

void TestFrequencyDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Always from the language file, also the first language's: the titles
    // were designed in Chinese and must not show in another language.
    TranslateForm(this, m_dm.Session.AppFolder, m_dm.Session.LanguageName, true);
    fitGrid();
    Edited = false;
}

void TestFrequencyDialog::gvDataSetForeText(QTableWidgetItem *item)
{
    if (m_setting || item->column() == 0)
        return;
    const QScopedValueRollback<bool> guard(m_setting, true);
    double v = 0;
    if (item->text().isEmpty()) {
        // Emptying a cell takes its frequency away; that is no value to check.
        item->setData(Qt::UserRole, QString());
        return;
    }
    if (!ParseDecimal(item->text(), &v)) {
        // A lone point is no number: the cell keeps the frequency it had.
        item->setText(item->data(Qt::UserRole).toString());
        return;
    }
    QString warning;
    v = CheckFrequency(m_image, m_dm.Texts, v, &warning);
    if (!warning.isEmpty())
        ShowMessage(m_prompter, m_dm.Texts, warning, Prompt::Warning);
    item->setText(FormatFrequency(v));
    item->setData(Qt::UserRole, item->text());
    Edited = true;
}

void TestFrequencyDialog::done(int r)
{
    if (Edited)
        ShowMessage(m_prompter, m_dm.Texts, LanguageTexts::LineBreaks(Label1->text()), Prompt::Info);
    Edited = false;
    QDialog::done(r);
}

EmbeddedMessageDialog::EmbeddedMessageDialog(DataModule &dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , ui(std::make_unique<Ui::EmbeddedMessageDialog>())
{
    ui->setupUi(this);
    edEMA = ui->edEMA;
    edEMB = ui->edEMB;
    btnOk = ui->btnOk;
    btnCancel = ui->btnCancel;
    // Letters, digits and blanks only, as the radio's display can show them.
    const QRegularExpression allowed(QStringLiteral("[A-Za-z0-9 ]*"));
    for (QLineEdit *e : { edEMA, edEMB })
        e->setValidator(new QRegularExpressionValidator(allowed, e));
    connectOkCancel(this, btnOk, btnCancel);
}

EmbeddedMessageDialog::~EmbeddedMessageDialog() = default;

void EmbeddedMessageDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    TranslateToChosen(this, m_dm.Session, true);
}
