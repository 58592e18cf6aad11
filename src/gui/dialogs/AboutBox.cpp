/*
 * Shows the about dialog. The constructor builds the form, sets a font that can show Chinese,
 * copies the widget pointers and filters mouse presses on the labels and panel, so a click
 * anywhere closes it. Each show runs FormShow, which translates the form from the session's
 * language file and then builds the memo from Label5, Label6, a blank line and Label7.
 */
#include "gui/dialogs/AboutBox.h"
#include "core/models/Catalogue.h"
#include "core/session/Settings.h"
#include "gui/support/TranslateForm.h"
#include "ui_AboutBox.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>

AboutBox::AboutBox(const SessionSettings &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , ui(std::make_unique<Ui::AboutBox>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    // Qt uses the first family in this list that the system has.
    QFont f;
    f.setFamilies({ QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
        QStringLiteral("Sans Serif") });
    f.setPixelSize(13);
    setFont(f);
    ImApp = ui->ImApp;
    Label1 = ui->Label1;
    Label2 = ui->Label2;
    Label3 = ui->Label3;
    Label8 = ui->Label8;
    Label4 = ui->Label4;
    Label9 = ui->Label9;
    Panel1 = ui->Panel1;
    Label5 = ui->Label5;
    Label6 = ui->Label6;
    Label7 = ui->Label7;
    Memo1 = ui->Memo1;
    Panel1->hide(); // only the memo's lines

    // The filter sees presses on these children first, so a click on a label closes the box just
    // as a click on the dialog does.
    for (QLabel *l : { ImApp, Label1, Label2, Label3, Label8, Label4, Label9, Label5, Label6, Label7 })
        l->installEventFilter(this);
    Panel1->installEventFilter(this);
}

AboutBox::~AboutBox() = default;

void AboutBox::showEvent(QShowEvent *event)
{
    // Runs before the base class shows the window, so the translated texts and the memo built from
    // them are in place when it appears.
    FormShow();
    QDialog::showEvent(event);
}

void AboutBox::FormShow()
{
    ImApp->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    TranslateForm(this, m_session.AppFolder, m_session.LanguageName, false);
    setWindowTitle(Product::Name());
    Memo1->clear();
    Memo1->setPlainText(QStringList { Label5->text(), Label6->text(), QString(), Label7->text() }.join('\n'));
}

void AboutBox::mousePressEvent(QMouseEvent *event)
{
    (void)event;
    close();
}

bool AboutBox::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        close();
        // Returning true keeps the press from reaching the label once the box is closing.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
