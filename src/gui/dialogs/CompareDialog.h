#pragma once
// The comparison window: the fields where two radio memories differ, one row each.

#include "core/image/ImageDiff.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;
class QTableWidget;
class DataModule;

namespace Ui
{
class CompareDialog;
}

// "Compare": channel, field, the two values and the radio address of every
// difference; the two value columns are titled after what was compared.
class CompareDialog : public QDialog
{
    Q_OBJECT
public:
    CompareDialog(DataModule &dm, const QList<ImageDifference> &diffs, const QString &expectedTitle,
        const QString &foundTitle, const QString &summary, QWidget *parent = nullptr);
    ~CompareDialog() override;

    QLabel *lbSummary;
    QTableWidget *gvDiff;
    QPushButton *btnClose;

private:
    std::unique_ptr<Ui::CompareDialog> ui;
};
