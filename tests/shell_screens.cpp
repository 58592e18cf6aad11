// Saves pictures of the main window and the shell's dialogs, for a look
// under Xvfb: shell_screens <program folder> <language index> <out folder>.

#include "ScreenSetup.h"
#include "ScriptedPrompter.h"
#include "core/image/ChannelEntry.h"
#include "core/session/DataModule.h"
#include "core/session/Settings.h"
#include "core/text/PromptCaption.h"
#include "gui/dialogs/AboutBox.h"
#include "gui/dialogs/LanguageDialog.h"
#include "gui/dialogs/ModelDialog.h"
#include "gui/dialogs/PortDialog.h"
#include "gui/dialogs/TransferDialogs.h"
#include "gui/editors/ChannelForm.h"
#include "gui/editors/ChannelGrid.h"
#include "gui/editors/OptionWindows.h"
#include "gui/editors/RadioInfoWindows.h"
#include "gui/editors/TestFrequencyDialog.h"
#include "gui/editors/TonePicker.h"
#include "gui/mainwindow/Commands.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/support/MessagePrompter.h"
#include "report/PrintData.h"
#include "report/Report.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

// Pending events are handled once first, so a show, resize, click or value set just before is
// painted; grab() renders only this widget and its children, not what lies over it on the screen.
static void save(QWidget *w, const QString &file)
{
    QApplication::processEvents();
    w->grab().save(file);
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Fewer than the program folder, language index and out folder: status 2, and nothing is shown
    // or saved.
    if (argc < 4)
        return 2;
    // Set on the application, so every window pictured below carries the same icon in its frame.
    QApplication::setWindowIcon(QIcon(":/images/tl5960s.svg"));
    ImageModule data(QString::fromLocal8Bit(argv[1]) + '/');
    // The returned text is used as a prefix: each picture's name is appended to it directly, as in
    // out + "main_".
    const QString out = SetUpScreens(data, argv[2], argv[3]);
    // The language name ends every file name, so runs in several languages save their pictures
    // side by side in one folder.
    const QString tag = data.Session.LanguageName;

    ScriptedPrompter prompter;
    MainWindow main(data, &prompter);
    // Maximized first; the rounds of events below let the window reach its final size before the
    // first picture.
    main.showMaximized();
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    // The tree's current item is channel 3, so the first picture shows a selection.
    main.cxTL5960->setCurrentItem(main.ChannelItem(3));
    save(&main, out + "main_" + tag + ".png");

    // A few channels, then the editors over them.
    const char *channels[][3] = { { "1", "451.125", "88.5" }, { "2", "452.5", "D023N" }, { "5", "455.0125", "" } };
    // Each row is channel number, receive frequency and decoding tone; the tone is entered only
    // when its text is not empty, so channel 5 gets none.
    for (const auto &c : channels) {
        const int n = QString(c[0]).toInt();
        ApplyChannelEntry(main.OpenDocument().image(), data.Texts, n, GridColumn::Rx, c[1], nullptr);
        if (*c[2])
            ApplyChannelEntry(main.OpenDocument().image(), data.Texts, n, GridColumn::DecTone, c[2], nullptr);
    }
    // An empty text for channel 5's transmit frequency, entered after its receive frequency.
    ApplyChannelEntry(main.OpenDocument().image(), data.Texts, 5, GridColumn::Tx, QString(), nullptr);
    // Called once after all direct changes of the image, before the grid is looked up and
    // pictured.
    main.OpenDocument().replaced(QString());
    // Editor 10 is taken as the channel grid; it is used below for the cell selection, the popup
    // and the walk up to its subwindow.
    auto *grid = qobject_cast<ChannelGrid *>(main.FindEditor(10));
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    save(&main, out + "grid_main_" + tag + ".png");
    {
        // The picture of the README and the metainfo: the whole grid in a 1100 x 660 window.
        main.showNormal();
        main.resize(1100, 660);
        // Walks up from the grid to the subwindow that holds it; the subwindow is placed at 10,10
        // and made 20 pixels narrower than the area's viewport, a 10 pixel margin on each side
        // (viewport 1080 wide: subwindow 1060).
        for (QWidget *w = grid; w; w = w->parentWidget())
            if (auto *sub = qobject_cast<QMdiSubWindow *>(w)) {
                sub->move(10, 10);
                sub->resize(sub->mdiArea()->viewport()->width() - 20, sub->height());
                break;
            }
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        save(&main, out + "store_main_" + tag + ".png");
        // Back to maximized, so every later picture has the same size as the first ones.
        main.showMaximized();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    // Row 2's W/N cell is selected and its box opened, so the picture shows the open list;
    // EndEditing then closes the editor before the form is opened.
    grid->SelectCell(2, ChannelGrid::ColWn);
    grid->ShownBox()->showPopup();
    save(grid, out + "grid_box_" + tag + ".png");
    grid->EndEditing();
    // Channel 2 becomes current, so the form that command 11 opens shows it.
    main.OpenDocument().setCurrentChannel(2);
    main.RunCommand(11);
    save(main.FindEditor(11), out + "form_" + tag + ".png");
    // Commands 12 to 16 each open one editor, found again by the same tag and saved as editor12_
    // to editor16_.
    for (int t : { 12, 13, 14, 15, 16 }) {
        main.RunCommand(t);
        save(main.FindEditor(t), out + QString("editor%1_").arg(t) + tag + ".png");
    }
    // One picker pictured three times: as shown, then after each radio button switches it to the
    // other kind of code.
    TonePicker picker(data.Session, &main);
    picker.show();
    save(&picker, out + "picker_ctcss_" + tag + ".png");
    picker.rDCSN->click();
    save(&picker, out + "picker_dcsn_" + tag + ".png");
    picker.rDCSI->click();
    save(&picker, out + "picker_dcsi_" + tag + ".png");
    TestFrequencyDialog test(main.context(), &main);
    test.show();
    save(&test, out + "testfreq_" + tag + ".png");
    EmbeddedMessageDialog message(data, &main);
    message.show();
    save(&message, out + "message_" + tag + ".png");

    // The rows are made once from the image; the preview calls the lambda whenever it needs pages,
    // each time with the current time.
    const PrintData rows = MakePrintData(main.OpenDocument().image(), data.Texts, data.Names());
    QPrinter printer;
    QPrintPreviewDialog preview(&printer, &main);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested,
        [&](QPrinter *p) { RenderReport(rows, *p, QDateTime::currentDateTime()); });
    preview.resize(900, 700);
    // Shown without exec(), so the grab happens without a blocking loop; hide() afterwards keeps
    // it out of the later pictures.
    preview.show();
    save(&preview, out + "preview_" + tag + ".png");
    preview.hide();

    // The model, language and about dialogs are shown non-modally and left open; each is grabbed
    // on its own, so those behind do not matter.
    ModelDialog model(main.OpenDocument().image(), data.Session, &main);
    model.show();
    save(&model, out + "model_" + tag + ".png");
    LanguageDialog language(data.Session, &main);
    language.show();
    save(&language, out + "language_" + tag + ".png");
    AboutBox about(data.Session, &main);
    about.show();
    save(&about, out + "about_" + tag + ".png");

    // The port name is set before each dialog is made, and the device list passed in stands for
    // the system's devices.
    data.Session.PortName = QStringLiteral("COM4");
    const QStringList devices { "/dev/ttyUSB0", "/dev/ttyUSB3", "/dev/ttyS0" };
    PortDialog port(data.Session, &main, &devices);
    port.show();
    save(&port, out + "port_" + tag + ".png");
    // Set before the read and write dialogs are made; the progress values are set by hand, since
    // no transfer runs.
    data.Session.PortName = QStringLiteral("/dev/null");
    ReadDialog read(main.context(), &main);
    read.show();
    read.pBar->setValue(17);
    save(&read, out + "read_" + tag + ".png");
    WriteDialog write(main.context(), &main);
    write.show();
    write.pBar->setValue(30);
    save(&write, out + "write_" + tag + ".png");

    // The port dialog with a device path in the Other device field.
    data.Session.PortName = QStringLiteral("/dev/pts/4");
    PortDialog other(data.Session, &main, &devices);
    other.show();
    save(&other, out + "port_other_" + tag + ".png");

    // Help in the program's own window, as F1 opens it where no viewer exists.
    main.CompiledHelpViewer = [] { return false; };
    main.RunCommand(60);
    if (auto *help = main.findChild<QDialog *>("fHelp")) {
        help->resize(900, 620);
        save(help, out + "help_" + tag + ".png");
    }

    // The boxes of a save over a file another program changed, and of a
    // settings file that could not be used at start, as the program shows them.
    MessageBoxPrompter boxes(&main);
    // Arms a timer before a blocking prompt: 300 ms later it grabs the active modal dialog and
    // rejects it, so ShowPrompt returns. It must be called before each prompt, once per box.
    auto shootBox = [&](const QString &file) {
        QTimer::singleShot(300, [file] {
            if (auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                save(box, file);
                box->reject();
            }
        });
    };
    shootBox(out + "changed_elsewhere_" + tag + ".png");
    boxes.ShowPrompt(PromptCaption(data.Texts, Prompt::YesNoCancel),
        data.Texts.Text("FileChangedElsewhere", "").arg(QDir::homePath() + "/fleet/van-3.dat"), Prompt::YesNoCancel);
    // The problem is set first, so SettingsWarning() builds its text from this path and reason.
    data.SettingsProblem = { QDir::homePath() + "/.config/tl5960s/SysInfo.Ini", "Permission denied" };
    shootBox(out + "start_warning_" + tag + ".png");
    boxes.ShowPrompt(PromptCaption(data.Texts, Prompt::Warning), data.SettingsWarning(), Prompt::Warning);

    // The import report of a plan with rows that do not fit, one with a control character.
    const QString plan = QDir::temp().filePath("tl5960s-screens-plan.csv");
    {
        // Row 1 fits; row 2 has an escape byte in its name and a frequency of 999; row 3 has a
        // frequency that is no number.
        QFile csv(plan);
        if (csv.open(QIODevice::WriteOnly))
            csv.write("Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,Mode\r\n"
                      "1,Depot,451.125000,,0.000000,,88.5,88.5,023,NN,FM\r\n"
                      "2,Yard\x1B,999.000000,,0.000000,,88.5,88.5,023,NN,FM\r\n"
                      "3,Gate,abc,,0.000000,,88.5,88.5,023,NN,NFM\r\n");
    }
    // The file chooser is replaced by the plan's path, and the timer is armed before the import,
    // whose report shows as a modal box.
    main.ChooseCsv = [plan](bool) { return plan; };
    shootBox(out + "import_report_" + tag + ".png");
    main.ImportChannels();
    QFile::remove(plan);

    // Qt's own boxes and dialogs in the language of the language file.
    QMessageBox box(QMessageBox::Question, data.Texts.Confirmation, data.Texts.SaveProgram,
        QMessageBox::Yes | QMessageBox::No, &main);
    box.show();
    save(&box, out + "msgbox_" + tag + ".png");
    box.hide();
    QFileDialog files(&main);
    // The widget dialog rather than the platform's, so the grab shows Qt's own dialog in the
    // language of the language file.
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setNameFilter(data.Texts.Text("DataFileFilter", "Data File(*.dat)"));
    files.setDirectory(QDir::homePath());
    files.resize(760, 480);
    files.show();
    save(&files, out + "filedialog_" + tag + ".png");
    files.hide();
    // The print dialog uses the same printer object as the preview above.
    QPrintDialog print(&printer, &main);
    print.show();
    save(&print, out + "printdialog_" + tag + ".png");
    print.hide();
    return 0;
}
