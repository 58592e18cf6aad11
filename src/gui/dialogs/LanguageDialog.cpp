#include "gui/dialogs/LanguageDialog.h"
#include "core/session/Settings.h"
#include "core/session/Settings.h"
#include "gui/support/TranslateForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

LanguageDialog::LanguageDialog(SessionSettings &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setObjectName("fSetLanguage");
    setWindowTitle("Language File Setup");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);

    lbName = new QLabel("Language Mode: ", this);
    lbName->setObjectName("lbName");
    cbLanguage = new QComboBox(this);
    cbLanguage->setObjectName("cbLanguage");
    cbLanguage->setProperty(Tag::Property, Tag::NoEntries);
    cbLanguage->addItems({ "English", "Chinese" });
    Language = new QListWidget(this);
    Language->setObjectName("Language");
    Language->addItems({ "English", "Chinese" });
    Language->hide();
    btnOk = new QPushButton("&Ok", this);
    btnOk->setObjectName("btnOk");
    btnOk->setDefault(true);
    btnCancel = new QPushButton("&Cancel", this);
    btnCancel->setObjectName("btnCancel");

    auto *row = new QHBoxLayout;
    row->addWidget(lbName);
    row->addWidget(cbLanguage, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addStretch();
    layout->addLayout(buttons);
    setFixedSize(297, 104);

    connect(btnOk, &QPushButton::clicked, this, &LanguageDialog::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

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
    ReadLanguageList(m_session, display, files);
    cbLanguage->addItems(display);
    Language->addItems(files);
    TranslateToChosen(this, m_session, false);
    cbLanguage->setCurrentIndex(m_session.LanguageIndex < cbLanguage->count() ? m_session.LanguageIndex : -1);
    LanguageChanged = false;
}

void LanguageDialog::btnOkClick()
{
    const int index = cbLanguage->currentIndex();
    // A display entry without a file name behind it cannot be chosen.
    if (index >= 0 && index < Language->count() && index != m_session.LanguageIndex) {
        LanguageChanged = true;
        m_session.LanguageName = Language->item(index)->text();
        m_session.LanguageIndex = index;
    }
    accept();
}
