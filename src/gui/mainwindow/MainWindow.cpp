#include "gui/mainwindow/MainWindow.h"
#include "core/files/SafeFile.h"
#include "core/image/ChannelCsv.h"
#include "core/image/DataFile.h"
#include "core/image/Defaults.h"
#include "core/image/ModelBinding.h"
#include "core/image/OptionTable.h"
#include "core/link/Ports.h"
#include "core/session/DataModule.h"
#include "core/session/Settings.h"
#include "core/text/FileReasonText.h"
#include "core/text/IniFile.h"
#include "core/text/PromptCaption.h"
#include "core/text/QtTranslations.h"
#include "gui/dialogs/AboutBox.h"
#include "gui/dialogs/HelpWindow.h"
#include "gui/dialogs/LanguageDialog.h"
#include "gui/dialogs/ModelDialog.h"
#include "gui/editors/EditorWindow.h"
#include "gui/mainwindow/Commands.h"
#include "gui/mainwindow/MainWindowParts.h"
#include "gui/mainwindow/Print.h"
#include "gui/mainwindow/StartupPort.h"
#include "gui/support/MessagePrompter.h"
#include "gui/support/TranslateForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// Qt resources live in the GUI library, which is static: register them once.
static void initShellResources()
{
    Q_INIT_RESOURCE(tl5960s);
}

MainWindow::MainWindow(DataModule &data, Prompter *prompter, QWidget *parent)
    : QMainWindow(parent)
    , m_data(data)
    , m_prompter(prompter)
    , m_document(data.StartImage(), data.Texts)
{
    // Undo names an option by its caption in the language chosen at that moment.
    m_document.setOptionLabeler([this](const OptionControl &c) { return OptionLabel(c, m_data.WindowLanguageFile()); });
    // The title's unsaved mark, the undo actions and the windows follow the document.
    connect(&m_document, &Document::modifiedChanged, this, &QWidget::setWindowModified);
    connect(&m_document, &Document::historyChanged, this, &MainWindow::refreshUndoActions);
    connect(&m_document, &Document::fileNameChanged, this, &MainWindow::RefreshStatus);
    connect(&m_document, &Document::changed, this, &MainWindow::documentChanged);
    connect(&m_document, &Document::currentChannelChanged, this, [this](int n) {
        if (QTreeWidgetItem *item = ChannelItem(n))
            cxTL5960->setCurrentItem(item);
    });
    initShellResources();
    if (!m_prompter) {
        m_ownPrompter = std::make_unique<MessageBoxPrompter>(this);
        m_prompter = m_ownPrompter.get();
    }
    setObjectName("fMainFrm");
    setWindowTitle("TL5960");
    resize(893, 612);

    buildMenus();

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    topBar = new QWidget(central);
    topBar->setFixedHeight(29);
    auto *topLayout = new QHBoxLayout(topBar);
    topLayout->setContentsMargins(0, 0, 0, 0);
    pBar = new QWidget(topBar);
    pBar->setObjectName("pBar");
    pBar->setMinimumWidth(251);
    cbCom = new QComboBox(topBar);
    cbCom->setObjectName("cbCom");
    cbCom->setProperty(Tag::Property, Tag::NoEntries); // port names are data
    cbCom->hide();
    topLayout->addWidget(pBar);
    topLayout->addWidget(cbCom);
    topLayout->addStretch();
    buildToolBar();
    layout->addWidget(topBar);

    Splitter1 = new QSplitter(Qt::Horizontal, central);
    Splitter1->setObjectName("Splitter1");
    Splitter1->setChildrenCollapsible(false);
    buildTree();
    Mdi = new QMdiArea(Splitter1);
    setAcceptDrops(true); // a data file dropped on the window opens
    Mdi->setObjectName("Mdi");
    Splitter1->addWidget(pTree);
    Splitter1->addWidget(Mdi);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({ 185, 700 });
    layout->addWidget(Splitter1, 1);
    setCentralWidget(central);

    buildStatusBar();

    // Hidden design labels whose captions a language file translates.
    lCom = new QLabel("Port: ", this);
    lCom->setObjectName("lCom");
    lCom->hide();
    Label5 = new QLabel("No. - ", this);
    Label5->setObjectName("Label5");
    Label5->hide();

    Timer = new QTimer(this);
    Timer->setObjectName("Timer");
    Timer->setInterval(1000);
    connect(Timer, &QTimer::timeout, this, &MainWindow::timerTick);
    Timer->start();
    // F1 in a modal dialog opens the help at the dialog's part of the manual.
    qApp->installEventFilter(this);
}

