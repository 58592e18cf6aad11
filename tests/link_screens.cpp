// Saves pictures of the write dialog (before Ok and while it writes), the
// check's message after a block stored wrong, and the comparison window, for
// a look under Xvfb: link_screens <program folder> <language index> <out folder>.

#include "ScreenSetup.h"
#include "core/session/DataModule.h"
#include "core/text/ScriptedPrompter.h"
#include "core/session/Settings.h"
#include "core/image/ChannelCodec.h"
#include "core/image/ChannelEntry.h"
#include "core/image/ImageDiff.h"
#include "gui/dialogs/CompareDialog.h"
#include "gui/dialogs/TransferDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

namespace
{

void settle(int ms = 50)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

void save(QWidget *w, const QString &file)
{
    settle();
    w->grab().save(file);
}

// Shows each message as the program's message box does, pictures those whose
// text starts with one of the given beginnings, and answers them.
struct PicturingPrompter : TPrompter {
    QString out;
    QString lang;
    int ShowPrompt(const QString &caption, const QString &text, int kind) override
    {
        QMessageBox box(Prompt::IsQuestion(kind) ? QMessageBox::Question : QMessageBox::Information, caption, text,
            Prompt::IsQuestion(kind) ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
        box.show();
        save(&box, out + QStringLiteral("message_%1_%2.png").arg(++count).arg(lang));
        return Prompt::IsQuestion(kind) ? Prompt::No : Prompt::Ok;
    }
    int count = 0;
};

// A paced virtual radio with a fault.
QString startRadio(QProcess &sim, const QStringList &args)
{
    sim.start(QStringLiteral(SIM_PATH), args);
    sim.waitForStarted(5000);
    while (!sim.canReadLine() && sim.waitForReadyRead(5000)) { }
    return QString::fromLocal8Bit(sim.readLine()).trimmed();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 4)
        return 2;
    QTemporaryDir tmp;
    qputenv("XDG_DATA_HOME", QFile::encodeName(tmp.path()));
    DataModule data(QString::fromLocal8Bit(argv[1]) + '/');
    const QString out = SetUpScreens(data, argv[2], argv[3]);
    const QString lang = data.All.LanguageName;
    data.BindStartModel();
    ScriptedPrompter quiet;
    ApplyChannelEntry(data.All, data.Texts, quiet, 1, GridColumn::Rx, QStringLiteral("451.125"));
    ApplyChannelEntry(data.All, data.Texts, quiet, 3, GridColumn::Rx, QStringLiteral("452.5"));

    // The write dialog before Ok and while it writes; a block stored wrong
    // makes the check's message.
    PicturingPrompter prompter;
    prompter.out = out;
    prompter.lang = lang;
    {
        QProcess sim;
        data.All.PortName = startRadio(sim,
            { QStringLiteral("--pace"), QStringLiteral("--sessions"), QStringLiteral("3"), QStringLiteral("--fault"),
                QStringLiteral("altered:4") });
        WriteDialog dialog(data, prompter);
        dialog.SetBackupFolder(tmp.filePath(QStringLiteral("backups")));
        dialog.chBackup->setChecked(true);
        dialog.chVerify->setChecked(true);
        dialog.show();
        save(&dialog, out + QStringLiteral("write_%1.png").arg(lang));
        dialog.btnOk->click();
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 30000 && !(dialog.Job().step() == Link::Job::WriteStep && dialog.pBar->value() > 20))
            settle(20);
        save(&dialog, out + QStringLiteral("writing_%1.png").arg(lang));
        while (t.elapsed() < 60000 && dialog.Running())
            settle(20);
        save(&dialog, out + QStringLiteral("written_%1.png").arg(lang));
        sim.kill();
        sim.waitForFinished(2000);
    }

    // The comparison window: the open data against a file with other values.
    TALL other = data.All;
    EncodeChannelField(other, 1, 6, QStringLiteral("1")); // narrow
    ApplyChannelEntry(other, data.Texts, quiet, 3, GridColumn::Rx, QStringLiteral("453"));
    other.RadioImage[321] = 3; // squelch level
    other.RadioImage[300] = 0x12;
    const DiffNames names
        = DiffNames::Load(data.All.AppFolder, data.All.LanguageIndex > 0 ? lang : QString(), data.Texts);
    const auto diffs = DiffMemories(
        RadioMemoryOf(data.All.RadioImage.data()), RadioMemoryOf(other.RadioImage.data()), data.Bands, names);
    CompareDialog window(data, diffs, data.Texts.Text("CompareOpenData", "Open data"),
        data.Texts.Text("CompareFile", "File"),
        QStringLiteral("/home/user/fleet.dat\n")
            + data.Texts.Text("CompareCount", "%1 fields differ.").arg(diffs.size()));
    window.show();
    save(&window, out + QStringLiteral("compare_%1.png").arg(lang));
    return 0;
}
