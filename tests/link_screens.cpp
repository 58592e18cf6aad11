// Saves pictures of the transfer windows and how each one ends, for a look
// under Xvfb: link_screens <program folder> <language index> <out folder>.
// The write dialog (before Ok, while it writes, after it); the one result of
// a write and its check, the same and different; a write the radio stopped
// answering half-way through (the dialog left for a retry); the write the
// user declined for another model; Compare With Radio, its read ending by itself and the
// comparison; the backup folder's message without a file manager.

#include "FakeHost.h"
#include "ScreenSetup.h"
#include "ScriptedPrompter.h"
#include "core/image/ChannelCodec.h"
#include "core/image/ChannelEntry.h"
#include "core/image/DataFile.h"
#include "core/image/Defaults.h"
#include "core/image/ImageDiff.h"
#include "core/session/DataModule.h"
#include "core/session/Settings.h"
#include "gui/dialogs/CompareDialog.h"
#include "gui/dialogs/TransferDialogs.h"
#include "gui/mainwindow/Commands.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/support/MessagePrompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace
{

// The program's own message boxes, each pictured as it shows and then
// answered: No to a question, Ok to the rest.
struct PicturingPrompter : Prompter {
    MessageBoxPrompter boxes;
    QString out, lang, scene;
    int count = 0;
    int ShowPrompt(const QString &caption, const QString &text, int kind) override
    {
        const QString file = out + QStringLiteral("%1_message%2_%3.png").arg(scene).arg(++count).arg(lang);
        QTimer::singleShot(150, [file] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            SavePicture(box, file);
            QAbstractButton *answer = box->button(QMessageBox::No);
            (answer ? answer : box->button(QMessageBox::Ok))->click();
        });
        return boxes.ShowPrompt(caption, text, kind);
    }
    void begin(const char *name)
    {
        scene = QString::fromLatin1(name);
        count = 0;
    }
};

// A virtual radio; its device path is the first line it prints.
QString startRadio(QProcess &sim, const QStringList &args)
{
    sim.start(QStringLiteral(SIM_PATH), args);
    sim.waitForStarted(5000);
    while (!sim.canReadLine() && sim.waitForReadyRead(5000)) { }
    return QString::fromLocal8Bit(sim.readLine()).trimmed();
}

void stopRadio(QProcess &sim)
{
    sim.kill();
    sim.waitForFinished(2000);
}