MainWindow::~MainWindow()
{
    // Windows closed or replaced but not yet deleted go with the main window's
    // children, when it is a MainWindow no more: their end must not call back.
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, &QObject::destroyed, this, nullptr);
    // Editor windows call back into the host while they are destroyed.
    for (const auto &[tag, editor] : m_editors)
        if (EditorWindow *e = asEditor(editor.data()))
            e->Detach();
    m_editors.clear();
    const auto subs = Mdi->subWindowList();
    for (QMdiSubWindow *sub : subs)
        delete sub;
}

QAction *MainWindow::action(const QString &name) const
{
    return findChild<QAction *>(name);
}

QTreeWidgetItem *MainWindow::ChannelItem(int n) const
{
    return m_channels && n >= 1 && n <= m_channels->childCount() ? m_channels->child(n - 1) : nullptr;
}

bool MainWindow::event(QEvent *event)
{
    // Menu hints would replace the status panels while the pointer is on a menu.
    if (event->type() == QEvent::StatusTip)
        return true;
    // An editor window that closes clears the main window's mark (Qt's own
    // title handling): the mark shows the image's state and nothing else.
    if (event->type() == QEvent::ModifiedChange && isWindowModified() != m_document.isModified())
        setWindowModified(m_document.isModified());
    return QMainWindow::event(event);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    FormShow();
}

void MainWindow::FormShow()
{
    if (m_shown)
        return;
    m_shown = true;
    SessionSettings &session = m_data.Session;
    m_imBack = QPixmap(QStringLiteral(":/images/pic.svg"));
    if (!m_imBack.isNull())
        Mdi->setBackground(QBrush(m_imBack));
    action("T1")->setVisible(session.TestOnlineVisible);
    m_document.image() = m_data.StartImage();
    LoadDefaults(m_document.image());
    SettlePortAtStartup(session, *cbCom);
    m_document.replaced(QString());
    TranslateToChosen(this, session, true);
    RefreshTreeTexts();
    setWindowTitle(Product::Name());
    RefreshStatus();
    ShowChannelInformation();
    refreshUndoActions();
    cxTL5960->expandAll();
    cxTL5960->setCurrentItem(m_root);
}

void MainWindow::RefreshStatus()
{
    const RadioImage &all = m_document.image();
    m_panels[0]->clear();
    m_panels[1]->setText(dateText(QDate::currentDate()));
    timerTick();
    // The device behind a "COM" name tells which cable the panel means.
    m_panels[3]->setText(lCom->text() + PortDisplayName(m_data.Session.PortName));
    m_panels[3]->setFixedWidth(qMax(120, m_panels[3]->sizeHint().width()));
    m_panels[4]->setText(all.ModelName);
    m_panels[5]->setText(all.BandText);
    const QString file = m_document.fileName();
    setWindowTitle((file.isEmpty() ? Product::Name() : Product::Name() + QStringLiteral(" [") + file + QLatin1Char(']'))
        + QStringLiteral("[*]"));
    m_document.sync();
    setWindowModified(m_document.isModified());
}

void MainWindow::timerTick()
{
    m_panels[2]->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}

void MainWindow::RefreshTreeTexts()
{
    m_root->setText(0, Product::Name());
    for (const TreeItem &t : std::as_const(m_items))
        t.item->setText(0, action(QString::fromLatin1(t.action))->statusTip());
    for (int n = 1; m_channels && n <= m_channels->childCount(); ++n)
        ChannelItem(n)->setText(0, Label5->text() + QLatin1Char(' ') + QString::number(n));
}

void MainWindow::TreeDoubleClicked(QTreeWidgetItem *item)
{
    if (!item || item != cxTL5960->currentItem())
        return;
    const int state = item->data(0, StateRole).toInt();
    if (state == Cmd::ChannelEdit && item->parent())
        m_document.setCurrentChannel(item->parent()->indexOfChild(item) + 1);
    RunCommand(state);
}

// ---- editor windows ----

