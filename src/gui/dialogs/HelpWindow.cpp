/*
 * Builds the help file paths from the program folder, help prefix and language, checks whether the
 * desktop can open compiled help, and shows the HTML manual in a window with a contents tree taken
 * from its headings. LoadManual has to run before ShowSection: it fills the tree, whose items
 * carry the heading ids that ShowSection and clicks on the tree scroll to. Back and Forward follow
 * the text browser's history, which LoadManual clears.
 */
#include "gui/dialogs/HelpWindow.h"
#include "core/session/Settings.h"

#include "gui/support/TranslateForm.h"
#include "ui_HelpWindow.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>

namespace
{

// The path without an extension: folder, prefix (the default one when the session has none),
// underscore and language name, so prefix "Help" with language "English" gives AppFolder +
// "Help_English".
QString helpBase(const SessionSettings &session)
{
    const QString prefix
        = session.HelpPrefix.isEmpty() ? QString::fromLatin1(Settings::DefaultHelpPrefix) : session.HelpPrefix;
    return session.AppFolder + prefix + QLatin1Char('_') + session.LanguageName;
}

} // namespace

QString CompiledHelpPath(const SessionSettings &session)
{
    return helpBase(session) + QStringLiteral(".chm");
}

QString HtmlHelpPath(const SessionSettings &session)
{
    return helpBase(session) + QStringLiteral(".html");
}

// Off Unix, and on macOS, this is true without asking. Elsewhere each type is put to xdg-mime in
// turn, and the first one that gets a non-empty answer within three seconds gives true.
bool HasDesktopApplication(const QStringList &mimeTypes)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // The desktop's file associations; no answer means no application.
    for (const QString &type : mimeTypes) {
        QProcess p;
        p.start(QStringLiteral("xdg-mime"), { QStringLiteral("query"), QStringLiteral("default"), type });
        if (p.waitForFinished(3000) && p.exitCode() == 0 && !p.readAllStandardOutput().trimmed().isEmpty())
            return true;
    }
    return false;
#else
    (void)mimeTypes;
    return true;
#endif
}

// On macOS this is false without asking anything.
bool HasCompiledHelpViewer()
{
#if defined(Q_OS_WIN) || (defined(Q_OS_UNIX) && !defined(Q_OS_MACOS))
    return HasDesktopApplication(
        { QStringLiteral("application/vnd.ms-htmlhelp"), QStringLiteral("application/x-chm") });
#else
    return false;
#endif
}

bool OpenCompiledHelp(
    const SessionSettings &session, bool compiledViewer, const std::function<bool(const QUrl &)> &openUrl)
{
    const QString chm = CompiledHelpPath(session);
    // The checks stop at the first one that fails, so openUrl is called only when a viewer was
    // found and the .chm file exists.
    return compiledViewer && QFileInfo::exists(chm) && openUrl(QUrl::fromLocalFile(chm));
}

HelpWindow::HelpWindow(const SessionSettings &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , ui(std::make_unique<Ui::HelpWindow>())
{
    ui->setupUi(this);
    // A window of its own beside the main window, with the usual frame buttons.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
        | Qt::WindowCloseButtonHint);
    tvContents = ui->tvContents;
    tbText = ui->tbText;
    btnBack = ui->btnBack;
    btnForward = ui->btnForward;
    btnClose = ui->btnClose;
    // The text side takes all the width gained when the window grows.
    ui->split->setStretchFactor(1, 1);
    ui->split->setSizes({ 220, 620 });

    connect(btnBack, &QPushButton::clicked, tbText, &QTextBrowser::backward);
    connect(btnForward, &QPushButton::clicked, tbText, &QTextBrowser::forward);
    connect(tbText, &QTextBrowser::backwardAvailable, btnBack, &QWidget::setEnabled);
    connect(tbText, &QTextBrowser::forwardAvailable, btnForward, &QWidget::setEnabled);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(tvContents, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { contentsClicked(item); });
    connect(tvContents, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) { contentsClicked(item); });
}

HelpWindow::~HelpWindow() = default;

bool HelpWindow::LoadManual(const QString &path)
{
    // The window's texts are translated first, even when the file cannot be read.
    TranslateForm(this, m_session.AppFolder, m_session.LanguageName, false);
    QFile file(path);
    // On an unreadable file the text and the contents tree stay as they were.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString html = QString::fromUtf8(file.readAll());
    // Relative images and links in the manual are looked for beside it.
    tbText->setSearchPaths({ QFileInfo(path).absolutePath() });
    tbText->setSource(QUrl::fromLocalFile(path), QTextDocument::HtmlResource);
    // The newly loaded manual leaves nothing for Back to return to.
    tbText->clearHistory();

    // The contents: every h2 (and h3 below it) that has an id to jump to.
    tvContents->clear();
    // Group 1 is the level, 2 the id and 3 the inner markup; the backreference makes the closing
    // tag match the level, and the lazy match keeps one heading from running into the next.
    static const QRegularExpression heading(QStringLiteral("<h([23])[^>]*\\bid=\"([^\"]+)\"[^>]*>(.*?)</h\\1>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QTreeWidgetItem *section = nullptr;
    for (auto m = heading.globalMatch(html); m.hasNext();) {
        const auto h = m.next();
        // The inner markup goes through a QTextDocument, so tags and entities do not show up in
        // the tree.
        QTextDocument plain;
        plain.setHtml(h.captured(3));
        const QString title = plain.toPlainText().simplified();
        // An h3 that comes before any h2 goes at the top level.
        QTreeWidgetItem *item = h.captured(1) == QLatin1String("3") && section
            ? new QTreeWidgetItem(section, { title })
            : new QTreeWidgetItem(tvContents, { title });
        item->setData(0, Qt::UserRole, h.captured(2));
        // Each h2 becomes the section that the h3 entries after it hang under.
        if (h.captured(1) == QLatin1String("2"))
            section = item;
    }
    tvContents->expandAll();
    return true;
}

void HelpWindow::ShowSection(const QString &anchor)
{
    QTreeWidgetItem *entry = nullptr;
    // An empty or unknown anchor finds nothing: the tree's selection is cleared and the text goes
    // back to its top.
    for (QTreeWidgetItemIterator it(tvContents); *it && !anchor.isEmpty(); ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == anchor) {
            entry = *it;
            break;
        }
    tvContents->setCurrentItem(entry);
    // A window shown a moment ago has not laid out its text yet: once more after that.
    const auto show = [this, anchor, entry = bool(entry)] {
        if (entry)
            tbText->scrollToAnchor(anchor);
        else
            tbText->verticalScrollBar()->setValue(0);
    };
    show();
    // The zero-delay timer runs it once more, after the layout events already queued.
    QTimer::singleShot(0, this, show);
}

void HelpWindow::contentsClicked(QTreeWidgetItem *item)
{
    // The id that LoadManual stored with the heading.
    if (item)
        tbText->scrollToAnchor(item->data(0, Qt::UserRole).toString());
}
