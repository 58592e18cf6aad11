// The read, write and port dialogs against the virtual radio, offscreen.

#include "BoxKeys.h"
#include "CoreFixture.h"
#include "FakeHost.h"
#include "LiveWait.h"
#include "ScriptedPrompter.h"
#include "ShortWaits.h"
#include "VirtualRadio.h"
#include "core/fleet/ProgrammingLog.h"
#include "core/fleet/SerialNumber.h"
#include "core/image/ChannelCodec.h"
#include "core/image/DataFile.h"
#include "core/link/Interruption.h"
#include "core/link/LinkMachine.h"
#include "core/link/WaitScale.h"
#include "gui/dialogs/CompareDialog.h"
#include "gui/dialogs/PortDialog.h"
#include "gui/dialogs/TransferDialogs.h"
#include "gui/mainwindow/Commands.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/support/MessagePrompter.h"
#include "gui/support/SystemEnd.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <optional>
#include <unistd.h>

class TestLinkDialogs : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // A program folder of its own, so the check boxes remember into a file of the test's.
    QString appFolder() const { return m_dir.filePath(QStringLiteral("app/")); }
    QString backups() const { return m_dir.filePath(QStringLiteral("data/test_link_dialogs/backups")); }

    // A data file of a radio of the band with one channel programmed, for a
    // virtual radio's memory.
    QString radioMemory(const char *name, uint8_t band, int channel, const char *rx)
    {
        BoundModule radio(band);
        EncodeChannelField(radio.Image, channel, 0, QString::fromLatin1(rx));
        const QString memory = m_dir.filePath(QString::fromLatin1(name));
        return WriteDataFile(radio.Image, memory).ok() ? memory : QString();
    }

    // Well past the moment a dialog would close itself after its message.
    static int pastTheClose() { return 3 * Link::scaledWait(Link::TimerInterval[Link::CloseTime]); }

    static QByteArray fileBytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Backups and read copies go below the test's folder, never the user's.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
        QVERIFY(QDir().mkpath(appFolder()));
        shortenLinkWaits();
    }

    void readCompletes()
    {
        const QString memory = radioMemory("radio.dat", 0xF7, 3, "446.00625");
        QVERIFY(!memory.isEmpty());

        Sim sim({ QStringLiteral("--memory"), memory });
        BoundModule dm(0xF1);
        dm.Session.PortName = sim.path;
        ScriptedPrompter prompt;
        OpenDocument doc(dm, prompt);
        ReadDialog dialog(doc);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
        QVERIFY(!dialog.btnOk->isEnabled());
        LIVE_TRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 20000);
        QVERIFY(dialog.Succeeded());
        QCOMPARE(prompt.texts(), QStringList { "Reading Completed." });
        QCOMPARE(dialog.pBar->value(), 44);
        QCOMPARE(doc.image().BandText, QStringLiteral("400 - 470MHz"));
        QCOMPARE(bytesAt(doc.image().Bytes, 16, 288), fileBytes(memory).mid(16, 288));
        // A copy of what was read, in the backup folder, named under the bar.
        const QString copy = dialog.Job().backupPath();
        QVERIFY2(copy.startsWith(backups()), qPrintable(copy));
        QCOMPARE(fileBytes(copy).mid(16, 368), fileBytes(memory).mid(16, 368));
        QCOMPARE(dialog.lbStep->text(), QStringLiteral("Copy: ") + QFileInfo(copy).fileName());
    }

    void failedReadChangesNothing()
    {
        Sim sim({ QStringLiteral("--fault"), QStringLiteral("unknown-model") });
        BoundModule dm(0xF1);
        const RadioImageBytes before = dm.Image.Bytes;
        dm.Session.PortName = sim.path;
        ScriptedPrompter prompt;
        OpenDocument doc(dm, prompt);
        ReadDialog dialog(doc);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
        LIVE_TRY_COMPARE_WITH_TIMEOUT(prompt.texts(), QStringList { "Model Type Wrong." }, 10000);
        // The dialog stays open with Ok disabled; nothing of the working state changed.
        QTest::qWait(pastTheClose());
        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.btnOk->isEnabled());
        QVERIFY(!dialog.Succeeded());
        QCOMPARE(doc.image().Bytes, before);
        QCOMPARE(doc.image().ModelCode, QStringLiteral("4960"));
    }

    // After a write the dialog stays open for the next radio. The radio goes
    // away (the cable is pulled): the next Ok reports the port, and once a
    // radio is back on the line Ok writes again.
    void writeStaysOpenForTheNextRadio()
    {
        const QString link = m_dir.filePath(QStringLiteral("cable"));
        const QString written = m_dir.filePath(QStringLiteral("written.dat"));
        auto first
            = std::make_unique<Sim>(QStringList { QStringLiteral("--link"), link, QStringLiteral("--save"), written });
        BoundModule dm(0xF4, appFolder());
        EncodeChannelField(dm.Image, 1, 0, QStringLiteral("451.125"));
        SerialNumber::SetInImage(dm.Image, QStringLiteral("T1")); // a file with a number: nothing read first
        dm.Session.PortName = link;
        ScriptedPrompter prompt;
        OpenDocument doc(dm, prompt);
        WriteDialog dialog(doc);
        // One session each: the write alone.
        dialog.chBackup->setChecked(false);
        dialog.chVerify->setChecked(false);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
        LIVE_TRY_COMPARE_WITH_TIMEOUT(prompt.texts(), QStringList { "Writing Completed." }, 20000);
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.btnOk->isEnabled());
        QCOMPARE(dialog.pBar->value(), 0);
        LIVE_TRY_VERIFY_WITH_TIMEOUT(QFile::exists(written), 5000);
        LIVE_TRY_COMPARE_WITH_TIMEOUT(first->process.state(), QProcess::NotRunning, 5000);
        first.reset();
        QTest::qWait(300);

        QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
        LIVE_TRY_COMPARE_WITH_TIMEOUT(prompt.shown.size(), 2, 5000);
        QVERIFY2(prompt.shown[1].text.startsWith(QStringLiteral("Cannot Open Communication Port.\n%1").arg(link)),
            qPrintable(prompt.shown[1].text));
        QTest::qWait(pastTheClose());
        // Stays open with Ok enabled, as after any failure after Ok: the user tries again.
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.btnOk->isEnabled());
        QCOMPARE(prompt.shown.size(), 2);

        const QString saved = m_dir.filePath(QStringLiteral("second-radio.dat"));
        Sim second({ QStringLiteral("--link"), link, QStringLiteral("--save"), saved });
        QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
        LIVE_TRY_COMPARE_WITH_TIMEOUT(prompt.shown.size(), 3, 20000);
        QCOMPARE(prompt.shown[2].text, QStringLiteral("Writing Completed."));
        LIVE_TRY_VERIFY_WITH_TIMEOUT(QFile::exists(saved), 5000);
    }

    // A write that fails part-way leaves the dialog open once its message is
    // read, with Ok ready to write again; the message offers the backup, by
    // its path, only when one was made. All by keys, as a user does it.
    void writeFailureKeepsTheDialog_data()
    {
        QTest::addColumn<bool>("backup");
        QTest::newRow("no backup") << false;
        QTest::newRow("backup made") << true;
    }
    void writeFailureKeepsTheDialog()
    {
        QFETCH(bool, backup);
        const QString saved = m_dir.filePath(QStringLiteral("retried-%1.dat").arg(QTest::currentDataTag()));
        // The radio stops answering at block 10 of the first write; the next write goes through.
        Sim sim({ QStringLiteral("--fault"), QStringLiteral("no-reply:10"), QStringLiteral("--fault-session"),
                    QString::number(backup ? 2 : 1), QStringLiteral("--save"), saved },
            backup ? 4 : 2);
        BoundModule dm(0xF4, appFolder());
        EncodeChannelField(dm.Image, 1, 0, QStringLiteral("451.125"));
        SerialNumber::SetInImage(dm.Image, QStringLiteral("T1")); // without a backup nothing is read first
        dm.Session.PortName = sim.path;
        MessageBoxPrompter boxes; // the message boxes the user sees
        OpenDocument doc(dm, boxes);
        WriteDialog dialog(doc);
        dialog.SetBackupFolder(m_dir.filePath(QStringLiteral("retry-backups-%1").arg(QTest::currentDataTag())));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // An access key clicks its box a moment later, as a click that shows.
        if (dialog.chVerify->isChecked())
            QTest::keyClick(&dialog, Qt::Key_V, Qt::AltModifier); // "&Verify after writing"
        LIVE_TRY_VERIFY(!dialog.chVerify->isChecked());
        if (dialog.chBackup->isChecked() != backup)
            QTest::keyClick(&dialog, Qt::Key_B, Qt::AltModifier); // "&Back up the radio first"
        LIVE_TRY_COMPARE(dialog.chBackup->isChecked(), backup);

        KeyAnswers answers({ Qt::Key_Return });
        QTest::keyClick(&dialog, Qt::Key_O, Qt::AltModifier); // "&Ok"
        LIVE_TRY_COMPARE_WITH_TIMEOUT(answers.texts.size(), 1, 20000);
        const QString text = answers.texts[0];
        QVERIFY2(text.contains(QStringLiteral("stopped answering at block 10 of 46")), qPrintable(text));
        QCOMPARE(answers.titles[0], QStringLiteral("Error"));
        if (backup) {
            const QString path = QDir::toNativeSeparators(dialog.Job().backupPath());
            QVERIFY(QFile::exists(path));
            QVERIFY2(text.endsWith(QStringLiteral("write its backup back:\n") + path), qPrintable(text));
        } else {
            QVERIFY(dialog.Job().backupPath().isEmpty());
            QVERIFY2(!text.contains(QStringLiteral("backup"), Qt::CaseInsensitive), qPrintable(text));
        }
        QTest::qWait(pastTheClose());
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.btnOk->isEnabled());
        QCOMPARE(answers.texts.size(), 1);

        // Ok again: this time the radio takes it all.
        QTest::keyClick(&dialog, Qt::Key_O, Qt::AltModifier);
        LIVE_TRY_COMPARE_WITH_TIMEOUT(answers.texts.size(), 2, 30000);
        QCOMPARE(answers.texts[1], QStringLiteral("Writing Completed."));
        QCOMPARE(answers.titles[1], QStringLiteral("Information"));
        LIVE_TRY_VERIFY_WITH_TIMEOUT(QFile::exists(saved), 5000);
        QCOMPARE(fileBytes(saved).mid(32, 16), bytesAt(doc.image().Bytes, 32, 16));
        QVERIFY(dialog.isVisible());
        // Escape closes it once the user is done.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        LIVE_TRY_VERIFY(!dialog.isVisible());
    }

    // Read From Radio replaces the open file's image; Undo gives the file
    // back with its name and saved state, so New asks nothing; Redo brings the
    // radio's image back, unsaved and of no file. All by keys.
    void readThenUndoGivesTheFileBack()
    {
        ImageModule data(appFolder());
        data.LoadSettingsAndTexts();
        ScriptedPrompter prompter;
        MainWindow main(data, &prompter);
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        BoundModule plan(0xF4);
        EncodeChannelField(plan.Image, 1, Field::RxFreq, QStringLiteral("451.125"));
        const QString file = m_dir.filePath(QStringLiteral("plan-before-read.dat"));
        QVERIFY(WriteDataFile(plan.Image, file).ok());
        QVERIFY(main.OpenDataFile(file, false));
        const RadioImageBytes fromFile = main.OpenDocument().image().Bytes;
        const QString fileTitle = main.windowTitle();
        QVERIFY2(fileTitle.contains(file), qPrintable(fileTitle));
        QVERIFY(!main.isWindowModified());

        const QString memory = radioMemory("read-then-undo.dat", 0xF4, 2, "462.5");
        Sim sim({ QStringLiteral("--memory"), memory });
        data.Session.PortName = sim.path;
        // Ok in the read dialog as soon as it is up.
        QTimer okWhenUp;
        okWhenUp.setInterval(20);
        connect(&okWhenUp, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal->objectName() != QLatin1String("fReadRadio") || !modal->isVisible())
                return;
            // As a desktop does with a window that opens (the offscreen one does not).
            if (QApplication::activeWindow() != modal) {
                modal->activateWindow();
                return;
            }
            okWhenUp.stop();
            QTest::keyClick(modal, Qt::Key_O, Qt::AltModifier); // "&Ok"
        });
        okWhenUp.start();
        QTest::keyClick(&main, Qt::Key_R, Qt::ControlModifier); // Read From Radio
        LIVE_TRY_VERIFY_WITH_TIMEOUT(!main.windowTitle().contains(file), 20000);
        QCOMPARE(prompter.texts(), QStringList { "Reading Completed." });
        const RadioImageBytes fromRadio = main.OpenDocument().image().Bytes;
        QVERIFY(fromRadio != fromFile);
        QVERIFY(main.isWindowModified());
        main.activateWindow();
        LIVE_TRY_VERIFY(main.isActiveWindow());

        QTest::keyClick(&main, Qt::Key_Z, Qt::ControlModifier); // Undo
        QCOMPARE(main.windowTitle(), fileTitle);
        QVERIFY(!main.isWindowModified());
        QCOMPARE(main.OpenDocument().image().Bytes, fromFile);

        QTest::keyClick(&main, Qt::Key_Y, Qt::ControlModifier); // Redo
        QVERIFY(!main.windowTitle().contains(file));
        QVERIFY(main.isWindowModified());
        QCOMPARE(bytesAt(main.OpenDocument().image().Bytes, 16, 368), bytesAt(fromRadio, 16, 368));

        QTest::keyClick(&main, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(main.windowTitle(), fileTitle);
        // Nothing unsaved: New starts a new image without asking.
        QTest::keyClick(&main, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(prompter.shown.size(), 1);
        QCOMPARE(prompter.unanswered, 0);
        QVERIFY(!main.windowTitle().contains(file));
        QVERIFY(!main.isWindowModified());
    }

    // Ok backs the radio up, writes, reads it back and gives one result: the
    // radio holds what was written, or where it differs. The backup holds the
    // radio's memory from before.
    void writeBacksUpAndChecks_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("result");
        QTest::newRow("the same") << ""
                                  << "Writing Completed.\nThe radio holds what was written.";
        // Block 4 stored with bit 2 of channel 1's flag byte flipped: wide instead of narrow.
        QTest::newRow("different") << "altered:4"
                                   << "Writing Completed.\nThe radio does not hold what was written:\n"
                                      "Channel 1, W/N: expected Narrow, found Wide";
    }

    void writeBacksUpAndChecks()
    {
        QFETCH(QString, fault);
        QFETCH(QString, result);
        const QString memory = radioMemory("previous.dat", 0xF4, 2, "460.5");
        QVERIFY(!memory.isEmpty());
        const QString after = m_dir.filePath(QStringLiteral("after.dat"));
        QFile::remove(after);
        QStringList args { QStringLiteral("--memory"), memory, QStringLiteral("--save"), after };
        if (!fault.isEmpty())
            args << QStringLiteral("--fault") << fault;
        Sim sim(args, 3);
        BoundModule dm(0xF4, appFolder());
        EncodeChannelField(dm.Image, 1, 0, QStringLiteral("451.125"));
        EncodeChannelField(dm.Image, 1, Field::Wide, QStringLiteral("1")); // narrow
        dm.Session.PortName = sim.path;
        ScriptedPrompter prompt;
        OpenDocument doc(dm, prompt);
        WriteDialog dialog(doc);
        const QString folder = m_dir.filePath(QStringLiteral("write-backups-%1").arg(QTest::currentDataTag()));
        dialog.SetBackupFolder(folder);
        dialog.chBackup->setChecked(true); // another test may have left them off
        dialog.chVerify->setChecked(true);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
        LIVE_TRY_VERIFY_WITH_TIMEOUT(!prompt.shown.isEmpty(), 30000);
        // The check ran before anything was said, and all is said in one message.
        QVERIFY(!dialog.Running());
        QCOMPARE(prompt.texts(), QStringList { result });
        QTest::qWait(200);
        QCOMPARE(prompt.shown.size(), 1);
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.btnOk->isEnabled());
        const QStringList files = QDir(folder).entryList({ QStringLiteral("*.dat") }, QDir::Files);
        QCOMPARE(files.size(), 1);
        QCOMPARE(fileBytes(QDir(folder).filePath(files[0])).mid(16, 368), fileBytes(memory).mid(16, 368));
        QVERIFY2(
            dialog.lbStep->text().startsWith(QStringLiteral("Backup: ") + files[0]), qPrintable(dialog.lbStep->text()));
        LIVE_TRY_COMPARE_WITH_TIMEOUT(sim.process.state(), QProcess::NotRunning, 5000);
        if (fault.isEmpty())
            QCOMPARE(fileBytes(after).mid(32, 256), bytesAt(doc.image().Bytes, 32, 256));
    }

    // While a write runs, Enter, Space and Escape end nothing, whatever had
    // the focus; Cancel asks first, saying what stopping leaves behind.
    void noKeyEndsAWrite()
    {
        Sim sim({ QStringLiteral("--pace") }, 2);
        BoundModule dm(0xF4, appFolder());
        SerialNumber::SetInImage(dm.Image, QStringLiteral("T1")); // a file with a number: nothing read first
        dm.Session.PortName = sim.path;
        ScriptedPrompter prompt;
        OpenDocument doc(dm, prompt);
        WriteDialog dialog(doc);
        dialog.chBackup->setChecked(false);
        dialog.chVerify->setChecked(false);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.btnCancel->setFocus(); // where the focus sat when Enter cancelled a write
        QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
        LIVE_TRY_VERIFY_WITH_TIMEOUT(dialog.pBar->value() >= 3, 10000);
        QVERIFY(dialog.Running());
        QVERIFY(dialog.focusWidget() != dialog.btnCancel);
        QCOMPARE(dialog.btnCancel->focusPolicy(), Qt::NoFocus);
        for (const int key : { Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Escape }) {
            QWidget *target = dialog.focusWidget() ? dialog.focusWidget() : static_cast<QWidget *>(&dialog);
            QTest::keyClick(target, Qt::Key(key));
        }
        QVERIFY(dialog.isVisible());
        QVERIFY(prompt.shown.isEmpty());
        // Cancel asks; No goes on writing.
        prompt.answer({ Prompt::No });
        QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
        QCOMPARE(prompt.shown.size(), 1);
        QCOMPARE(prompt.shown[0].text,
            QStringLiteral("Stop writing?\nThe radio will hold part of the new data.\nWrite again to give it all of "
                           "the new data."));
        QCOMPARE(prompt.shown[0].kind, Prompt::YesNoDefaultNo);
        QVERIFY(dialog.isVisible());
        LIVE_TRY_COMPARE_WITH_TIMEOUT(prompt.texts().last(), QStringLiteral("Writing Completed."), 20000);
        QVERIFY(!dialog.Running());
        QCOMPARE(dialog.btnCancel->focusPolicy(), Qt::StrongFocus);

        // A second write, stopped: Yes closes the dialog at once.
        QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
        LIVE_TRY_VERIFY_WITH_TIMEOUT(dialog.Job().writing() && dialog.pBar->value() >= 3, 10000);
        prompt.answer({ Prompt::Yes });
        QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(prompt.texts().size(), 3);
    }

    // Every write from the dialog leaves its line in the programming log, also
    // one stopped half-way; a log that cannot be written is said after the
    // result (the radio is written all the same).
    void writeIsLogged_data()
    {
        QTest::addColumn<bool>("stop"); // Cancel while it writes, and Yes
        QTest::addColumn<bool>("logIsFolder");
        QTest::addColumn<QString>("result");
        QTest::newRow("written") << false << false << "written";
        QTest::newRow("stopped") << true << false << "failed at block";
        QTest::newRow("log cannot be written") << false << true << "";
    }

    void writeIsLogged()
    {
        QFETCH(bool, stop);
        QFETCH(bool, logIsFolder);
        QFETCH(QString, result);
        const QString log = ProgrammingLog::DefaultPath();
        QVERIFY2(log.startsWith(m_dir.path()), qPrintable(log));
        QFile::remove(log);
        QDir().rmdir(log);
        if (logIsFolder)
            QVERIFY(QDir().mkpath(log));
        Sim sim(stop ? QStringList { QStringLiteral("--pace") } : QStringList {});
        BoundModule dm(0xF4, appFolder());
        SerialNumber::SetInImage(dm.Image, QStringLiteral("T1")); // a file with a number: nothing read first
        dm.Session.PortName = sim.path;
        ScriptedPrompter prompt;
        OpenDocument doc(dm, prompt);
        WriteDialog dialog(doc);
        const QString plan = m_dir.filePath(QStringLiteral("plan.dat"));
        doc.document.saved(plan);
        dialog.chBackup->setChecked(false); // the write alone: one session
        dialog.chVerify->setChecked(false);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
        if (stop) {
            LIVE_TRY_VERIFY_WITH_TIMEOUT(dialog.Job().writing() && dialog.pBar->value() >= 3, 10000);
            prompt.answer({ Prompt::Yes });
            QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
            QVERIFY(!dialog.isVisible());
        } else {
            LIVE_TRY_VERIFY_WITH_TIMEOUT(!prompt.shown.isEmpty() && !dialog.Running(), 20000);
            QCOMPARE(prompt.shown[0].text, QStringLiteral("Writing Completed."));
        }
        if (logIsFolder) {
            QCOMPARE(prompt.shown.size(), 2);
            // The log's path, then the system's reason.
            const QString head
                = QStringLiteral("The programming log could not be written, so this write is not recorded:\n%1: ")
                      .arg(log);
            QVERIFY2(prompt.shown[1].text.startsWith(head) && prompt.shown[1].text.size() > head.size(),
                qPrintable(prompt.shown[1].text));
            QVERIFY(QDir().rmdir(log));
            return;
        }
        QCOMPARE(prompt.shown.size(), 1);
        const QStringList lines = QString::fromUtf8(fileBytes(log)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2); // the column line and the write's
        const QStringList fields = lines[1].split(QLatin1Char(','));
        QCOMPARE(fields.value(1), sim.path);
        QCOMPARE(fields.value(2), QStringLiteral("TL-5960s(UHF)"));
        QCOMPARE(fields.value(5), plan);
        QVERIFY2(fields.value(7).startsWith(result), qPrintable(lines[1]));
    }

    // One radio written from data without a serial number keeps its own, and
    // the dialog says which number the radio holds; the open data keeps none.
    void writeKeepsTheRadiosSerialNumber()
    {
        const QString saved = m_dir.filePath(QStringLiteral("own-serial"));
        // A radio that stays on the cable: a line of one, never taken off.
        Sim sim({ QStringLiteral("--radios"), QStringLiteral("@OWN42"), QStringLiteral("--leave-after"),
                    QStringLiteral("1000"), QStringLiteral("--save-dir"), saved },
            2);
        BoundModule dm(0xF4, appFolder());
        QVERIFY(SerialNumber::OfImage(dm.Image).isEmpty());
        dm.Session.PortName = sim.path;
        ScriptedPrompter prompt;
        OpenDocument doc(dm, prompt);
        WriteDialog dialog(doc);
        dialog.chBackup->setChecked(false); // the serial number alone is read first
        dialog.chVerify->setChecked(false);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
        LIVE_TRY_VERIFY_WITH_TIMEOUT(!prompt.shown.isEmpty() && !dialog.Running(), 20000);
        QCOMPARE(prompt.texts(), QStringList { "Writing Completed." });
        QVERIFY2(
            dialog.lbStep->text().contains(QLatin1String("Serial number: OWN42")), qPrintable(dialog.lbStep->text()));
        LIVE_TRY_VERIFY_WITH_TIMEOUT(QFile::exists(saved + QStringLiteral("/radio-1.dat")), 5000);
        QCOMPARE(fileBytes(saved + QStringLiteral("/radio-1.dat")).mid(352, 16), QByteArray("OWN42           "));
        QVERIFY(SerialNumber::OfImage(doc.image()).isEmpty());
    }

    // SIGTERM while the dialog writes: the radio gets its end byte and its
    // line in the log (stopped by the system), nothing is asked or shown.
    void writeEndedBySystem()
    {
        const QString log = ProgrammingLog::DefaultPath();
        QFile::remove(log);
        Sim sim({ QStringLiteral("--pace"), QStringLiteral("--log") }, 0);
        BoundModule dm(0xF4, appFolder());
        SerialNumber::SetInImage(dm.Image, QStringLiteral("T1")); // the write alone: one session
        dm.Session.PortName = sim.path;
        ScriptedPrompter prompt;
        OpenDocument doc(dm, prompt);
        WriteDialog dialog(doc);
        dialog.chBackup->setChecked(false);
        dialog.chVerify->setChecked(false);
        int ended = 0;
        const auto catcher = CatchSystemEnd([&](int signal) { ended = signal; });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
        LIVE_TRY_VERIFY_WITH_TIMEOUT(dialog.Job().writing() && dialog.pBar->value() >= 3, 10000);
        ::kill(::getpid(), SIGTERM);
        LIVE_TRY_COMPARE_WITH_TIMEOUT(ended, int(SIGTERM), 5000);
        QVERIFY(!dialog.isVisible());
        QVERIFY(prompt.shown.isEmpty());
        const QStringList lines = QString::fromUtf8(fileBytes(log)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[1].contains(QLatin1String(",stopped by the system,")), qPrintable(lines[1]));
        QByteArray radioLog;
        LIVE_TRY_VERIFY2_WITH_TIMEOUT(
            (radioLog += sim.process.readAllStandardError()).contains("<- 45"), radioLog.right(400).constData(), 5000);
    }

    // The question for the other model names both, No is its default, and
    // No lets the radio go with the end byte. The dialog then says that
    // nothing was written and takes Ok again, here for a radio of the model.
    void otherModelQuestion()
    {
        const QString link = m_dir.filePath(QStringLiteral("other-model-cable"));
        auto first = std::make_unique<Sim>(
            QStringList { QStringLiteral("--link"), link, QStringLiteral("--fault"), QStringLiteral("other-model") });
        BoundModule dm(0xF4, appFolder());
        SerialNumber::SetInImage(dm.Image, QStringLiteral("T1")); // a file with a number: nothing read first
        dm.Session.PortName = link;
        ScriptedPrompter prompt;
        OpenDocument doc(dm, prompt);
        WriteDialog dialog(doc);
        dialog.chBackup->setChecked(false);
        dialog.chVerify->setChecked(false);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        prompt.answer({ Prompt::No });
        QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
        LIVE_TRY_COMPARE_WITH_TIMEOUT(prompt.shown.size(), 2, 10000);
        QCOMPARE(prompt.shown[0].text,
            QStringLiteral("Do you wish to Force write data?\nThe radio is a TL-5960s(VHF); the data is for a "
                           "TL-5960s(UHF)."));
        QCOMPARE(prompt.shown[0].kind, Prompt::YesNoDefaultNo);
        QCOMPARE(prompt.shown[1].text,
            QStringLiteral("Nothing was written to the radio. Press Ok to try again, or connect another radio first."));
        QCOMPARE(prompt.shown[1].kind, Prompt::Info);
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.btnOk->isEnabled());
        QVERIFY(!dialog.Running());
        LIVE_TRY_COMPARE_WITH_TIMEOUT(first->process.state(), QProcess::NotRunning, 5000);
        QCOMPARE(first->process.exitCode(), 0);
        first.reset();

        const QString saved = m_dir.filePath(QStringLiteral("right-model.dat"));
        Sim second({ QStringLiteral("--link"), link, QStringLiteral("--save"), saved });
        QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
        LIVE_TRY_COMPARE_WITH_TIMEOUT(prompt.shown.size(), 3, 20000);
        QCOMPARE(prompt.shown[2].text, QStringLiteral("Writing Completed."));
        LIVE_TRY_VERIFY_WITH_TIMEOUT(QFile::exists(saved), 5000);
    }

    // Compare With Radio: the read ends by itself and the comparison follows,
    // with what differs; nothing of the open data changes.
    void compareWithRadioEndsByItself()
    {
        const QString memory = radioMemory("compared.dat", 0xF4, 3, "452.5");
        QVERIFY(!memory.isEmpty());
        Sim sim({ QStringLiteral("--memory"), memory });
        FakeHost host(0xF4, appFolder());
        host.data.Session.PortName = sim.path;
        const RadioImageBytes before = host.image().Bytes;
        QStringList seen;
        QStringList rows;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *read = qobject_cast<ReadDialog *>(modal); read && read->isVisible() && !seen.contains("read")) {
                seen << "read";
                QTest::mouseClick(read->btnOk, Qt::LeftButton);
            } else if (auto *compare = qobject_cast<CompareDialog *>(modal); compare && compare->isVisible()) {
                poll.stop();
                seen << "compare";
                for (int r = 0; r < compare->gvDiff->rowCount(); ++r)
                    rows << compare->gvDiff->item(r, 0)->text() + '|' + compare->gvDiff->item(r, 1)->text();
                QTest::mouseClick(compare->btnClose, Qt::LeftButton);
            }
        });
        poll.start();
        QElapsedTimer clock;
        clock.start();
        QTimer::singleShot(30000, [&] { // a read that never ends: close whatever is open
            if (QWidget *modal = QApplication::activeModalWidget())
                QMetaObject::invokeMethod(modal, "reject");
        });
        QVERIFY(RunModalCommand(Cmd::CompareWithRadio, host, nullptr));
        QCOMPARE(seen, (QStringList { "read", "compare" }));
        QVERIFY(clock.elapsed() < 25000);
        QVERIFY(rows.contains(QStringLiteral("3|RX Frequency")));
        QCOMPARE(host.image().Bytes, before);
        QVERIFY(host.prompter.shown.isEmpty());
    }

    // The two check boxes are kept in the settings file as they are set.
    void checkBoxesAreRemembered()
    {
        const QString folder = m_dir.filePath(QStringLiteral("remember/"));
        QVERIFY(QDir().mkpath(folder));
        BoundModule dm(0xF4, folder);
        dm.Session.PortName = QStringLiteral("/dev/nonexistent-tl5960s");
        ScriptedPrompter prompt;
        OpenDocument doc(dm, prompt);
        {
            WriteDialog dialog(doc);
            QVERIFY(dialog.chBackup->isChecked());
            QVERIFY(dialog.chVerify->isChecked());
            dialog.chVerify->setChecked(false);
        }
        QVERIFY(fileBytes(folder + QStringLiteral("SysInfo.Ini")).contains("VerifyAfterWrite=0"));
        WriteDialog again(doc);
        QVERIFY(again.chBackup->isChecked());
        QVERIFY(!again.chVerify->isChecked());
    }

    // The program's message box: No is the default of the questions that ask for it.
    void questionWithNoAsDefault()
    {
        MessageBoxPrompter prompter;
        // Read while the box is there: its buttons go with it.
        std::optional<QString> defaultText;
        QString noText;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            if (QPushButton *button = box->defaultButton())
                defaultText = button->text();
            noText = box->button(QMessageBox::No)->text();
            box->button(QMessageBox::Yes)->click();
        });
        QCOMPARE(prompter.ShowPrompt(QStringLiteral("Confirmation"), QStringLiteral("Force?"), Prompt::YesNoDefaultNo),
            Prompt::Yes);
        QVERIFY(defaultText.has_value());
        QCOMPARE(*defaultText, noText);
    }

    void missingPortCloses()
    {
        BoundModule dm;
        dm.Session.PortName = QStringLiteral("/dev/nonexistent-tl5960s");
        ScriptedPrompter prompt;
        OpenDocument doc(dm, prompt);
        WriteDialog dialog(doc);
        dialog.show();
        LIVE_TRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 5000);
        QCOMPARE(prompt.shown.size(), 1);
        QVERIFY(prompt.shown[0].text.startsWith(QStringLiteral("Cannot Open Communication Port.\n")));
        QVERIFY(prompt.shown[0].text.contains(QStringLiteral("/dev/nonexistent-tl5960s")));
    }

    // What the user sees and picks in the port dialog: the present ports
    // enabled with their device beside them, the stored port selected, a
    // device path in the "Other device" field.
    void portDialog_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed"); // typed into the device field; empty: none
        QTest::addColumn<int>("click"); // port button clicked; 0: none
        QTest::addColumn<int>("checkedAtShow"); // 0: none, -1: Other device
        QTest::addColumn<QString>("chosen");
        QTest::newRow("stored port not present") << "COM7"
                                                 << "" << 4 << 7 << "COM4";
        QTest::newRow("stored path") << "/dev/serial/by-id/usb-cable"
                                     << "" << 0 << -1 << "/dev/serial/by-id/usb-cable";
        QTest::newRow("path typed") << "COM1"
                                    << "/tmp/ttyRadio" << 0 << 1 << "/tmp/ttyRadio";
        QTest::newRow("path typed, then a button") << "COM1"
                                                   << "/tmp/ttyRadio" << 14 << 1 << "COM14";
        QTest::newRow("port beyond the buttons") << "COM25"
                                                 << "" << 0 << -1 << "COM25";
    }

    void portDialog()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(int, click);
        QFETCH(int, checkedAtShow);
        QFETCH(QString, chosen);
        BoundModule dm;
        dm.Session.PortName = stored;
        const QStringList devices { "/dev/ttyUSB0", "/dev/ttyUSB3", "/dev/ttyS1" };
        PortDialog dialog(dm.Session, nullptr, &devices);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QList<int> enabled;
        for (int n = 1; n <= 20; ++n)
            if (dialog.cxPorts[n - 1]->isEnabled())
                enabled << n;
