#pragma once
// The about box: every text line comes from the language file.

#include <QDialog>
#include <memory>

class QLabel;
class QPlainTextEdit;
struct SessionSettings;

namespace Ui
{
class AboutBox;
}

// Modal about box with the application icon and six text lines, and a memo
// assembled from three hidden labels. Any mouse press on it closes it.
class AboutBox : public QDialog
{
    Q_OBJECT
public:
    explicit AboutBox(const SessionSettings &session, QWidget *parent = nullptr);
    ~AboutBox() override;

    void FormShow();

    QLabel *ImApp;
    QLabel *Label1, *Label2, *Label3, *Label8, *Label4, *Label9;
    QWidget *Panel1;
    QLabel *Label5, *Label6, *Label7;
    QPlainTextEdit *Memo1;

protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const SessionSettings &m_session;
    std::unique_ptr<Ui::AboutBox> ui;
};
