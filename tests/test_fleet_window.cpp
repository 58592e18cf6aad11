// "Program Several Radios" against virtual radios, offscreen: opened from the
// menu by keys, one round and a production line, serial numbers per radio,
// Stop and its question, a line in the programming log for every radio, and
// the delivery report of the radios programmed in the window.

#include "CoreFixture.h"
#include "FakeHost.h"
#include "LiveWait.h"
#include "ScriptedPrompter.h"
#include "ShortWaits.h"
#include "VirtualRadio.h"
#include "core/fleet/ProgrammingLog.h"
#include "core/fleet/SerialNumber.h"
#include "core/fleet/SerialSeries.h"
#include "core/image/ChannelCodec.h"
#include "core/image/DataFile.h"
#include "core/link/Interruption.h"
#include "core/session/Settings.h"
#include "gui/dialogs/FleetDialog.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/support/SystemEnd.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSerialPort>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <functional>
#include <unistd.h>

namespace
{

// Runs script on the modal window named form once it is up (the command
// that opens it waits in the window's own loop), then sees that it goes.
struct WhenUp {
    QTimer poll;
    bool ran = false;
    WhenUp(const char *form, std::function<void(QDialog *)> script)
    {
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [this, form, script] {
            auto *window = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!window || window->objectName() != QLatin1String(form) || !window->isVisible())
                return;
            poll.stop();
            ran = true;
            script(window);
            if (window->isVisible()) // the script failed half-way
                window->done(QDialog::Rejected);
        });
        poll.start();
    }
};

QStringList column(const QTableWidget *table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << table->item(row, column)->text();
    return texts;
}

// The radio's memory as the virtual radio saved it: its serial number.
QString savedSerial(const QString &path)
{
    BoundModule radio(0xF4);
    return ReadDataFile(radio.Image, path).ok() ? SerialNumber::OfImage(radio.Image) : QStringLiteral("(unreadable)");
}

// The log's lines after its column line, each split at its commas (the test's
// paths have none).
QList<QStringList> logRows()
{
    QFile f(ProgrammingLog::DefaultPath());
    QList<QStringList> rows;
    if (!f.open(QIODevice::ReadOnly))
        return rows;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (int i = 1; i < lines.size(); ++i)
        rows << lines[i].split(QLatin1Char(','));
    return rows;
}

enum LogColumn { LogPort = 1, LogModel, LogBefore, LogAfter, LogDataFile, LogSha, LogResult, LogReason, LogBackup };

} // namespace

class TestFleetWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_folders = 0;

    // A program folder of its own for each test: the check boxes and the
    // next serial number are remembered there.
    QString newAppFolder()
    {
        const QString folder = m_dir.filePath(QStringLiteral("app%1/").arg(++m_folders));
        QDir().mkpath(folder);
        return folder;
    }

    // A click on a check box or radio button where its box is (a wide one
    // takes no click far right of its text).
    static void click(QAbstractButton *button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    // The window alone, over a program folder of its own, offering the devices given.
    struct Window {
        BoundModule dm;
        ScriptedPrompter prompter;
        QStringList devices;
        OpenDocument document;
        FleetDialog dialog;
        explicit Window(const QString &appFolder, const QStringList &present = {})
            : dm(0xF4, appFolder)
            , devices(present)
            , document(dm, prompter)
            , dialog(document, nullptr, &devices)
        {
            dialog.show();
        }
    };

    static void addDevice(FleetDialog &dialog, const QString &path)
    {
        QTest::keyClick(&dialog, Qt::Key_D, Qt::AltModifier); // "Other &device:"
        QVERIFY(dialog.edDevice->hasFocus());
        QTest::keyClicks(dialog.edDevice, path);
        QTest::keyClick(dialog.edDevice, Qt::Key_Return);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Backups and the programming log go below the test's folder, never the user's.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
        shortenLinkWaits();
    }

    void init() { QFile::remove(ProgrammingLog::DefaultPath()); }

    // Program > Program Several Radios by keys; two ports typed in and ticked;
    // one round: both radios written and checked, the counters, a log line a
    // radio, and the open data as it was.
    void oneRoundFromTheMenu()
    {
        ImageModule data(newAppFolder());
        data.LoadSettingsAndTexts();
        ScriptedPrompter prompter;
        MainWindow main(data, &prompter);
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        BoundModule plan(0xF4);
        EncodeChannelField(plan.Image, 1, Field::RxFreq, QStringLiteral("451.125"));
        const QString file = m_dir.filePath(QStringLiteral("fleet.dat"));
        QVERIFY(WriteDataFile(plan.Image, file).ok());
        QVERIFY(main.OpenDataFile(file, false));
        const RadioImageBytes before = main.OpenDocument().image().Bytes;
        QVERIFY(!main.isWindowModified());

        const QString saved1 = m_dir.filePath(QStringLiteral("round-1.dat"));
        const QString saved2 = m_dir.filePath(QStringLiteral("round-2.dat"));
        Sim sim1({ QStringLiteral("--save"), saved1 }, 3);
        Sim sim2({ QStringLiteral("--save"), saved2 }, 3);
        QStringList states, counters;
        QString shownFile;
        WhenUp fleet("fFleet", [&](QDialog *window) {
            auto *dialog = qobject_cast<FleetDialog *>(window);
            QVERIFY(dialog);
            // As a desktop does with a window that opens (the offscreen one does not).
            dialog->activateWindow();
            LIVE_TRY_COMPARE(QApplication::activeWindow(), dialog);
            shownFile = dialog->lbFileName->text();
            addDevice(*dialog, sim1.path);
            addDevice(*dialog, sim2.path);
            QCOMPARE(dialog->CheckedPorts(), (QStringList { sim1.path, sim2.path }));
            // Space toggles the port that has the focus.
            QCheckBox *last = dialog->chPorts.last();
            last->setFocus();
            QTest::keyClick(last, Qt::Key_Space);
            QVERIFY(!last->isChecked());
            QTest::keyClick(last, Qt::Key_Space);
            QVERIFY(last->isChecked());
            QTest::keyClick(dialog, Qt::Key_S, Qt::AltModifier); // "&Start", pressed a moment later
            LIVE_TRY_VERIFY(!dialog->btnStart->isEnabled());
            LIVE_TRY_VERIFY_WITH_TIMEOUT(!dialog->Running(), 30000);
            states = column(dialog->gvRadios, FleetDialog::ColState);
            counters << dialog->lbCounters->text();
            QTest::keyClick(dialog, Qt::Key_Escape);
            QVERIFY(!dialog->isVisible());
        });
        QTest::keyClick(&main, Qt::Key_P, Qt::AltModifier);
        auto *menu = main.findChild<QMenu *>(QStringLiteral("nProgram"));
        LIVE_TRY_VERIFY(menu->isVisible());
        QTest::keyClick(menu, Qt::Key_S); // "Program &Several Radios..."
        QVERIFY(fleet.ran);
        QCOMPARE(shownFile, QStringLiteral("fleet.dat"));
        QCOMPARE(states, (QStringList { "Done", "Done" }));
        QCOMPARE(counters, QStringList { "Written: 2  Failed: 0  Refused: 0" });
        QVERIFY(prompter.shown.isEmpty());

        // The radios hold the plan; the open data is as it was, and unchanged.
        BoundModule radio(0xF4);
        QVERIFY(ReadDataFile(radio.Image, saved1).ok());
        QCOMPARE(bytesAt(radio.Image.Bytes, 32, 16), bytesAt(before, 32, 16));
        QCOMPARE(main.OpenDocument().image().Bytes, before);
        QVERIFY(!main.isWindowModified());
        QVERIFY(!main.OpenDocument().isModified());
        QVERIFY(main.History().undoName().isEmpty());

        const QList<QStringList> log = logRows();
        QCOMPARE(log.size(), 2);
        QStringList ports;
        for (const QStringList &row : log) {
            ports << row.value(LogPort);
            QCOMPARE(row.value(LogDataFile), QDir::toNativeSeparators(file));
            QCOMPARE(row.value(LogResult), QStringLiteral("written and checked"));
            QCOMPARE(row.value(LogModel), QStringLiteral("TL-5960s(UHF)"));
            QCOMPARE(row.value(LogSha).size(), 64);
        }
        ports.sort();
        QStringList expected { sim1.path, sim2.path };
        expected.sort();
        QCOMPARE(ports, expected);
    }

    // Numbered from A0001: each radio its own number, in the radio and on its
    // row; a radio of the other model is refused on its row without a number;
    // the next number is remembered and offered the next time.
    void numberedSerials()
    {
        Window w(newAppFolder());
        FleetDialog &dialog = w.dialog;
        ScriptedPrompter &prompter = w.prompter;
        const QString saved1 = m_dir.filePath(QStringLiteral("numbered-1.dat"));
        const QString saved2 = m_dir.filePath(QStringLiteral("numbered-2.dat"));
        Sim sim1({ QStringLiteral("--save"), saved1 }, 3);
        Sim sim2({ QStringLiteral("--save"), saved2 }, 3);
        Sim other({ QStringLiteral("--fault"), QStringLiteral("other-model") });
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.lbFileName->text(), QStringLiteral("(unsaved image)"));
        QVERIFY(dialog.rbKeep->isChecked()); // several radios keep their numbers unless told
        // An example to keep, as text, with the rule beside it.
        QCOMPARE(dialog.edStart->text(), QStringLiteral("A0001"));
        QVERIFY2(dialog.lbStartRule->text().startsWith(QStringLiteral("Up to 16 letters and digits")),
            qPrintable(dialog.lbStartRule->text()));
        for (const QString &path : { sim1.path, sim2.path, other.path })
            addDevice(dialog, path);
        QTest::keyClick(&dialog, Qt::Key_M, Qt::AltModifier); // "Nu&mbered from", its example kept
        LIVE_TRY_VERIFY(dialog.rbNumbered->isChecked());
        QTest::mouseClick(dialog.btnStart, Qt::LeftButton);
        LIVE_TRY_VERIFY_WITH_TIMEOUT(!dialog.Running(), 30000);

        QCOMPARE(column(dialog.gvRadios, FleetDialog::ColState),
            (QStringList { "Done", "Done", "Refused: other model (TL-5960s(VHF))" }));
        QCOMPARE(column(dialog.gvRadios, FleetDialog::ColReason),
            (QStringList { "", "", "the radio is another model (TL-5960s(VHF))" }));
        QCOMPARE(dialog.lbCounters->text(), QStringLiteral("Written: 2  Failed: 0  Refused: 1"));
        // Radios that start together are numbered in the order of the ports.
        QCOMPARE(savedSerial(saved1), QStringLiteral("A0001"));
        QCOMPARE(savedSerial(saved2), QStringLiteral("A0002"));
        const QStringList serials = column(dialog.gvRadios, FleetDialog::ColSerial);
        QCOMPARE(serials[0], savedSerial(saved1));
        QCOMPARE(serials[1], savedSerial(saved2));
        QVERIFY(!serials[2].contains(QStringLiteral("A000")));
        // The ends look different, and the words say it as well.
        const QBrush done = dialog.gvRadios->item(0, FleetDialog::ColState)->background();
        const QBrush refused = dialog.gvRadios->item(2, FleetDialog::ColState)->background();
        QVERIFY(done.style() != Qt::NoBrush && refused.style() != Qt::NoBrush);
        QVERIFY(done.color() != refused.color());
        QCOMPARE(dialog.gvRadios->item(1, FleetDialog::ColState)->background(), done);
        // The refused row says why when it is chosen, and on which port.
        dialog.gvRadios->setFocus();
        QTest::keyClick(dialog.gvRadios, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(dialog.gvRadios->currentRow(), 2);
        QVERIFY2(dialog.lbDetail->text().startsWith(other.path + QStringLiteral(": Refused: other model")),
            qPrintable(dialog.lbDetail->text()));
        QVERIFY2(dialog.lbDetail->text().contains(QStringLiteral("The radio is a TL-5960s(VHF)")),
            qPrintable(dialog.lbDetail->text()));

        QString next, why;
        SerialSeries::Problem problem = SerialSeries::Problem::None;
        QVERIFY(SerialSeries::Peek(
            SerialSeries::DefaultPath(w.dm.Session.AppFolder), QStringLiteral("A0001"), &next, &problem, &why));
        QCOMPARE(next, QStringLiteral("A0003"));
        OpenDocument document(w.dm, prompter);
        FleetDialog again(document, nullptr, &w.devices);
        QCOMPARE(again.edStart->text(), QStringLiteral("A0003"));
        QVERIFY(prompter.shown.isEmpty());
        const QList<QStringList> log = logRows();
        QCOMPARE(log.size(), 3);
        QStringList results;
        for (const QStringList &row : log)
            results << row.value(LogResult);
        results.sort();
        QCOMPARE(results, (QStringList { "refused", "written and checked", "written and checked" }));
    }

    // Print Report (Alt+P) previews the delivery report of the radios this
    // window programmed, and only those: exported to PDF it holds each one's
    // serial number, result and the kept copy's SHA-256 the log holds.
    void printReport()
    {
        Window w(newAppFolder());
        FleetDialog &dialog = w.dialog;
        // A radio another program logged meanwhile is none of this window's.
        ProgrammingLog::Entry elsewhere
            = ProgrammingLog::Refusal(QStringLiteral("COM7"), QStringLiteral("TL-5960s(VHF)"), QString());
        elsewhere.serialBefore = QStringLiteral("ELSEWHERE1");
        QString error;
        QVERIFY2(ProgrammingLog::Append(ProgrammingLog::DefaultPath(), elsewhere, &error), qPrintable(error));
        Sim sim1({ QStringLiteral("--save"), m_dir.filePath(QStringLiteral("report-1.dat")) }, 3);
        Sim sim2({ QStringLiteral("--save"), m_dir.filePath(QStringLiteral("report-2.dat")) }, 3);
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (const QString &path : { sim1.path, sim2.path })
            addDevice(dialog, path);
        QTest::mouseClick(dialog.edStart, Qt::LeftButton);
        QTest::keyClicks(dialog.edStart, QStringLiteral("R0001"));
        QTest::mouseClick(dialog.btnStart, Qt::LeftButton);
        LIVE_TRY_VERIFY_WITH_TIMEOUT(!dialog.Running(), 30000);

        // In the preview: Export to PDF, the name pasted into the file dialog, Save.
        const QString pdf = m_dir.filePath(QStringLiteral("delivery.pdf"));
        bool typed = false;
        QTimer files;
        files.setInterval(20);
        connect(&files, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            auto *name = box ? box->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
            if (!name || !name->isVisible() || typed)
                return;
            typed = true;
            QGuiApplication::clipboard()->setText(pdf);
            QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
            QTest::mouseClick(box->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Save), Qt::LeftButton);
        });
        files.start();
        WhenUp preview("DeliveryPreview", [&](QDialog *window) {
            QVERIFY(qobject_cast<QPrintPreviewDialog *>(window));
            window->findChild<QAction *>(QStringLiteral("ExportPdf"))->trigger();
            window->reject();
        });
        // As a desktop does with a window that opens (the offscreen one does not).
        dialog.activateWindow();
        LIVE_TRY_COMPARE(QApplication::activeWindow(), &dialog);
        QTest::keyClick(&dialog, Qt::Key_P, Qt::AltModifier); // "&Print Report...", pressed a moment later
        LIVE_TRY_VERIFY(preview.ran);
        QVERIFY(typed);
        QVERIFY(w.prompter.shown.isEmpty());

        QProcess text;
        text.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
        QVERIFY(text.waitForFinished(20000));
        const QString report = QString::fromUtf8(text.readAllStandardOutput());
        const QList<QStringList> log = logRows();
        QCOMPARE(log.size(), 3);
        for (const QStringList &row : log.mid(1)) {
            QVERIFY2(report.contains(row.value(LogAfter)), qPrintable(report));
            QVERIFY2(report.contains(row.value(LogSha)), qPrintable(row.value(LogSha)));
        }
        QCOMPARE(report.count(QStringLiteral("written and checked")), 2);
        QVERIFY(report.contains(QStringLiteral("R0001")) && report.contains(QStringLiteral("R0002")));
        QVERIFY(!report.contains(QStringLiteral("ELSEWHERE1")) && !report.contains(QStringLiteral("refused")));
        QVERIFY2(report.contains(QStringLiteral("Channel plan")), qPrintable(report));
    }

    // A start that cannot begin says why, in a message and in the window,
    // and nothing is sent.
    void startRefused_data()
    {
        QTest::addColumn<bool>("tick");
        QTest::addColumn<QString>("start"); // numbered from this; empty: each keeps its own
        QTest::addColumn<bool>("logIsFolder");
        QTest::addColumn<QString>("message");
        QTest::newRow("no port ticked") << false << "" << false << "Tick the ports of the radios to write first.";
        QTest::newRow("the log cannot be written")
            << true << "" << true << "The programming log cannot be written, so no radio is written:\n";
    }

    void startRefused()
    {
        QFETCH(bool, tick);
        QFETCH(QString, start);
        QFETCH(bool, logIsFolder);
        QFETCH(QString, message);
        if (logIsFolder)
            QVERIFY(QDir().mkpath(ProgrammingLog::DefaultPath()));
        Window w(newAppFolder());
        FleetDialog &dialog = w.dialog;
        ScriptedPrompter &prompter = w.prompter;
        Sim sim({ QStringLiteral("--log") });
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        addDevice(dialog, sim.path);
        if (!tick)
            click(dialog.chPorts[0]);
        if (!start.isEmpty()) {
            QTest::mouseClick(dialog.edStart, Qt::LeftButton);
            dialog.edStart->selectAll();
            QTest::keyClicks(dialog.edStart, start);
        }
        QTest::mouseClick(dialog.btnStart, Qt::LeftButton);
        QDir().rmdir(ProgrammingLog::DefaultPath());
        // Titled by its kind: an error is no confirmation.
        QVERIFY(!prompter.shown.isEmpty());
        QVERIFY(!Prompt::IsQuestion(prompter.shown[0].kind));
        QVERIFY(prompter.shown[0].caption != QLatin1String("Confirmation"));
        QCOMPARE(prompter.shown.size(), 1);
        QVERIFY2(prompter.shown[0].text.startsWith(message), qPrintable(prompter.shown[0].text));
        QCOMPARE(dialog.lbStatus->text(), prompter.shown[0].text);
        QVERIFY(!dialog.Running());
        QVERIFY(dialog.btnStart->isEnabled());
        QCOMPARE(dialog.gvRadios->rowCount(), 0);
        QTest::qWait(300);
        QVERIFY2(sim.process.readAllStandardError().isEmpty(), "a frame went to the radio");
    }

    // A start the numbers cannot begin with is marked at its field, which
    // takes the focus: no message box, nothing sent. Typing there mends it.
    void badSerialStart_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("said");
        QTest::newRow("no trailing digits") << "A00X"
                                            << "\"A00X\" does not end in a digit.";
        QTest::newRow("empty") << ""
                               << "Type the serial number to start from.";
        QTest::newRow("not letters and digits") << "A-001"
                                                << "\"A-001\" holds more than letters and digits.";
        QTest::newRow("too long") << "A0000000000000001"
                                  << "\"A0000000000000001\" is longer than 16 characters.";
    }

    void badSerialStart()
    {
        QFETCH(QString, start);
        QFETCH(QString, said);
        Window w(newAppFolder());
        FleetDialog &dialog = w.dialog;
        Sim sim({ QStringLiteral("--log") });
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        addDevice(dialog, sim.path);
        QTest::keyClick(&dialog, Qt::Key_M, Qt::AltModifier);
        LIVE_TRY_VERIFY(dialog.rbNumbered->isChecked());
        dialog.edStart->setFocus();
        QTest::keyClick(dialog.edStart, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(dialog.edStart, Qt::Key_Delete);
        QTest::keyClicks(dialog.edStart, start);
        QTest::keyClick(&dialog, Qt::Key_S, Qt::AltModifier);
        LIVE_TRY_VERIFY(!dialog.lbStartRule->styleSheet().isEmpty());
        QVERIFY(w.prompter.shown.isEmpty());
        QVERIFY(!dialog.Running());
        QCOMPARE(dialog.gvRadios->rowCount(), 0);
        QVERIFY2(dialog.lbStartRule->text().startsWith(said + QStringLiteral(" Up to 16 letters and digits")),
            qPrintable(dialog.lbStartRule->text()));
        QVERIFY(dialog.edStart->styleSheet().contains(QStringLiteral("border")));
        QVERIFY(dialog.lbStartRule->styleSheet().contains(QStringLiteral("color")));
        QCOMPARE(QApplication::focusWidget(), dialog.edStart);
        QCOMPARE(dialog.edStart->accessibleDescription(), dialog.lbStartRule->text());
        // Typed over: the mark goes, the rule stays.
        QTest::keyClick(dialog.edStart, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(dialog.edStart, QStringLiteral("B0100"));
        QVERIFY(dialog.edStart->styleSheet().isEmpty());
        QVERIFY2(dialog.lbStartRule->text().startsWith(QStringLiteral("Up to 16 letters and digits")),
            qPrintable(dialog.lbStartRule->text()));
        QTest::qWait(300);
        QVERIFY2(sim.process.readAllStandardError().isEmpty(), "a frame went to the radio");
    }

    // While a radio is written or checked: Enter does nothing; Stop (or
    // Escape) starts no further radio and offers Stop Now, which asks first
    // with No as the default, in words true for as long as it waits (what
    // the radio is going through, what stopping would leave in it; a backup
    // named only when there is one). No lets the radio finish; Yes stops it,
    // and its row and line say what became of it. After Escape the window
    // stays with the results until it is closed once more.
    void stopWhileWriting_data()
    {
        QTest::addColumn<bool>("escape"); // Escape instead of the buttons
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("backup");
        QTest::addColumn<bool>("verify");
        QTest::addColumn<QString>("stage"); // the row's state when Stop is pressed
        QTest::addColumn<QString>("question"); // after its first line; %1 the port
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("logged");
        const QString writing
            = "%1 is being written: stopping now leaves it with part of the new data; write it again.";
        QTest::newRow("Stop, then No") << false << int(Prompt::No) << false << false << "Writing" << writing << "Done"
                                       << ""
                                       << "written";
        QTest::newRow("Escape, then No") << true << int(Prompt::No) << false << false << "Writing" << writing << "Done"
                                         << ""
                                         << "written";
        QTest::newRow("Stop, then Yes") << false << int(Prompt::Yes) << false << false << "Writing" << writing
                                        << "Failed: the radio holds part of the new data"
                                        << "stopped by the user"
                                        << "failed at block";
        QTest::newRow("Escape, then Yes, backed up")
            << true << int(Prompt::Yes) << true << false << "Writing"
            << "%1 is being written: stopping now leaves it with part of the new data; write it again or restore its "
               "backup."
            << "Failed: the radio holds part of the new data"
            << "stopped by the user"
            << "failed at block";
        QTest::newRow("Stop in the check, then Yes")
            << false << int(Prompt::Yes) << false << true << "Checking"
            << "%1 has been written and is being checked: stopping now only leaves its check undone."
            << "Written; the check was stopped"
            << "stopped by the user; the check was stopped before it finished"
            << "written";
    }

    void stopWhileWriting()
    {
        QFETCH(bool, escape);
        QFETCH(int, answer);
        QFETCH(bool, backup);
        QFETCH(bool, verify);
        QFETCH(QString, stage);
        QFETCH(QString, question);
        QFETCH(QString, state);
        QFETCH(QString, reason);
        QFETCH(QString, logged);
        Window w(newAppFolder());
        FleetDialog &dialog = w.dialog;
        ScriptedPrompter &prompter = w.prompter;
        // The step Stop falls in keeps to the wire's pace; the others need not.
        const int pacedSession = stage == QLatin1String("Writing") ? 1 + int(backup) : 2 + int(backup);
        Sim sim({ QStringLiteral("--pace-session"), QString::number(pacedSession) }, 1 + int(backup) + int(verify));
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        addDevice(dialog, sim.path);
        // The data file's number: keeping its own would read the radio first.
        click(dialog.rbFile);
        if (!backup)
            click(dialog.chBackup);
        if (!verify)
            click(dialog.chVerify);
        QVERIFY(dialog.rbFile->isChecked() && dialog.chBackup->isChecked() == backup
            && dialog.chVerify->isChecked() == verify);
        QTest::mouseClick(dialog.btnStart, Qt::LeftButton);
        auto *bar = qobject_cast<QProgressBar *>(dialog.gvRadios->cellWidget(0, FleetDialog::ColProgress));
        QVERIFY(bar);
        LIVE_TRY_COMPARE_WITH_TIMEOUT(dialog.gvRadios->item(0, FleetDialog::ColState)->text(), stage, 30000);
        // A few blocks into the step.
        const int begun = bar->value();
        LIVE_TRY_VERIFY_WITH_TIMEOUT(bar->value() >= begun + 3, 20000);
        QCOMPARE(dialog.gvRadios->item(0, FleetDialog::ColState)->text(), stage);
        for (const int key : { Qt::Key_Return, Qt::Key_Enter }) {
            QWidget *target = dialog.focusWidget() ? dialog.focusWidget() : static_cast<QWidget *>(&dialog);
            QTest::keyClick(target, Qt::Key(key));
        }
        QVERIFY(dialog.Running());
        QVERIFY(prompter.shown.isEmpty());

        auto press = [&](QPushButton *button) {
            if (escape)
                QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_Escape);
            else
                QTest::mouseClick(button, Qt::LeftButton);
        };
        press(dialog.btnStop);
        QVERIFY(dialog.Running());
        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.btnStop->isVisible());
        QVERIFY(dialog.btnStopNow->isVisible());
        QVERIFY2(dialog.lbStatus->text().startsWith(QStringLiteral("No further radio is started")),
            qPrintable(dialog.lbStatus->text()));
        QVERIFY(prompter.shown.isEmpty());
        prompter.answer({ answer });
        press(dialog.btnStopNow);
        QCOMPARE(prompter.shown.size(), 1);
        QCOMPARE(prompter.shown[0].kind, int(Prompt::YesNoDefaultNo));
        QCOMPARE(
            prompter.shown[0].text, QStringLiteral("Stop the radios being programmed now?\n") + question.arg(sim.path));
        QVERIFY(!prompter.shown[0].text.contains(QStringLiteral("block")));
        if (answer == Prompt::No)
            QVERIFY(dialog.Running());
        LIVE_TRY_VERIFY_WITH_TIMEOUT(!dialog.Running(), 30000);
        QCOMPARE(dialog.gvRadios->item(0, FleetDialog::ColState)->text(), state);
        QCOMPARE(dialog.gvRadios->item(0, FleetDialog::ColReason)->text(), reason);
        // The results stay, after Escape too, until the window is closed once more.
        QTest::qWait(200);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.lbStatus->text(), QStringLiteral("Finished."));
        QCOMPARE(dialog.gvRadios->rowCount(), 1);
        if (escape) {
            QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_Escape);
            QVERIFY(!dialog.isVisible());
        }
        QCOMPARE(prompter.shown.size(), 1);
        const QList<QStringList> log = logRows();
        QCOMPARE(log.size(), 1);
        QVERIFY2(log[0].value(LogResult).startsWith(logged), qPrintable(log[0].join(',')));
        QCOMPARE(log[0].value(LogReason), reason);
        // The row's details name the backup, where one was made, once.
        const QString backupPath = log[0].value(LogBackup);
        QCOMPARE(backupPath.isEmpty(), !backup);
        if (backup)
            QCOMPARE(dialog.lbDetail->text().count(backupPath), 1);
    }

    // SIGTERM (a logout, a shutdown) while a radio is written: the window
    // lets the radio go ("E"), logs it as stopped by the system and frees
    // the port before the program is told to end.
    void endedBySystem()
    {
        Window w(newAppFolder());
        FleetDialog &dialog = w.dialog;
        Sim sim({ QStringLiteral("--pace"), QStringLiteral("--log") }, 0);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        addDevice(dialog, sim.path);
        for (QAbstractButton *box :
            std::initializer_list<QAbstractButton *> { dialog.rbFile, dialog.chBackup, dialog.chVerify })
            click(box);
        int ended = 0;
        const auto catcher = CatchSystemEnd([&](int signal) { ended = signal; });
        QTest::mouseClick(dialog.btnStart, Qt::LeftButton);
        auto *bar = qobject_cast<QProgressBar *>(dialog.gvRadios->cellWidget(0, FleetDialog::ColProgress));
        QVERIFY(bar);
        LIVE_TRY_VERIFY_WITH_TIMEOUT(bar->value() >= 10, 20000);
        ::kill(::getpid(), SIGTERM);
        LIVE_TRY_COMPARE_WITH_TIMEOUT(ended, int(SIGTERM), 5000);
        QVERIFY(!dialog.Running());
        QVERIFY(!dialog.isVisible());
        QVERIFY(w.prompter.shown.isEmpty()); // nobody is asked while the system ends the program
        const QList<QStringList> log = logRows();
        QCOMPARE(log.size(), 1);
        QVERIFY2(log[0].value(LogResult).startsWith(QLatin1String("failed at block")), qPrintable(log[0].join(',')));
        QCOMPARE(log[0].value(LogReason), QStringLiteral("stopped by the system"));
        // The radio took its end byte, and the port is free for the next program.
        QByteArray radioLog;
        LIVE_TRY_VERIFY2_WITH_TIMEOUT(
            (radioLog += sim.process.readAllStandardError()).contains("<- 45"), radioLog.right(400).constData(), 5000);
        QSerialPort port(sim.path);
        QVERIFY2(port.open(QIODevice::ReadWrite), qPrintable(port.errorString()));
    }

    // A production line on one port: two radios come one after the other,
    // each is written and keeps its own serial number; Stop ends the waiting.
    void productionLine()
    {
        Window w(newAppFolder());
        FleetDialog &dialog = w.dialog;
        ScriptedPrompter &prompter = w.prompter;
        // The gap is longer than a look at the port takes (about a second), as
        // taking one radio off and putting the next on is.
        Sim line(
            { QStringLiteral("--radios"), QStringLiteral("@S1,@S2"), QStringLiteral("--gap"), QStringLiteral("1.5") },
            0);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        addDevice(dialog, line.path);
        dialog.chLine->setFocus();
        QTest::keyClick(dialog.chLine, Qt::Key_Space);
        QVERIFY(dialog.chLine->isChecked());
        QTest::mouseClick(dialog.btnStart, Qt::LeftButton);
        LIVE_TRY_COMPARE_WITH_TIMEOUT(
            dialog.lbCounters->text(), QStringLiteral("Written: 2  Failed: 0  Refused: 0"), 60000);
        // The second radio is taken off; the port waits for a third.
        LIVE_TRY_COMPARE_WITH_TIMEOUT(
            dialog.gvRadios->item(0, FleetDialog::ColState)->text(), QStringLiteral("Waiting for a radio"), 20000);
        QVERIFY(dialog.Running());
        QTest::mouseClick(dialog.btnStop, Qt::LeftButton);
        LIVE_TRY_VERIFY_WITH_TIMEOUT(!dialog.Running(), 5000);
        QCOMPARE(dialog.gvRadios->item(0, FleetDialog::ColState)->text(), QStringLiteral("Stopped"));
        QVERIFY(prompter.shown.isEmpty()); // nothing was being written: no question
        QVERIFY(dialog.isVisible());
        const QList<QStringList> log = logRows();
        QCOMPARE(log.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const QString serial = QStringLiteral("S%1").arg(i + 1);
            QCOMPARE(log[i].value(LogBefore), serial);
            QCOMPARE(log[i].value(LogAfter), serial);
            QCOMPARE(log[i].value(LogResult), QStringLiteral("written and checked"));
        }
    }

    // A port another program holds: its row says so in words, read by keys
    // alone (Tab to the table, an arrow to the row, the reason cell and the
    // details line under the table); Copy and Ctrl+C in the table give the
    // rows and the counters as tab-separated text.
    void heldPortReadByKeys()
    {
        Window w(newAppFolder());
        FleetDialog &dialog = w.dialog;
        Sim good({}, 3);
        Sim held({});
        QProcess holder; // another program with the device open
        holder.setStandardInputFile(held.path);
        holder.start(QStringLiteral("sleep"), { QStringLiteral("60") });
        QVERIFY(holder.waitForStarted(5000));
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        addDevice(dialog, good.path);
        addDevice(dialog, held.path);
        QTest::keyClick(&dialog, Qt::Key_S, Qt::AltModifier);
        LIVE_TRY_COMPARE(dialog.gvRadios->rowCount(), 2);
        LIVE_TRY_VERIFY_WITH_TIMEOUT(!dialog.Running(), 30000);
        QCOMPARE(dialog.lbCounters->text(), QStringLiteral("Written: 1  Failed: 1  Refused: 0"));
        const QString why = QStringLiteral("held by another program (sleep, process %1)").arg(holder.processId());

        // Tab from wherever the focus is until the table has it.
        for (int i = 0; i < 20 && QApplication::focusWidget() != dialog.gvRadios; ++i)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dialog, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), dialog.gvRadios);
        QTest::keyClick(dialog.gvRadios, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(dialog.gvRadios->currentRow(), 0);
        QVERIFY2(dialog.lbDetail->text().startsWith(good.path + QStringLiteral(": Done")),
            qPrintable(dialog.lbDetail->text()));
        QTest::keyClick(dialog.gvRadios, Qt::Key_Down);
        QCOMPARE(dialog.gvRadios->currentRow(), 1);
        QCOMPARE(dialog.gvRadios->item(1, FleetDialog::ColState)->text(), QStringLiteral("Failed"));
        QCOMPARE(dialog.gvRadios->item(1, FleetDialog::ColReason)->text(), why);
        const QStringList detail = dialog.lbDetail->text().split(QLatin1Char('\n'));
        QCOMPARE(detail.value(0), held.path + QStringLiteral(": Failed"));
        QCOMPARE(detail.value(1), why);
        QCOMPARE(dialog.gvRadios->item(1, FleetDialog::ColState)->data(Qt::AccessibleDescriptionRole).toString(),
            dialog.lbDetail->text());

        const QString expected = QStringLiteral("Port\tState\tProgress\tModel\tSerial number\tTime\tReason\n")
            + good.path + QStringLiteral("\tDone\t100 %\tTL-5960s(UHF)\t")
            + dialog.gvRadios->item(0, FleetDialog::ColSerial)->text() + QLatin1Char('\t')
            + dialog.gvRadios->item(0, FleetDialog::ColTime)->text() + QStringLiteral("\t\n") + held.path
            + QStringLiteral("\tFailed\t0 %\t\t\t") + dialog.gvRadios->item(1, FleetDialog::ColTime)->text()
            + QLatin1Char('\t') + why + QStringLiteral("\nWritten: 1  Failed: 1  Refused: 0\n");
        QApplication::clipboard()->clear();
        QTest::keyClick(dialog.gvRadios, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), expected);
        QApplication::clipboard()->clear();
        QTest::keyClick(&dialog, Qt::Key_O, Qt::AltModifier); // "C&opy"
        LIVE_TRY_COMPARE(QApplication::clipboard()->text(), expected);
        holder.kill();
        holder.waitForFinished(5000);
    }

    // A production line: a radio of the other model is refused, counted as
    // refused, and its row keeps saying so (with the model and the port)
    // after it is taken off, until the next radio comes and is written.
    void lineKeepsRefusedRow()
    {
        Window w(newAppFolder());
        FleetDialog &dialog = w.dialog;
        BoundModule uhf(0xF4);
        const QString uhfFile = m_dir.filePath(QStringLiteral("line-uhf.dat"));
        QVERIFY(WriteDataFile(uhf.Image, uhfFile).ok());
        // The refused radio leaves after three looks; the next comes 4 s later.
        Sim line({ QStringLiteral("--band"), QStringLiteral("136 - 174MHz"), QStringLiteral("--radios"),
                     QStringLiteral("@V1,%1@U2").arg(uhfFile), QStringLiteral("--gap"), QStringLiteral("4") },
            0);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        addDevice(dialog, line.path);
        QTest::keyClick(&dialog, Qt::Key_L, Qt::AltModifier);
        LIVE_TRY_VERIFY(dialog.chLine->isChecked());
        QTest::keyClick(&dialog, Qt::Key_S, Qt::AltModifier);
        LIVE_TRY_COMPARE(dialog.gvRadios->rowCount(), 1);
        QTableWidgetItem *state = dialog.gvRadios->item(0, FleetDialog::ColState);
        LIVE_TRY_COMPARE_WITH_TIMEOUT(
            state->text(), QStringLiteral("Refused: other model (TL-5960s(VHF)); take the radio off"), 20000);
        QCOMPARE(dialog.lbCounters->text(), QStringLiteral("Written: 0  Failed: 0  Refused: 1"));
        LIVE_TRY_COMPARE_WITH_TIMEOUT(
            state->text(), QStringLiteral("Refused: other model (TL-5960s(VHF)); waiting for the next radio"), 20000);
        QCOMPARE(dialog.gvRadios->item(0, FleetDialog::ColModel)->text(), QStringLiteral("TL-5960s(VHF)"));
        QCOMPARE(dialog.gvRadios->item(0, FleetDialog::ColReason)->text(),
            QStringLiteral("the radio is another model (TL-5960s(VHF))"));
        dialog.gvRadios->setFocus();
        QTest::keyClick(dialog.gvRadios, Qt::Key_Home, Qt::ControlModifier);
        QVERIFY2(dialog.lbDetail->text().startsWith(line.path + QStringLiteral(": Refused: other model")),
            qPrintable(dialog.lbDetail->text()));
        // The next radio: written, and the refusal still counted apart.
        LIVE_TRY_COMPARE_WITH_TIMEOUT(
            dialog.lbCounters->text(), QStringLiteral("Written: 1  Failed: 0  Refused: 1"), 60000);
        QVERIFY(!state->text().startsWith(QStringLiteral("Refused")));
        QCOMPARE(dialog.gvRadios->item(0, FleetDialog::ColReason)->text(), QString());
        QTest::mouseClick(dialog.btnStop, Qt::LeftButton);
        LIVE_TRY_VERIFY_WITH_TIMEOUT(!dialog.Running(), 30000);
        QVERIFY(w.prompter.shown.isEmpty());
    }

    // The window's own choices come back the next time it opens: the ports
    // typed in (unticked), the serial numbers' choice and start, the backup
    // and check; the write dialog's backup box is another setting.
    void choicesRemembered()
    {
        const QString folder = newAppFolder();
        QVERIFY(SaveTransferChecks(folder, false, false)); // unticked once in the write dialog
        const QString one = m_dir.filePath(QStringLiteral("typed-one"));
        const QString two = m_dir.filePath(QStringLiteral("typed-two"));
        {
            Window w(folder);
            FleetDialog &dialog = w.dialog;
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            QVERIFY(dialog.chBackup->isChecked() && dialog.chVerify->isChecked());
            addDevice(dialog, one);
            addDevice(dialog, two);
            QTest::keyClick(&dialog, Qt::Key_M, Qt::AltModifier);
            LIVE_TRY_VERIFY(dialog.rbNumbered->isChecked());
            dialog.edStart->setFocus();
            QTest::keyClick(dialog.edStart, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(dialog.edStart, QStringLiteral("B0100"));
            QTest::keyClick(&dialog, Qt::Key_B, Qt::AltModifier); // "&Back up each radio first"
            LIVE_TRY_VERIFY(!dialog.chBackup->isChecked());
            QTest::keyClick(&dialog, Qt::Key_Escape);
            QVERIFY(!dialog.isVisible());
        }
        QVERIFY(!LoadTransferSettings(folder).backupBeforeWrite); // as the write dialog left it
        SaveTransferChecks(folder, true, true);
        Window again(folder);
        FleetDialog &dialog = again.dialog;
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.chPorts.size(), 2);
        QCOMPARE(dialog.chPorts[0]->property("port").toString(), one);
        QCOMPARE(dialog.chPorts[1]->property("port").toString(), two);
        QVERIFY(dialog.CheckedPorts().isEmpty());
        QVERIFY(dialog.rbNumbered->isChecked());
        QCOMPARE(dialog.edStart->text(), QStringLiteral("B0100"));
        QVERIFY(!dialog.chBackup->isChecked());
        QVERIFY(dialog.chVerify->isChecked());
        // A port typed once more is ticked, not listed twice.
        addDevice(dialog, one);
        QCOMPARE(dialog.chPorts.size(), 2);
        QCOMPARE(dialog.CheckedPorts(), QStringList { one });
    }

    // The port list takes the room the window gives it, up to its last
    // port; the table takes the rest.
    void portListGrows()
    {
        QStringList devices;
        for (int i = 0; i < 8; ++i)
            devices << QStringLiteral("/dev/ttyS%1").arg(i);
        Window w(newAppFolder(), devices);
        FleetDialog &dialog = w.dialog;
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.chPorts.size(), 8);
        auto *scroll = dialog.findChild<QScrollArea *>(QStringLiteral("saPorts"));
        QVERIFY(scroll);
        // Tall enough: every port in view, none scrolls.
        dialog.resize(dialog.width(), 900);
        LIVE_TRY_COMPARE(scroll->verticalScrollBar()->maximum(), 0);
        QVERIFY(scroll->viewport()->rect().contains(dialog.chPorts.last()->geometry()));
        // Taller: the table grows, the list keeps its ports in view.
        const int table = dialog.gvRadios->height();
        dialog.resize(dialog.width(), dialog.height() + 200);
        LIVE_TRY_VERIFY(dialog.gvRadios->height() >= table + 150);
        QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);
        // Short: both give way; the list scrolls rather than hide the table.
        dialog.resize(dialog.width(), 560);
        LIVE_TRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
        QVERIFY(dialog.gvRadios->height() >= 60);
    }

    // The Tab key goes from port to port, to the typed device, the choices,
    // then the buttons and the table.
    void tabOrder()
    {
        Window w(newAppFolder(), { QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyUSB1") });
        FleetDialog &dialog = w.dialog;
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(dialog.chPorts.size(), 2);
        // The USB adapter first.
        QVERIFY2(dialog.chPorts[0]->text().startsWith(QStringLiteral("COM")), qPrintable(dialog.chPorts[0]->text()));
        LIVE_TRY_COMPARE(QApplication::focusWidget(), dialog.chPorts[0]);
        QList<QWidget *> order;
        for (int i = 0; i < 12; ++i) {
            order << QApplication::focusWidget();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        const QList<QWidget *> expected { dialog.chPorts[0], dialog.chPorts[1], dialog.edDevice, dialog.btnAdd,
            dialog.rbKeep, dialog.edStart, dialog.chLine, dialog.chBackup, dialog.chVerify, dialog.btnStart };
        QCOMPARE(order.mid(0, expected.size()), expected);
        QVERIFY(order.contains(dialog.btnClose) || order.contains(dialog.gvRadios));
    }
};

QTEST_MAIN(TestFleetWindow)
#include "test_fleet_window.moc"
