// Saves pictures of "Program Several Radios", for a look under Xvfb:
// fleet_screens <program folder> <language index> <out folder>.
// The window before a start (the ports listed, USB adapters first), and
// with a start of the serial numbers marked as unusable; a
// production line of five cables with its rows in different states (one
// being written, one waiting for its next radio, one refused for the other
// model, one whose check failed, one that failed part-way, the last three
// waiting to be taken off); the window after Stop, offering Stop Now; its
// question; the window once all has stopped, its rows with their reasons.

#include "FakeHost.h"
#include "ScreenSetup.h"
#include "VirtualRadio.h"
#include "core/image/ChannelCodec.h"
#include "core/image/Defaults.h"
#include "core/session/DataModule.h"
#include "gui/dialogs/FleetDialog.h"
#include "gui/support/MessagePrompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <vector>

namespace
{

// Waits until done says so, or the time is up.
bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        SettleScreen(20);
    return done();
}

// The message boxes, each pictured as it shows and then answered No (or Ok).
struct PicturingPrompter : Prompter {
    MessageBoxPrompter boxes;
    QString file;
    int ShowPrompt(const QString &caption, const QString &text, int kind) override
    {
        const QString picture = file;
        QTimer::singleShot(150, [picture] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            if (!picture.isEmpty())
                SavePicture(box, picture);
            QAbstractButton *answer = box->button(QMessageBox::No);
            (answer ? answer : box->button(QMessageBox::Ok))->click();
        });
        return boxes.ShowPrompt(caption, text, kind);
    }
};

QString stateOf(const FleetDialog &dialog, int row)
{
    const QTableWidgetItem *item = dialog.gvRadios->item(row, FleetDialog::ColState);
    return item ? item->text() : QString();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 4)
        return 2;
    QTemporaryDir tmp;
    qputenv("XDG_DATA_HOME", QFile::encodeName(tmp.path()));
    // The pictures' own settings: the next serial number is kept there.
    const QString programFolder = tmp.filePath(QStringLiteral("program/"));
    QDir().mkpath(programFolder);
    for (const char *name : { "SysInfo.Ini", "English.Ini", "Chinese.Ini" })
        QFile::copy(QString::fromLocal8Bit(argv[1]) + '/' + QLatin1String(name), programFolder + QLatin1String(name));
    ImageModule data(programFolder);
    const QString out = SetUpScreens(data, argv[2], argv[3]);
    const QString lang = data.Session.LanguageName;
    data.Image = data.StartImage();
    LoadDefaults(data.Image);
    const auto picture = [&](const char *name) { return out + QStringLiteral("fleet_%1_%2.png").arg(name, lang); };
    const QString dataFile = QStringLiteral("/home/dealer/plans/north-site.dat");
    PicturingPrompter prompter;
    OpenDocument document(data, prompter);
    document.document.saved(dataFile);

    // Before a start: the ports as the system lists them, USB adapters first.
    {
        const QStringList devices { QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyUSB0"),
            QStringLiteral("/dev/ttyUSB1"), QStringLiteral("/dev/ttyACM0") };
        FleetDialog dialog(document, nullptr, &devices);
        dialog.show();
        SettleScreen(200);
        dialog.chPorts[0]->setChecked(true);
        dialog.chPorts[1]->setChecked(true);
        SavePicture(&dialog, picture("setup"));
        // A start the numbers cannot begin with, marked at its field.
        dialog.rbNumbered->setChecked(true);
        dialog.edStart->setText(QStringLiteral("A00X"));
        dialog.btnStart->click();
        SettleScreen(100);
        SavePicture(&dialog, picture("bad_start"));
    }

    // A line of five cables, numbered from A0101.
    std::vector<std::unique_ptr<Sim>> radios;
    const auto line = [&](const QStringList &args) {
        radios.push_back(std::make_unique<Sim>(args, 0));
        return radios.back()->path;
    };
    const QStringList ports {
        // Slow: still being written when the others have ended.
        line({ QStringLiteral("--pace"), QStringLiteral("--radios"), QStringLiteral("@R1,@R2"), QStringLiteral("--gap"),
            QStringLiteral("3") }),
        line({ QStringLiteral("--radios"), QStringLiteral("@R3,@R4"), QStringLiteral("--gap"), QStringLiteral("30"),
            QStringLiteral("--leave-after"), QStringLiteral("1000") }),
        line({ QStringLiteral("--radios"), QStringLiteral("@R5"), QStringLiteral("--fault"),
            QStringLiteral("other-model"), QStringLiteral("--leave-after"), QStringLiteral("1000") }),
        // The check (its fourth session, after the look, the backup and the
        // write) stops answering: written, check failed, and the radio stays.
        line({ QStringLiteral("--radios"), QStringLiteral("@R6"), QStringLiteral("--fault"),
            QStringLiteral("no-reply:10"), QStringLiteral("--fault-session"), QStringLiteral("4"),
            QStringLiteral("--leave-after"), QStringLiteral("1000") }),
        line({ QStringLiteral("--radios"), QStringLiteral("@R7"), QStringLiteral("--fault"),
            QStringLiteral("refuse:20"), QStringLiteral("--leave-after"), QStringLiteral("1000") }),
    };
    const QStringList none;
    FleetDialog dialog(document, nullptr, &none);
    dialog.show();
    SettleScreen(200);
    for (const QString &port : ports) {
        dialog.edDevice->setText(port);
        dialog.btnAdd->click();
    }
    dialog.chLine->setChecked(true);
    dialog.rbNumbered->setChecked(true);
    dialog.edStart->setText(QStringLiteral("A0101"));
    dialog.btnStart->click();
    auto *slow = qobject_cast<QProgressBar *>(dialog.gvRadios->cellWidget(0, FleetDialog::ColProgress));
    waitFor(
        [&] {
            return stateOf(dialog, 0) == data.Texts.Text("FleetWriting", "Writing") && slow && slow->value() >= 45
                && dialog.gvRadios->item(4, FleetDialog::ColModel)->text().size() > 0
                && !dialog.gvRadios->item(4, FleetDialog::ColTime)->text().isEmpty();
        },
        60000);
    dialog.gvRadios->setCurrentCell(2, FleetDialog::ColPort);
    SavePicture(&dialog, picture("line"));

    // Stop: no further radio; the button offers Stop Now, which asks first.
    dialog.btnStop->click();
    SavePicture(&dialog, picture("stopping"));
    prompter.file = picture("stop_now_question");
    dialog.btnStopNow->click();
    prompter.file.clear();
    waitFor([&] { return !dialog.Running(); }, 60000);
    dialog.gvRadios->setCurrentCell(4, FleetDialog::ColPort);
    SavePicture(&dialog, picture("stopped"));
    return 0;
}
