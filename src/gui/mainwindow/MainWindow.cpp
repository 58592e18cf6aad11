/*
 * Builds the main window around one Document and the command objects it owns, and runs menu, tool
 * bar and tree commands through RunCommand. The constructor connects the document's signals to the
 * title, status panels, undo actions and tree selection. It then makes FileCommands,
 * SetupCommands, ProgramCommands, WindowCommands, EditCommands and ViewCommands in that order,
 * because later ones are handed earlier ones. The first showing runs FormShow once to load the
 * start image and settings. Before a command, a file open or closing, the open editors are ended
 * and their edits are recorded as one history step.
 */
#include "gui/mainwindow/MainWindow.h"
#include "core/image/Defaults.h"
#include "core/image/OptionTable.h"
#include "core/link/Ports.h"
#include "core/session/DataModule.h"
#include "core/session/Settings.h"
#include "core/text/FileReasonText.h"
#include "core/text/PromptCaption.h"
#include "gui/mainwindow/MainWindowParts.h"
#include "gui/mainwindow/StartupPort.h"
#include "gui/support/MessagePrompter.h"
#include "gui/support/TranslateForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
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
    // EditCommands is made near the end of the constructor, so a history change before then finds
    // m_edits null and is skipped.
    connect(&m_document, &Document::historyChanged, this, [this] {
        if (m_edits)
            m_edits->refreshUndoActions();
    });
    // A new file name changes the title, which RefreshStatus rebuilds.
    connect(&m_document, &Document::fileNameChanged, this, &MainWindow::RefreshStatus);
    connect(&m_document, &Document::changed, this, &MainWindow::documentChanged);
    // n counts from 1, and ChannelItem gives null outside the channel list's range, so such a
    // channel leaves the tree selection as it is.
    connect(&m_document, &Document::currentChannelChanged, this, [this](int n) {
        if (QTreeWidgetItem *item = ChannelItem(n))
            cxTL5960->setCurrentItem(item);
    });
    // Registers the resources before buildMenus, the tool bar and the tree load their ":/images"
    // pictures below.
    initShellResources();
    // m_prompter always points at the prompter in use: the one passed in, or a message-box
    // prompter owned through m_ownPrompter.
    if (!m_prompter) {
        m_ownPrompter = std::make_unique<MessageBoxPrompter>(this);
        m_prompter = m_ownPrompter.get();
    }
    // FileCommands must exist before buildMenus hands it the recent-file items and before
    // SetupCommands is given it.
    m_files = std::make_unique<FileCommands>(context(), *this, this);
    connect(m_files.get(), &FileCommands::statusChanged, this, &MainWindow::RefreshStatus);
    // Exit closes the window, so it passes through closeEvent's confirmation and save question.
    connect(m_files.get(), &FileCommands::exitRequested, this, &QWidget::close);
    // SetupCommands and ProgramCommands open their modal dialogs through runModal, so a RunModal
    // seam set on the window replaces all of them.
    const Commands::DialogRunner runDialog = [this](int tag) { return runModal(tag); };
    m_setup = std::make_unique<SetupCommands>(context(), *this, this, *m_files, runDialog);
    connect(m_setup.get(), &SetupCommands::languageChanged, this, &MainWindow::languageChanged);
    connect(m_setup.get(), &SetupCommands::statusChanged, this, &MainWindow::RefreshStatus);
    m_program = std::make_unique<ProgramCommands>(m_document, runDialog);
    setObjectName("fMainFrm");
    setWindowTitle("TL5960");
    resize(893, 612);

    // Creates the named actions that action() looks up below and that RefreshTreeTexts reads, so
    // it must come first.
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
    // Tool bar buttons run the same dispatcher as the menu items.
    tbar = MainWindowMenus::BuildToolBar(pBar, this, [this](int tag) { RunCommand(tag); });
    layout->addWidget(topBar);

    Splitter1 = new QSplitter(Qt::Horizontal, central);
    Splitter1->setObjectName("Splitter1");
    Splitter1->setChildrenCollapsible(false);
    const MainWindowMenus::NavigationTree tree = MainWindowMenus::BuildTree(Splitter1);
    pTree = tree.panel;
    TreeHide = tree.hide;
    cxTL5960 = tree.tree;
    m_root = tree.root;
    m_items = tree.items;
    m_channels = tree.channels;
    // The row argument is dropped; TreeDoubleClicked acts only on the current item.
    connect(cxTL5960, &QTreeWidget::itemDoubleClicked, this,
        [this](QTreeWidgetItem *item, int) { TreeDoubleClicked(item); });
    cxTL5960->installEventFilter(this); // Enter opens the selected item's window
    Mdi = new QMdiArea(Splitter1);
    setAcceptDrops(true); // a data file dropped on the window opens
    Mdi->setObjectName("Mdi");
    Splitter1->addWidget(pTree);
    Splitter1->addWidget(Mdi);
    Splitter1->setStretchFactor(1, 1);
    // Starting widths in pixels for the tree panel and the MDI area; the stretch factor gives any
    // later growth to the MDI area alone.
    Splitter1->setSizes({ 185, 700 });
    layout->addWidget(Splitter1, 1);
    setCentralWidget(central);
    // Editors come from the MakeEditor seam when it is set, otherwise from CreateEditor.
    m_windows = std::make_unique<WindowCommands>(
        context(),
        [this](int tag, const EditorContext &editorContext, QWidget *parent) {
            return MakeEditor ? MakeEditor(tag, editorContext, parent) : CreateEditor(tag, editorContext, parent);
        },
        Mdi);
    // Made after m_windows because it keeps a reference to it.
    m_edits = std::make_unique<EditCommands>(m_document, m_data, *m_windows);
    QList<QAction *> gridCommands;
    // The grid's commands by their rows, so their items are the table's.
    for (const Cmd::Command tag :
        { Cmd::GridCopy, Cmd::GridPaste, Cmd::GridClear, Cmd::GridInsert, Cmd::GridUp, Cmd::GridDown })
        gridCommands << action(QString::fromLatin1(Commands::Find(tag)->name));
    m_edits->setItems(findChild<QMenu *>(QStringLiteral("nEdit")), action("nUndo"), action("nRedo"), gridCommands);

    // Panels by index: 0 is cleared, 1 shows the date, 2 the clock, 3 the port, 4 the model and 5
    // the band.
    MainBar = MainWindowMenus::BuildStatusBar(this, m_panels);
    setStatusBar(MainBar);
    m_view = std::make_unique<ViewCommands>(
        pTree, action("nCool"), QList<QWidget *> { pBar, topBar }, action("nBar"), MainBar);

    // Hidden design labels whose captions a language file translates.
    lCom = new QLabel("Port: ", this);
    // Its text is the prefix RefreshStatus puts before the port name, so a translation of it shows
    // in the status bar.
    lCom->setObjectName("lCom");
    lCom->hide();
    // Its text starts each channel item's caption in RefreshTreeTexts.
    Label5 = new QLabel("No. - ", this);
    Label5->setObjectName("Label5");
    Label5->hide();

    Timer = new QTimer(this);
    Timer->setObjectName("Timer");
    // Ticks every second to update the clock panel.
    Timer->setInterval(1000);
    connect(Timer, &QTimer::timeout, this, &MainWindow::timerTick);
    Timer->start();
    // F1 in a modal dialog opens the help at the dialog's part of the manual.
    qApp->installEventFilter(this);
}

