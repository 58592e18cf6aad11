/*
 * Lets the user choose the language of the program's windows and texts. Each showing fills the
 * visible box with display names and the hidden list with the matching file names, index for
 * index, then preselects the session's LanguageIndex. Ok copies the chosen file name and index
 * into the session and sets LanguageChanged only when the choice differs from the current one.
 * Cancel leaves the session as it was.
 */
#include "gui/dialogs/LanguageDialog.h"
#include "core/session/Settings.h"
#include "gui/support/TranslateForm.h"
#include "ui_LanguageDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

LanguageDialog::LanguageDialog(SessionSettings &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , ui(std::make_unique<Ui::LanguageDialog>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    lbName = ui->lbName;
    cbLanguage = ui->cbLanguage;
    Language = ui->Language;
    btnOk = ui->btnOk;
    btnCancel = ui->btnCancel;
    // Tagged NoEntries, like the port buttons, so translating the form does not touch the language
    // names.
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
    // The two lists must stay parallel: entry i of display names belongs to file name i.
    ReadLanguageList(m_session, display, files);
    cbLanguage->addItems(display);
    Language->addItems(files);
    TranslateToChosen(this, m_session, false);
    // An index past the list, for example LanguageIndex 5 with three languages, selects nothing
    // rather than some other language.
    cbLanguage->setCurrentIndex(m_session.LanguageIndex < cbLanguage->count() ? m_session.LanguageIndex : -1);
    // Reset on every showing, so a dialog shown again reports only its latest Ok.
    LanguageChanged = false;
}

void LanguageDialog::btnOkClick()
{
    const int index = cbLanguage->currentIndex();
    // A display entry without a file name behind it cannot be chosen.
    if (index >= 0 && index < Language->count() && index != m_session.LanguageIndex) {
        // Picking the entry already in use changes nothing and leaves LanguageChanged false.
        LanguageChanged = true;
        m_session.LanguageName = Language->item(index)->text();
        m_session.LanguageIndex = index;
    }
    accept();
}
