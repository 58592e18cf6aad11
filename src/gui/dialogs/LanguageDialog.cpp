#include "gui/dialogs/LanguageDialog.h"
#include "core/image/WorkingState.h"
#include "core/session/Settings.h"
#include "gui/support/TranslateForm.h"
#include "ui_LanguageDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

LanguageDialog::LanguageDialog(TALL &all, QWidget *parent)
    : QDialog(parent)
    , m_all(all)
    , ui(std::make_unique<Ui::LanguageDialog>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    lbName = ui->lbName;
    cbLanguage = ui->cbLanguage;
    Language = ui->Language;
    btnOk = ui->btnOk;
    btnCancel = ui->btnCancel;
    cbLanguage->setProperty(Tag::Property, Tag::NoEntries);
    Language->hide();
    btnOk->setDefault(true);

    connect(btnOk, &QPushButton::clicked, this, &LanguageDialog::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

LanguageDialog::~LanguageDialog() = default;

void LanguageDialog::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void LanguageDialog::FormShow()
{
    cbLanguage->clear();
    Language->clear();
    QStringList display, files;
    ReadLanguageList(m_all, display, files);
    cbLanguage->addItems(display);
    Language->addItems(files);
    if (m_all.LanguageIndex > 0)
        TranslateForm(this, m_all.AppFolder, m_all.LanguageName, false);
    cbLanguage->setCurrentIndex(m_all.LanguageIndex < cbLanguage->count() ? m_all.LanguageIndex : -1);
    LanguageChanged = false;
}

void LanguageDialog::btnOkClick()
{
    const int index = cbLanguage->currentIndex();
    // A display entry without a file name behind it cannot be chosen.
    if (index >= 0 && index < Language->count() && index != m_all.LanguageIndex) {
        LanguageChanged = true;
        m_all.LanguageName = Language->item(index)->text();
        m_all.LanguageIndex = index;
    }
    accept();
}