MainWindow::~MainWindow()
{
    // The commands go while the window and its document are whole: the editor
    // windows store what was typed into the document while they end.
    m_setup.reset();
    // m_edits goes before m_windows because it refers to it; the remaining commands go in reverse
    // declaration order, all before m_document, which is declared ahead of them.
    m_edits.reset();
    m_windows.reset();
}

void MainWindow::buildMenus()
{
    QMenuBar *bar = menuBar();
    MainWindowMenus::BuildMenus(bar, this, [this](int tag) { RunCommand(tag); });
    const MainWindowMenus::RecentItems recent
        = MainWindowMenus::BuildRecentItems(bar, this, [this](int index) { openRecent(index); });
    // FileCommands keeps the hidden recent items and separator so it can fill and show them.
    m_files->setRecentItems(recent.items, recent.separator);
}

QAction *MainWindow::action(const QString &name) const
{
    // Searches all descendants by object name and returns null when no action has that name.
    return findChild<QAction *>(name);
}

QTreeWidgetItem *MainWindow::ChannelItem(int n) const
{
    // Channel 1 is child 0, so channel 3 is child 2; null before the tree exists or for n outside
    // 1 to the child count.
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
    // showEvent comes every time the window is shown, so the start-up steps run on the first
    // showing only.
    if (m_shown)
        return;
    m_shown = true;
    SessionSettings &session = m_data.Session;
    // If the picture cannot be loaded, the MDI area keeps its own background.
    m_imBack = QPixmap(QStringLiteral(":/images/pic.svg"));
    if (!m_imBack.isNull())
        Mdi->setBackground(QBrush(m_imBack));
    action("T1")->setVisible(session.TestOnlineVisible);
    // Starts the document from the start image, which LoadDefaults then fills in place.
    m_document.image() = m_data.StartImage();
    LoadDefaults(m_document.image());
    SettlePortAtStartup(session, *cbCom);
    m_document.replaced(QString());
    // Translation comes before RefreshTreeTexts, because the tree texts are read from the
    // translated action hints and Label5.
    TranslateToChosen(this, session, true);
    RefreshTreeTexts();
    setWindowTitle(Product::Name());
    RefreshStatus();
    ShowChannelInformation();
    m_edits->refreshUndoActions();
    cxTL5960->expandAll();
    cxTL5960->setCurrentItem(m_root);
}

