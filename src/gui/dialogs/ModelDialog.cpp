/*
 * Lets the user pick a radio model from the image's catalogue and one of that model's bands. Each
 * showing refills the model box, selects the image's model, and rebuilds the band list for it
 * through cbCopmutChange. It then selects the image's band in place of the model's default. Ok
 * sets Confirmed before accepting, and the caller reads ModelText and BandText afterwards.
 */
#include "gui/dialogs/ModelDialog.h"
#include "core/image/RadioImage.h"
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
    // Example: with items A and B and the text C, findText gives -1 and A is selected; an empty
    // box gets -1.
    box->setCurrentIndex(i >= 0 ? i : (box->count() > 0 ? 0 : -1));
}

} // namespace

ModelDialog::ModelDialog(const RadioImage &image, const SessionSettings &session, QWidget *parent)
    : QDialog(parent)
    , m_image(image)
    , m_session(session)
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

    // Any change of model, whether made by the user or by FormShow, rebuilds the band list.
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
    TranslateToChosen(this, m_session, false);
    QStringList names;
    m_image.Models->FillNames(names);
    cbCopmut->clear();
    cbCopmut->addItems(names);
    selectText(cbCopmut, m_image.ModelName);
    // Run directly so the bands match the model just selected. The image's band is then chosen
    // over the model's default, and a band the model lacks selects the first one.
    cbCopmutChange();
    selectText(cbPd, m_image.BandText);
    // Reset on every showing, so only an Ok during this showing counts.
    Confirmed = false;
}

void ModelDialog::cbCopmutChange()
{
    cbPd->clear();
    const RadioModel *model = m_image.Models->FindByName(cbCopmut->currentText());
    // An unknown model name leaves the band box empty.
    if (!model)
        return;
    cbPd->addItems(model->Bands);
    selectText(cbPd, model->DefaultBand);
}