#ifdef Q_OS_LINUX
        QCOMPARE(enabled, (QList<int> { 1, 4, 14 }));
        // The device is shown beside its button, not only in a tool tip.
        QVERIFY(dialog.lbDevices[3]->isVisible());
        QCOMPARE(dialog.lbDevices[3]->text().section(QLatin1Char('\n'), 0, 0), QStringLiteral("/dev/ttyUSB3"));
        QCOMPARE(dialog.lbDevices[13]->text().section(QLatin1Char('\n'), 0, 0), QStringLiteral("/dev/ttyS1"));
        QVERIFY(dialog.lbDevices[6]->text().isEmpty());
        const QRect button = dialog.cxPorts[3]->geometry();
        const QRect label = dialog.lbDevices[3]->geometry();
        QVERIFY(label.left() >= button.right() && label.top() < button.bottom());
#endif
        if (checkedAtShow > 0)
            QVERIFY(dialog.cxPorts[checkedAtShow - 1]->isChecked());
        QCOMPARE(dialog.cxPortOther->isChecked(), checkedAtShow == -1);
        QCOMPARE(dialog.edDevice->text(), checkedAtShow == -1 ? stored : QString());
        if (!typed.isEmpty()) {
            QTest::mouseClick(dialog.edDevice, Qt::LeftButton);
            QTest::keyClicks(dialog.edDevice, typed);
            QVERIFY(dialog.cxPortOther->isChecked());
        }
        if (click)
            QTest::mouseClick(dialog.cxPorts[click - 1], Qt::LeftButton);
        QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
        QCOMPARE(dm.Session.PortName, chosen);
    }

    // The virtual radio's path, picked in the port dialog, is what a read uses.
    void pickedPathReads()
    {
        Sim sim({});
        QVERIFY(!sim.path.isEmpty());
        BoundModule dm(0xF1);
        dm.Session.PortName = QStringLiteral("COM1");
        const QStringList devices;
        PortDialog port(dm.Session, nullptr, &devices);
        port.show();
        QVERIFY(QTest::qWaitForWindowExposed(&port));
        QTest::mouseClick(port.cxPortOther, Qt::LeftButton);
        QTest::keyClicks(port.edDevice, sim.path);
        QTest::mouseClick(port.btnOk, Qt::LeftButton);
        QCOMPARE(dm.Session.PortName, sim.path);

        ScriptedPrompter prompt;
        OpenDocument doc(dm, prompt);
        ReadDialog dialog(doc);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
        LIVE_TRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 20000);
        QCOMPARE(prompt.texts(), QStringList { "Reading Completed." });
    }
};

QTEST_MAIN(TestLinkDialogs)
#include "test_link_dialogs.moc"