void MainWindow::RefreshStatus()
{
    const RadioImage &all = m_document.image();
    m_panels[0]->clear();
    m_panels[1]->setText(dateText(QDate::currentDate()));
    // Fills the clock at once instead of waiting for the first tick.
    timerTick();
    // The device behind a "COM" name tells which cable the panel means.
    m_panels[3]->setText(lCom->text() + PortDisplayName(m_data.Session.PortName));
    // At least 120 pixels, the width BuildStatusBar gave it, and wider when the port text needs
    // it.
    m_panels[3]->setFixedWidth(qMax(120, m_panels[3]->sizeHint().width()));
    m_panels[4]->setText(all.ModelName);
    m_panels[5]->setText(all.BandText);
    const QString file = m_document.fileName();
    // "[*]" is Qt's place for the unsaved mark: with file "a.dat" the title is the product name, "
    // [a.dat]", then the mark when modified.
    setWindowTitle((file.isEmpty() ? Product::Name() : Product::Name() + QStringLiteral(" [") + file + QLatin1Char(']'))
        + QStringLiteral("[*]"));
    m_document.sync();
    setWindowModified(m_document.isModified());
}

void MainWindow::timerTick()
{
    // 24-hour time with seconds, such as "14:05:09".
    m_panels[2]->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}

void MainWindow::RefreshTreeTexts()
{
    m_root->setText(0, Product::Name());
    for (const MainWindowMenus::TreeItem &t : std::as_const(m_items))
        t.item->setText(0, action(QString::fromLatin1(t.action))->statusTip());
    for (int n = 1; m_channels && n <= m_channels->childCount(); ++n)
        ChannelItem(n)->setText(0, Label5->text() + QLatin1Char(' ') + QString::number(n));
}

void MainWindow::TreeDoubleClicked(QTreeWidgetItem *item)
{
    // A null item or a double click on an item other than the current one does nothing.
    if (!item || item != cxTL5960->currentItem())
        return;
    // StateRole holds the command tag stored when the tree was built; the root holds -1.
    const int state = item->data(0, StateRole).toInt();
    if (state == Cmd::ChannelEdit && item->parent())
        m_document.setCurrentChannel(item->parent()->indexOfChild(item) + 1);
    RunCommand(state);
}

// ---- help ----

