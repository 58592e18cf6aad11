#pragma once
// The language dialog: the user picks the language of the windows and texts.

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
struct SessionSettings;

namespace Ui
{
class LanguageDialog;
}

// Modal "Language File Setup" dialog. Ok with another entry sets
// LanguageIndex and LanguageName of the working state and LanguageChanged.
class LanguageDialog : public QDialog
{
    Q_OBJECT
public:
    explicit LanguageDialog(SessionSettings &session, QWidget *parent = nullptr);
    ~LanguageDialog() override;

    bool LanguageChanged = false;

    void FormShow();
    void btnOkClick();

    QLabel *lbName;
    QComboBox *cbLanguage;
    QListWidget *Language; // the language file names, never shown
    QPushButton *btnOk, *btnCancel;

protected:
    void showEvent(QShowEvent *event) override;

private:
    SessionSettings &m_session;
    std::unique_ptr<Ui::LanguageDialog> ui;
};
