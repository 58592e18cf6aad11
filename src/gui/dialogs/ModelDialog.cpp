#include "gui/dialogs/ModelDialog.h"
#include "core/image/WorkingState.h"
#include "core/models/Catalogue.h"
#include "gui/support/TranslateForm.h"
#include "ui_ModelDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace
{

// Sets the text of a fixed-list box; falls back to the first item when the
// text is not in the list.
void selectText(QComboBox *box, const QString &text)
{
    const int i = box->findText(text);
    box->setCurrentIndex(i >= 0 ? i : (box->count() > 0 ? 0 : -1));
}

} // namespace

ModelDialog::ModelDialog(const TALL &all, QWidget *parent)
    : QDialog(parent)
    , m_all(all)
    , ui(std::make_unique<Ui::ModelDialog>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    Label1 = ui->Label1;
    Label2 = ui->Label2;
    cbCopmut = ui->cbCopmut;
    cbPd = ui->cbPd;
    btnOk = ui->btnOk;
    btnCancel = ui->btnCancel;
    cbCopmut->setProperty(Tag::Property, Tag::NoEntries);
    cbPd->setProperty(Tag::Property, Tag::NoEntries);
    btnOk->setDefault(true);

    connect(cbCopmut, &QComboBox::currentIndexChanged, this, &ModelDialog::cbCopmutChange);
    connect(btnOk, &QPushButton::clicked, this, [this] {
        Confirmed = true;
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

ModelDialog::~ModelDialog() = default;

QString ModelDialog::ModelText() const
{
    return cbCopmut->currentText();
}

QString ModelDialog::BandText() const
{
    return cbPd->currentText();
}

void ModelDialog::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void ModelDialog::FormShow()
{
    if (m_all.LanguageIndex > 0)
        TranslateForm(this, m_all.AppFolder, m_all.LanguageName, false);
    QStringList names;
    m_all.Models->FillNames(names);
    cbCopmut->clear();
    cbCopmut->addItems(names);
    selectText(cbCopmut, m_all.ModelName);
    cbCopmutChange();
    selectText(cbPd, m_all.BandText);
    Confirmed = false;
}

void ModelDialog::cbCopmutChange()
{
    cbPd->clear();
    const TMacType *model = m_all.Models->FindByName(cbCopmut->currentText());
    if (!model)
        return;
    cbPd->addItems(model->Bands);
    selectText(cbPd, model->DefaultBand);
}
