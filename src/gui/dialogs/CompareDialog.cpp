/*
 * Fills a five-column table with one row per ImageDifference: channel, field, the two compared
 * values under titles the caller gives, and the radio address. It then translates the rest of the
 * form into the chosen language.
 */
#include "gui/dialogs/CompareDialog.h"
#include "core/session/DataModule.h"
#include "gui/support/TranslateForm.h"
#include "ui_CompareDialog.h"

#include <QPushButton>
#include <QTableWidget>

CompareDialog::CompareDialog(DataModule &dm, const QList<ImageDifference> &diffs, const QString &expectedTitle,
    const QString &foundTitle, const QString &summary, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::CompareDialog>())
{
    const LanguageTexts &t = dm.Texts;
    ui->setupUi(this);
    lbSummary = ui->lbSummary;
    gvDiff = ui->gvDiff;
    btnClose = ui->btnClose;
    lbSummary->setText(summary);
    gvDiff->setProperty(Tag::Property, Tag::NoEntries); // titles from the texts, two of them per use
    gvDiff->setRowCount(int(diffs.size()));
    gvDiff->setColumnCount(5);
    gvDiff->setHorizontalHeaderLabels({ t.Text("DiffColumnChannel", "Channel"), t.Text("DiffColumnField", "Field"),
        expectedTitle, foundTitle, t.Text("DiffColumnAddress", "Radio address") });
    const QString noField = t.Text("DiffNoField", "(shown in no window)");
    for (int r = 0; r < diffs.size(); ++r) {
        const ImageDifference &d = diffs[r];
        // Channel 0 gives an empty cell. The address is zero-padded to three hex digits and
        // upper-cased, then its "0X" is put back to "0x": address 26 gives "0x01a", then "0X01A",
        // then "0x01A".
        const QStringList cells {
            d.channel ? QString::number(d.channel) : QString(), d.field.isEmpty() ? noField : d.field, d.expected,
            d.found,
            QStringLiteral("0x%1").arg(d.address, 3, 16, QLatin1Char('0')).toUpper().replace(0, 2, QStringLiteral("0x"))
        };
        for (int c = 0; c < cells.size(); ++c)
            gvDiff->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    gvDiff->resizeColumnsToContents();
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // Runs after the table is filled; the table's NoEntries tag keeps its header titles as set
    // above.
    TranslateToChosen(this, dm.Session, false);
}

CompareDialog::~CompareDialog() = default;