namespace
{

// The part of the manual each modal window belongs to, by its name.
QString helpSectionOf(const QWidget *window)
{
    // Dialog object names mapped to manual anchors; the first matching name wins.
    static const std::pair<const char *, const char *> sections[] = { { "fWriteRadio", "write" }, { "fFleet", "fleet" },
        { "fReadRadio", "read" }, { "fSetPort", "connect" }, { "fModel", "model" }, { "fSetLanguage", "language" },
        { "fToneOption", "tones" }, { "fCompare", "write" }, { "fImportReport", "files" } };
    for (const auto &[name, section] : sections)
        if (window->objectName() == QLatin1String(name))
            return QString::fromLatin1(section);
    // Any other message box goes to the "messages" section, and any other window gets an empty
    // section.
    return qobject_cast<const QMessageBox *>(window) ? QStringLiteral("messages") : QString();
}

} // namespace

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Receives the tree's events and, through the application filter, every event in the program.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Only a plain Enter acts; Enter with a modifier passes on to the tree.
        if (watched == cxTL5960 && enter && key->modifiers() == Qt::NoModifier) {
            TreeDoubleClicked(cxTL5960->currentItem());
            return true;
        }
        // The main window's F1 does not reach into a modal dialog.
        QWidget *modal = QApplication::activeModalWidget();
        auto *target = qobject_cast<QWidget *>(watched);
        // The key must belong to the modal dialog's own window, so F1 elsewhere is left to normal
        // handling.
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier && modal && target
            && target->window() == modal) {
            OpenHelp(helpSectionOf(modal), modal);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- the dispatcher ----

void MainWindow::RunCommand(int tag)
{
    // Typed text is stored and recorded as its own history step before any command runs, even a
    // tag with no row.
    EndAllEditing();
    RecordHistory();
    const Commands::Row *row = Commands::Find(tag);
    if (!row)
        return;
    // A row's step wins over its editor window, and its editor window over its modal dialog; a row
    // with none of them does nothing.
    if (row->step)
        row->step({ *m_files, *m_edits, *m_program, *m_setup, *m_view, *m_windows });
    else if (row->editor)
        m_windows->bringUp(tag);
    else if (row->modal)
        runModal(tag);
}

bool MainWindow::runModal(int tag)
{
    // A RunModal seam, when set, replaces RunModalCommand for every modal command.
    return RunModal ? RunModal(tag, context(), this) : RunModalCommand(tag, context(), this);
}

void MainWindow::RecordHistory()
{
    m_document.takeEdits();
}

void MainWindow::documentChanged(Document::Change what)
{
    // The editor windows follow the document themselves; this is the main window's part.
    switch (what) {
    // The editor windows follow these changes themselves, so the main window has nothing to do.
    case Document::Change::ChannelForm:
    case Document::Change::ChannelGrid:
    case Document::Change::Options: break;
    case Document::Change::Restored:
        // The status panels and title are read again from the restored image.
        RefreshStatus(); // an undo may bring another band back
        break;
    case Document::Change::Replaced:
        RefreshStatus();
        // The open editors showed the old image, so they close, and the channel grid opens again
        // for the new one.
        CloseEditorWindows();
        ShowChannelInformation();
        break;
    }
}

void MainWindow::languageChanged()
{
    RefreshStatus();
    // Open editor windows are closed instead of being translated in place; the channel grid then
    // opens again.
    CloseEditorWindows();
    RefreshTreeTexts();
    ShowChannelInformation();
    m_edits->refreshUndoActions();
}

// ---- files ----

bool MainWindow::OpenDataFile(const QString &path, bool askSave)
{
    // The same steps that come before a command: typed text counts before the save question.
    EndAllEditing();
    RecordHistory();
    return m_files->openDataFile(path, askSave);
}

void MainWindow::openRecent(int index)
{
    EndAllEditing();
    RecordHistory();
    m_files->openRecentFile(index);
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // Accepts the drag when any URL is a local file ending in ".dat" in any case, such as "A.DAT";
    // otherwise the drop is refused.
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile() && url.toLocalFile().endsWith(QLatin1String(".dat"), Qt::CaseInsensitive)) {
            event->acceptProposedAction();
            return;
        }
}

void MainWindow::dropEvent(QDropEvent *event)
{
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile() && url.toLocalFile().endsWith(QLatin1String(".dat"), Qt::CaseInsensitive)) {
            event->acceptProposedAction();
            // After the drop has ended: the save question must not run inside it.
            QTimer::singleShot(0, this, [this, path = url.toLocalFile()] { OpenDataFile(path); });
            return;
        }
}

// ---- closing ----

void MainWindow::closeEvent(QCloseEvent *event)
{
    const SessionSettings &session = m_data.Session;
    const LanguageTexts &t = m_data.Texts;
    EndAllEditing();
    RecordHistory(); // what was typed counts, and only a real change asks to be saved
    // Any answer but Yes keeps the window open.
    if (m_prompter->ShowPrompt(t.Confirmation, t.ExitProgram, Prompt::YesNo) != Prompt::Yes) {
        event->ignore();
        return;
    }
    // Changes the user asked to keep are never dropped by a failed save; Cancel stays.
    if (!m_files->querySave()) {
        event->ignore();
        return;
    }
    QString error;
    // A failure to write the settings is reported, but the window still closes.
    if (!SaveSettings(session, &error))
        ShowMessage(*m_prompter, t,
            t.Text("SettingsNotSaved", "The settings could not be saved in %1: %2")
                .arg(QDir::toNativeSeparators(Settings::WritePath(session.AppFolder)), LocalFileReason(error, t)),
            Prompt::Error);
    event->accept();
}
