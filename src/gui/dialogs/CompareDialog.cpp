#include "gui/dialogs/CompareDialog.h"
#include "core/session/DataModule.h"
#include "gui/support/TranslateForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

CompareDialog::CompareDialog(DataModule &dm, const QList<ImageDifference> &diffs, const QString &expectedTitle,
    const QString &foundTitle, const QString &summary, QWidget *parent)
    : QDialog(parent)
{
    const LanguageTexts &t = dm.Texts;
    setObjectName(QStringLiteral("fCompare"));
    setWindowTitle(QStringLiteral("Compare"));
    lbSummary = new QLabel(summary, this);
    lbSummary->setObjectName(QStringLiteral("lbSummary"));
    lbSummary->setWordWrap(true);
    gvDiff = new QTableWidget(int(diffs.size()), 5, this);
    gvDiff->setObjectName(QStringLiteral("gvDiff"));
    gvDiff->setProperty(Tag::Property, Tag::NoEntries); // titles from the texts, two of them per use
    gvDiff->setHorizontalHeaderLabels({ t.Text("DiffColumnChannel", "Channel"), t.Text("DiffColumnField", "Field"),
        expectedTitle, foundTitle, t.Text("DiffColumnAddress", "Radio address") });
    gvDiff->verticalHeader()->hide();
    gvDiff->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gvDiff->setSelectionBehavior(QAbstractItemView::SelectRows);
    const QString noField = t.Text("DiffNoField", "(shown in no window)");
    for (int r = 0; r < diffs.size(); ++r) {
        const ImageDifference &d = diffs[r];
        const QStringList cells {
            d.channel ? QString::number(d.channel) : QString(), d.field.isEmpty() ? noField : d.field, d.expected,
            d.found,
            QStringLiteral("0x%1").arg(d.address, 3, 16, QLatin1Char('0')).toUpper().replace(0, 2, QStringLiteral("0x"))
        };
        for (int c = 0; c < cells.size(); ++c)
            gvDiff->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    gvDiff->resizeColumnsToContents();
    gvDiff->horizontalHeader()->setStretchLastSection(true);
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbSummary);
    layout->addWidget(gvDiff, 1);
    layout->addLayout(buttons);
    resize(680, 380);
    TranslateToChosen(this, dm.Session, false);
}
