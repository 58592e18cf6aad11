#pragma once
// The help command: the compiled help of the language where the desktop can
// show it, else the language's manual in the program's own help window.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QPushButton;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;
struct SessionSettings;

// The compiled help file of the language: <AppFolder><HelpPrefix>_<LanguageName>.chm.
QString CompiledHelpPath(const SessionSettings &session);
// The HTML manual of the same base name, shown in the help window.
QString HtmlHelpPath(const SessionSettings &session);

// True when the desktop has an application registered for one of the types
// (where the desktop tells; elsewhere true, and opening a file is the test).
bool HasDesktopApplication(const QStringList &mimeTypes);
// True when the desktop has an application registered for compiled help.
bool HasCompiledHelpViewer();

// Hands the compiled help to openUrl when it exists and a viewer is
// registered; true when the desktop took it.
bool OpenCompiledHelp(
    const SessionSettings &session, bool compiledViewer, const std::function<bool(const QUrl &)> &openUrl);

namespace Ui
{
class HelpWindow;
}

// The help window: the manual with its table of contents, made from the
// manual's headings that carry an id. Needs no browser.
class HelpWindow : public QDialog
{
    Q_OBJECT
public:
    explicit HelpWindow(const SessionSettings &session, QWidget *parent = nullptr);
    ~HelpWindow() override;

    // Shows the manual of path; false when it cannot be read.
    bool LoadManual(const QString &path);
    // Shows the part of the manual with this anchor (its heading at the top,
    // its contents entry selected); the beginning when empty or unknown.
    void ShowSection(const QString &anchor);

    QTreeWidget *tvContents;
    QTextBrowser *tbText;
    QPushButton *btnBack, *btnForward, *btnClose;

private:
    void contentsClicked(QTreeWidgetItem *item);
    const SessionSettings &m_session;
    std::unique_ptr<Ui::HelpWindow> ui;
};
