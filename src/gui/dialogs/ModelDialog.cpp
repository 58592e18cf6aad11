#include "gui/dialogs/ModelDialog.h"
#include "core/image/RadioImage.h"
#include "core/models/Catalogue.h"
#include "gui/support/TranslateForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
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

ModelDialog::ModelDialog(const RadioImage &image, const SessionSettings &session, QWidget *parent)
    : QDialog(parent)
    , m_image(image)
    , m_session(session)
{
    setObjectName("fModel");
    setWindowTitle("Model Information");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);

    Label1 = new QLabel("Model Type: ", this);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2 = new QLabel("Frequency: ", this);
    Label2->setObjectName("Label2");
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cbCopmut = new QComboBox(this);
    cbCopmut->setObjectName("cbCopmut");
    cbCopmut->setProperty(Tag::Property, Tag::NoEntries);
    cbPd = new QComboBox(this);
    cbPd->setObjectName("cbPd");
    cbPd->setProperty(Tag::Property, Tag::NoEntries);
    btnOk = new QPushButton("&Ok", this);
    btnOk->setObjectName("btnOk");
    btnOk->setDefault(true);
    btnCancel = new QPushButton("&Cancel", this);
    btnCancel->setObjectName("btnCancel");

    auto *grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(cbCopmut, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(cbPd, 1, 1);
    grid->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);
    setFixedSize(320, 130);

    connect(cbCopmut, &QComboBox::currentIndexChanged, this, &ModelDialog::cbCopmutChange);
    connect(btnOk, &QPushButton::clicked, this, [this] {
        Confirmed = true;
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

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
    cbCopmutChange();
    selectText(cbPd, m_image.BandText);
    Confirmed = false;
}

void ModelDialog::cbCopmutChange()
{
    cbPd->clear();
    const RadioModel *model = m_image.Models->FindByName(cbCopmut->currentText());
    if (!model)
        return;
    cbPd->addItems(model->Bands);
    selectText(cbPd, model->DefaultBand);
}
