// The read, write and port dialogs against the virtual radio, offscreen.

#include "CoreFixture.h"
#include "app/ScriptedPrompter.h"
#include "image/ChannelCodec.h"
#include "image/DataFile.h"
#include "link/SetPort.h"
#include "link/TransferDialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// A virtual radio for one session; its device path is the first line it prints.
struct Sim {
    QProcess process;
    QString path;
    explicit Sim(const QStringList &args)
    {
        process.start(QStringLiteral(SIM_PATH), args + QStringList { QStringLiteral("--once") });
        process.waitForStarted(5000);
        while (!process.canReadLine() && process.waitForReadyRead(5000)) { }
        path = QString::fromLocal8Bit(process.readLine()).trimmed();
    }
    ~Sim()
    {
        process.kill();
        process.waitForFinished(2000);
    }
};

} // namespace

class TestLinkDialogs : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void readCompletes()
    {
        BoundModule radio(0xF7);
        EncodeChannelField(radio.All, 3, 0, QStringLiteral("446.00625"));
        const QString memory = m_dir.filePath(QStringLiteral("radio.dat"));
        QVERIFY(WriteDataFile(radio.All, memory).ok());

        Sim sim({ QStringLiteral("--memory"), memory });
        BoundModule dm(0xF1);
        dm.All.PortName = sim.path;
        ScriptedPrompter prompt;
        TfReadRadio dialog(dm, prompt);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
        QVERIFY(!dialog.btnOk->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 20000);
        QVERIFY(dialog.Succeeded());
        QCOMPARE(prompt.texts(), QStringList { "Reading Completed." });
        QCOMPARE(dialog.pBar->value(), 44);
        QCOMPARE(dm.All.BandText, QStringLiteral("400 - 470MHz"));
        QCOMPARE(bytesAt(dm.All.RadioImage, 16, 288), bytesAt(radio.All.RadioImage, 16, 288));
        QVERIFY(dm.All.Modified);
    }

    void failedReadChangesNothing()
    {
        Sim sim({ QStringLiteral("--fault"), QStringLiteral("unknown-model") });
        BoundModule dm(0xF1);
        const RadioImageBytes before = dm.All.RadioImage;
        dm.All.PortName = sim.path;
        ScriptedPrompter prompt;
        TfReadRadio dialog(dm, prompt);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(prompt.texts(), QStringList { "Model Type Wrong." }, 10000);
        // The dialog stays open with Ok disabled; nothing of the working state changed.
        QTest::qWait(500);
        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.btnOk->isEnabled());
        QVERIFY(!dialog.Succeeded());
        QCOMPARE(dm.All.RadioImage, before);
        QCOMPARE(dm.All.ModelCode, QStringLiteral("4960"));
        QVERIFY(!dm.All.Modified);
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
        BoundModule dm(0xF4);
        EncodeChannelField(dm.All, 1, 0, QStringLiteral("451.125"));
        dm.All.PortName = link;
        ScriptedPrompter prompt;
        TfWriteRadio dialog(dm, prompt);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(prompt.texts(), QStringList { "Writing Completed." }, 20000);
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.btnOk->isEnabled());
        QCOMPARE(dialog.pBar->value(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(written), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(first->process.state(), QProcess::NotRunning, 5000);
        first.reset();
        QTest::qWait(300);

        QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(prompt.shown.size(), 2, 5000);
        QVERIFY2(prompt.shown[1].text.startsWith(QStringLiteral("Cannot Open Commcmication Port.\n%1").arg(link)),
            qPrintable(prompt.shown[1].text));
        QTest::qWait(600);
        QVERIFY(dialog.isVisible()); // stays open with Ok disabled, as for any port failure after Ok
        QVERIFY(!dialog.btnOk->isEnabled());
        QCOMPARE(prompt.shown.size(), 2);

        const QString saved = m_dir.filePath(QStringLiteral("second-radio.dat"));
        Sim second({ QStringLiteral("--link"), link, QStringLiteral("--save"), saved });
        dialog.btnOk->setEnabled(true);
        QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(prompt.shown.size(), 3, 20000);
        QCOMPARE(prompt.shown[2].text, QStringLiteral("Writing Completed."));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(saved), 5000);
    }

    void missingPortCloses()
    {
        BoundModule dm;
        dm.All.PortName = QStringLiteral("/dev/nonexistent-tl5960s");
        ScriptedPrompter prompt;
        TfWriteRadio dialog(dm, prompt);
        dialog.show();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 5000);
        QCOMPARE(prompt.shown.size(), 1);
        QVERIFY(prompt.shown[0].text.startsWith(QStringLiteral("Cannot Open Commcmication Port.\n")));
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
        dm.All.PortName = stored;
        const QStringList devices { "/dev/ttyUSB0", "/dev/ttyUSB3", "/dev/ttyS1" };
        TfSetPort dialog(dm.All, nullptr, &devices);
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
        QCOMPARE(dm.All.PortName, chosen);
    }

    // The virtual radio's path, picked in the port dialog, is what a read uses.
    void pickedPathReads()
    {
        Sim sim({});
        QVERIFY(!sim.path.isEmpty());
        BoundModule dm(0xF1);
        dm.All.PortName = QStringLiteral("COM1");
        const QStringList devices;
        TfSetPort port(dm.All, nullptr, &devices);
        port.show();
        QVERIFY(QTest::qWaitForWindowExposed(&port));
        QTest::mouseClick(port.cxPortOther, Qt::LeftButton);
        QTest::keyClicks(port.edDevice, sim.path);
        QTest::mouseClick(port.btnOk, Qt::LeftButton);
        QCOMPARE(dm.All.PortName, sim.path);

        ScriptedPrompter prompt;
        TfReadRadio dialog(dm, prompt);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 20000);
        QCOMPARE(prompt.texts(), QStringList { "Reading Completed." });
    }
};

QTEST_MAIN(TestLinkDialogs)
#include "test_link_dialogs.moc"