// Runs a write with the boxes set, until it is over, picturing the dialog
// under the given names (before, while writing, after; empty: not pictured).
void write(ImageModule &data, Prompter &prompter, const QString &backups, bool check, const QStringList &pictures)
{
    OpenDocument document(data, prompter);
    WriteDialog dialog(document);
    dialog.SetBackupFolder(backups);
    dialog.chBackup->setChecked(true);
    dialog.chVerify->setChecked(check);
    dialog.show();
    if (!pictures.value(0).isEmpty())
        SavePicture(&dialog, pictures[0]);
    dialog.btnOk->click();
    QElapsedTimer t;
    t.start();
    if (!pictures.value(1).isEmpty()) {
        while (t.elapsed() < 30000 && !(dialog.Job().step() == Link::Job::WriteStep && dialog.pBar->value() > 20))
            SettleScreen(20);
        SavePicture(&dialog, pictures[1]);
    }
    while (t.elapsed() < 60000 && (dialog.Running() || !dialog.btnOk->isEnabled()))
        SettleScreen(20);
    if (!pictures.value(2).isEmpty())
        SavePicture(&dialog, pictures[2]);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 4)
        return 2;
    QTemporaryDir tmp;
    qputenv("XDG_DATA_HOME", QFile::encodeName(tmp.path()));
    ImageModule data(QString::fromLocal8Bit(argv[1]) + '/');
    const QString out = SetUpScreens(data, argv[2], argv[3]);
    const QString lang = data.Session.LanguageName;
    data.Image = data.StartImage();
    LoadDefaults(data.Image);
    ApplyChannelEntry(data.Image, data.Texts, 1, GridColumn::Rx, QStringLiteral("451.125"), nullptr);
    ApplyChannelEntry(data.Image, data.Texts, 3, GridColumn::Rx, QStringLiteral("452.5"), nullptr);
    const QString backups = tmp.filePath(QStringLiteral("backups"));
    PicturingPrompter prompter;
    prompter.out = out;
    prompter.lang = lang;
    const auto picture = [&](const char *name) { return out + QStringLiteral("%1_%2.png").arg(name, lang); };

    // A write with its check: one result, the radio the same.
    {
        QProcess sim;
        data.Session.PortName = startRadio(sim, { QStringLiteral("--sessions"), QStringLiteral("3") });
        prompter.begin("checked_same");
        write(data, prompter, backups, true, { QString(), QString(), picture("checked_same") });
        stopRadio(sim);
    }
    // The same with a block the radio stored wrong: one result naming the field.
    {
        QProcess sim;
        data.Session.PortName = startRadio(sim,
            { QStringLiteral("--pace"), QStringLiteral("--sessions"), QStringLiteral("3"), QStringLiteral("--fault"),
                QStringLiteral("altered:4") });
        prompter.begin("checked_different");
        write(data, prompter, backups, true, { picture("write"), picture("writing"), picture("checked_different") });
        stopRadio(sim);
    }
    // A radio of the other model, and No to writing it anyway: nothing was
    // written, and the dialog is ready for the next try.
    {
        QProcess sim;
        data.Session.PortName = startRadio(sim, { QStringLiteral("--fault"), QStringLiteral("other-model") });
        prompter.begin("declined");
        write(data, prompter, backups, false, { QString(), QString(), picture("declined") });
        stopRadio(sim);
    }
    // A radio that stops answering half-way through the write (after its
    // backup): the message names the backup, and the dialog stays for a retry.
    {
        QProcess sim;
        data.Session.PortName = startRadio(sim,
            { QStringLiteral("--sessions"), QStringLiteral("3"), QStringLiteral("--fault"),
                QStringLiteral("no-reply:10"), QStringLiteral("--fault-session"), QStringLiteral("2") });
        prompter.begin("half_written");
        write(data, prompter, backups, false, { QString(), QString(), picture("half_written") });
        stopRadio(sim);
    }

    // Compare With Radio: the read ends by itself and the comparison follows.
    {
        BoundModule radio(0xF4);
        ApplyChannelEntry(radio.Image, radio.Texts, 3, GridColumn::Rx, QStringLiteral("453"), nullptr);
        radio.Image.Bytes[321] = 3; // squelch level
        const QString memory = tmp.filePath(QStringLiteral("radio.dat"));
        WriteDataFile(radio.Image, memory);
        QProcess sim;
        FakeHost host(0xF4, data.Session.AppFolder);
        host.data.Session.LanguageIndex = data.Session.LanguageIndex;
        host.data.Session.LanguageName = lang;
        host.data.Texts = data.Texts;
        host.image().Bytes = data.Image.Bytes;
        host.data.Session.PortName = startRadio(sim, { QStringLiteral("--pace"), QStringLiteral("--memory"), memory });
        QTimer poll;
        poll.setInterval(20);
        bool readPictured = false;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *read = qobject_cast<ReadDialog *>(modal)) {
                if (read->btnOk->isEnabled() && read->pBar->value() == 0)
                    read->btnOk->click();
                else if (!readPictured && read->pBar->value() == read->pBar->maximum()) {
                    readPictured = true;
                    SavePicture(read, picture("compare_read"));
                }
            } else if (auto *compare = qobject_cast<CompareDialog *>(modal)) {
                poll.stop();
                SavePicture(compare, picture("compare_radio"));
                compare->btnClose->click();
            }
        });
        poll.start();
        RunModalCommand(72, host, nullptr);
        stopRadio(sim);
    }

    // Open Backup Folder on a desktop without a file manager: the message
    // with the folder's path, in a text that can be selected.
    {
        const QString tool = tmp.filePath(QStringLiteral("xdg-mime"));
        QFile script(tool);
        script.open(QIODevice::WriteOnly);
        script.write("#!/bin/sh\nexit 0\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(tmp.path()) + ':' + qgetenv("PATH"));
        MainWindow main(data, &prompter);
        main.OpenUrl = [](const QUrl &) { return true; };
        main.show();
        SettleScreen(200);
        prompter.begin("backup_folder");
        main.RunCommand(Cmd::OpenBackupFolder);
    }
    return 0;
}