namespace
{

// The part of the manual each modal window belongs to, by its name.
QString helpSectionOf(const QWidget *window)
{
    static const std::pair<const char *, const char *> sections[] = { { "fWriteRadio", "write" }, { "fFleet", "fleet" },
        { "fReadRadio", "read" }, { "fSetPort", "connect" }, { "fModel", "model" }, { "fSetLanguage", "language" },
        { "fToneOption", "tones" }, { "fCompare", "write" }, { "fImportReport", "files" } };
    for (const auto &[name, section] : sections)
        if (window->objectName() == QLatin1String(name))
            return QString::fromLatin1(section);
    return qobject_cast<const QMessageBox *>(window) ? QStringLiteral("messages") : QString();
}

} // namespace

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == cxTL5960 && enter && key->modifiers() == Qt::NoModifier) {
            TreeDoubleClicked(cxTL5960->currentItem());
            return true;
        }
        // The main window's F1 does not reach into a modal dialog.
        QWidget *modal = QApplication::activeModalWidget();
        auto *target = qobject_cast<QWidget *>(watched);
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier && modal && target
            && target->window() == modal) {
            OpenHelp(helpSectionOf(modal), modal);
            return true;
        }
    }
    // A window closed by the user keeps what was typed in it, then hears no more.
    if (event->type() == QEvent::Close)
        if (auto *sub = qobject_cast<QMdiSubWindow *>(watched))
            if (EditorWindow *editor = asEditor(sub->widget()); editor && !editor->Detached()) {
                editor->EndEditing();
                editor->Detach();
            }
    return QMainWindow::eventFilter(watched, event);
}

// ---- the dispatcher ----

void MainWindow::RunCommand(int tag)
{
    EndAllEditing();
    RecordHistory();
    const Commands::Row *row = Commands::Find(tag);
    if (!row)
        return;
    if (row->step)
        row->step(*this);
    else if (row->editor)
        bringUp(tag);
    else if (row->modal)
        runModal(tag);
}

void MainWindow::tileWindows(bool horizontally)
{
    QList<QMdiSubWindow *> open;
    for (QMdiSubWindow *sub : Mdi->subWindowList())
        if (sub->isVisible() && !sub->isMinimized())
            open << sub;
    if (open.isEmpty())
        return;
    const QRect area = Mdi->viewport()->rect();
    const int n = int(open.size());
    for (int i = 0; i < n; ++i) {
        if (horizontally)
            open[i]->setGeometry(0, area.height() * i / n, area.width(), area.height() / n);
        else
            open[i]->setGeometry(area.width() * i / n, 0, area.width() / n, area.height());
    }
}

void MainWindow::arrangeIcons()
{
    int x = 0;
    const int bottom = Mdi->viewport()->height();
    for (QMdiSubWindow *sub : Mdi->subWindowList())
        if (sub->isMinimized()) {
            sub->move(x, bottom - sub->height());
            x += sub->width();
        }
}

// ---- files ----

bool MainWindow::runModal(int tag)
{
    return RunModal ? RunModal(tag, context(), this) : RunModalCommand(tag, context(), this);
}

int MainWindow::execDialog(QDialog &dialog)
{
    return ExecDialog ? ExecDialog(dialog) : dialog.exec();
}

// ---- setup ----

// ---- help ----

// ---- closing ----

void MainWindow::closeEvent(QCloseEvent *event)
{
    const SessionSettings &session = m_data.Session;
    const LanguageTexts &t = m_data.Texts;
    EndAllEditing();
    RecordHistory(); // what was typed counts, and only a real change asks to be saved
    if (m_prompter->ShowPrompt(t.Confirmation, t.ExitProgram, Prompt::YesNo) != Prompt::Yes) {
        event->ignore();
        return;
    }
    // Changes the user asked to keep are never dropped by a failed save; Cancel stays.
    if (!querySave()) {
        event->ignore();
        return;
    }
    QString error;
    if (!SaveSettings(session, &error))
        ShowMessage(*m_prompter, t,
            t.Text("SettingsNotSaved", "The settings could not be saved in %1: %2")
                .arg(QDir::toNativeSeparators(Settings::WritePath(session.AppFolder)), LocalFileReason(error, t)),
            Prompt::Error);
    event->accept();
}
