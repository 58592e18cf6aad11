// Editing through the real main window and its real editor windows, typed
// and clicked as a user does: a half-typed value and the commands, short cuts
// with every window focused, undo and redo.

#include "BoxKeys.h"
#include "ChannelUi.h"
#include "ScriptedPrompter.h"
#include "core/image/ChannelCodec.h"
#include "core/image/ChannelEntry.h"
#include "core/image/DataFile.h"
#include "core/image/Defaults.h"
#include "core/session/DataModule.h"
#include "gui/dialogs/ModelDialog.h"
#include "gui/editors/ChannelForm.h"
#include "gui/editors/ChannelGrid.h"
#include "gui/editors/OptionWindows.h"
#include "gui/mainwindow/MainWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QUrl>

namespace
{

// Closes whatever modal window a command opens (print dialog, preview) as
// the user's Escape would, until the guard goes.
struct ModalCloser {
    std::shared_ptr<bool> done = std::make_shared<bool>(false);
    ModalCloser() { poll(done); }
    ~ModalCloser() { *done = true; }
    static void poll(std::shared_ptr<bool> done)
    {
        QTimer::singleShot(50, [done] {
            if (*done)
                return;
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                d->reject();
            poll(done);
        });
    }
};

QString rxOf(const RadioImage &all, int channel)
{
    const DecodedChannel d = DecodeChannel(all.channelRecord(channel));
    return d.valid ? FormatFrequency(d.rx) : QString();
}

// The RX frequency of a channel as a data file holds it.
QString rxInFile(const QString &path, int channel)
{
    ImageModule other(QString {});
    other.Image = other.StartImage();
    if (!ReadDataFile(other.Image, path).ok())
        return QStringLiteral("unreadable");
    return rxOf(other.Image, channel);
}

} // namespace

class TestEditing : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // The program as a user starts it, with real windows; questions answered
    // by the scripted prompter, files by the `chosen` list.
    struct Shell {
        ImageModule data;
        ScriptedPrompter prompter;
        MainWindow main;
        QStringList chosen;
        bool readRuns = false;

        // realBoxes: the program's own message boxes instead of the script.
        explicit Shell(const QString &folder, bool realBoxes = false)
            : data(folder)
            , main((data.LoadSettingsAndTexts(), data), realBoxes ? nullptr : &prompter)
        {
            main.ChooseFile = [this](bool) { return chosen.isEmpty() ? QString() : chosen.takeFirst(); };
            // A read that brings channel 2 only.
            main.RunModal = [this](int tag, const EditorContext &context, QWidget *) {
                if (tag != Cmd::Read || !readRuns)
                    return false;
                LoadDefaults(context.document.image());
                EncodeChannelField(context.document.image(), 2, Field::RxFreq, QStringLiteral("446.00625"));
                return true;
            };
            ui::showActive(main);
            main.FormShow();
        }
        RadioImage &all() { return main.OpenDocument().image(); }
        Document &document() { return main.OpenDocument(); }
        template <class T> T *editor(int tag) { return dynamic_cast<T *>(main.FindEditor(tag)); }
        ChannelForm *openForm()
        {
            main.RunCommand(Cmd::ChannelEdit);
            QCoreApplication::processEvents();
            return editor<ChannelForm>(Cmd::ChannelEdit);
        }
    };

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // A value typed into the form without Enter, then a command: it lands in
    // the image it was typed for (and counts as a change there) or nowhere,
    // never in the image that comes next.
    void halfTypedValue_data()
    {
        QTest::addColumn<QString>("command"); // a short cut, or the name of a menu item clicked
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QString>("image"); // RX of channel 1 in the image afterwards
        QTest::addColumn<QString>("saved"); // RX of channel 1 in the saved file, "-" for no file

        const int Y = Prompt::Yes;
        QTest::newRow("New, saved first") << "Ctrl+N" << QList<int> { Y } << ""
                                          << "451.00000";
        QTest::newRow("Open, saved first") << "Ctrl+O" << QList<int> { Y } << ""
                                           << "451.00000";
        QTest::newRow("Save") << "Ctrl+S" << QList<int> {} << "451.00000"
                              << "451.00000";
        QTest::newRow("Preview") << "V2" << QList<int> {} << "451.00000"
                                 << "-";
        QTest::newRow("Print") << "Ctrl+P" << QList<int> {} << "451.00000"
                               << "-";
        QTest::newRow("model change, saved first") << "N4" << QList<int> { Y, Y } << ""
                                                   << "451.00000";
        QTest::newRow("Read") << "Ctrl+R" << QList<int> {} << ""
                              << "-";
        QTest::newRow("Exit, saved first") << "nExit" << QList<int> { Y, Y } << "451.00000"
                                           << "451.00000";
    }

    void halfTypedValue()
    {
        QFETCH(QString, command);
        QFETCH(QList<int>, answers);
        QFETCH(QString, image);
        QFETCH(QString, saved);

        const QString savedFile = path(QStringLiteral("typed-%1.dat").arg(QTest::currentDataTag()));
        const QString otherFile = path(QStringLiteral("other.dat"));
        {
            ImageModule other(QString {});
            other.Image = other.StartImage();
            LoadDefaults(other.Image);
            QVERIFY(WriteDataFile(other.Image, otherFile).ok());
        }
        Shell s(m_dir.path() + QLatin1Char('/'));
        s.readRuns = true;
        s.chosen = { savedFile, otherFile };
        s.prompter.answers = answers;
        s.main.ExecDialog = [](QDialog &d) {
            auto &m = static_cast<ModelDialog &>(d);
            d.show();
            m.cbCopmut->setCurrentIndex(m.cbCopmut->findText(QStringLiteral("TL-5960s(VHF)")));
            m.btnOk->click();
            return d.result();
        };
        ChannelForm *form = s.openForm();
        QVERIFY(form);
        ui::clickField(form->eRx);
        QTest::keyClicks(form->eRx, QStringLiteral("451"));
        QVERIFY(!s.document().isModified());

        {
            ModalCloser closer;
            if (command.startsWith(QLatin1String("Ctrl+")))
                QTest::keySequence(QApplication::focusWidget(), QKeySequence(command));
            else
                s.main.action(command)->trigger(); // a click on the menu item
            QCoreApplication::processEvents();
        }

        QCOMPARE(rxOf(s.all(), 1), image);
        if (saved != QLatin1String("-"))
            QCOMPARE(rxInFile(savedFile, 1), saved);
        QCOMPARE(s.prompter.unanswered, 0);
        if (command == QLatin1String("Ctrl+R")) {
            // The read is one step: undoing it gives back the image with the typed value.
            QCOMPARE(rxOf(s.all(), 2), QStringLiteral("446.00625"));
            s.main.RunCommand(Cmd::Undo);
            QCOMPARE(rxOf(s.all(), 1), QStringLiteral("451.00000"));
        }
        if (!image.isEmpty() && saved == QLatin1String("-"))
            QVERIFY(s.document().isModified());
    }

    // A typed text the rules refuse is not stored; the command still runs after the message.
    void refusedTextStillRunsTheCommand()
    {
        Shell s(m_dir.path() + QLatin1Char('/'));
        ChannelForm *form = s.openForm();
        ui::clickField(form->eRx);
        QTest::keyClicks(form->eRx, QStringLiteral("4.4.6"));
        QTest::keySequence(form->eRx, QKeySequence(QStringLiteral("Ctrl+N")));
        QCoreApplication::processEvents();
        QCOMPARE(s.prompter.texts(), QStringList { QStringLiteral("The frequency number went wrong!") });
        QVERIFY(!s.document().isModified());
        QCOMPARE(rxOf(s.all(), 1), QString());
        // New ran: a fresh form replaced the old one.
        QVERIFY(s.main.FindEditor(Cmd::ChannelEdit) != form);
    }

    // Every short cut of the menu runs its command whatever editor window has
    // the focus. Text fields and the grid keep their editing keys (select all,
    // cut, paste, undo of typing) and pass on every other.
    void everyShortcutWithEveryWindowFocused_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<bool>("inTextField");
        for (int tag : { Cmd::ChannelInfo, Cmd::ChannelEdit, Cmd::KeyFunction, Cmd::VoxFunction, Cmd::OptionalFunction,
                 Cmd::RadioInfo, Cmd::PassWord })
            for (bool field : { false, true })
                if (!(field && tag != Cmd::ChannelEdit && tag != Cmd::RadioInfo && tag != Cmd::PassWord))
                    QTest::addRow("window %d%s", tag, field ? " in a field" : "") << tag << field;
    }

    void everyShortcutWithEveryWindowFocused()
    {
        QFETCH(int, window);
        QFETCH(bool, inTextField);
        Shell s(m_dir.path() + QLatin1Char('/'));
        // The menu's commands with a short cut (the windows' own menus come and go).
        QList<QAction *> commands;
        for (const char *name : { "nUndo", "nRedo", "N1", "O1", "S2", "A1", "P2", "V2", "nExit", "R1", "W2" }) {
            QAction *a = s.main.action(QString::fromLatin1(name));
            QVERIFY2(a && !a->shortcut().isEmpty(), name);
            commands << a;
        }
        QList<int> ran;
        for (QAction *a : commands)
            connect(a, &QAction::triggered, &s.main, [&ran, a] { ran << a->property("tag").toInt(); });
        // Something to undo, and then to redo.
        EncodeChannelField(s.all(), 4, Field::RxFreq, QStringLiteral("451"));
        s.main.RecordHistory();
        const QSet<QString> editingKeys { "Ctrl+A", "Ctrl+V", "Ctrl+X", "Ctrl+Z", "Ctrl+Y", "Ctrl+Shift+Z" };
        const bool gridKeys = window == Cmd::ChannelInfo;
        for (QAction *a : commands) {
            const QString key = a->shortcut().toString();
            if ((inTextField || gridKeys) && editingKeys.contains(key))
                continue;
            s.prompter.clear(); // Exit asks first; No keeps the program open
            QVERIFY(ui::showActive(s.main)); // the user is back in the main window
            s.main.RunCommand(window);
            QWidget *w = s.main.FindEditor(window);
            QVERIFY(w);
            if (inTextField) {
                QLineEdit *field = w->findChild<QLineEdit *>();
                QVERIFY(field);
                field->setFocus(Qt::MouseFocusReason);
            }
            QCoreApplication::processEvents();
            QVERIFY2(w->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == w, qPrintable(key));
            ran.clear();
            {
                ModalCloser closer;
                QTest::keySequence(QApplication::focusWidget(), a->shortcut());
                QCoreApplication::processEvents();
            }
            QVERIFY2(ran.contains(a->property("tag").toInt()), qPrintable(key + " did not run"));
        }
    }

    // After a frequency message the keyboard works at once where the user was:
    // the box closed with Enter, the arrows move in the grid, typing goes on in the form.
    void keyboardAfterAMessage_data()
    {
        QTest::addColumn<bool>("inGrid");
        QTest::addColumn<QString>("typed");
        QTest::newRow("grid, out of range") << true << "500";
        QTest::newRow("form, out of range") << false << "500";
        QTest::newRow("form, no number") << false << "4.4.6";
    }
    void keyboardAfterAMessage()
    {
        QFETCH(bool, inGrid);
        QFETCH(QString, typed);
        Shell s(m_dir.path() + QLatin1Char('/'), true);
        int boxes = 0;
        std::function<void()> answer = [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                ++boxes;
                QTest::keyClick(box, Qt::Key_Return);
            } else {
                QTimer::singleShot(20, answer);
            }
        };
        QTimer::singleShot(20, answer);
        if (inGrid) {
            auto *grid = s.editor<ChannelGrid>(Cmd::ChannelInfo);
            ui::typeIntoCell(*grid, 3, ChannelGrid::ColRx, typed);
            QCOMPARE(boxes, 1);
            QCOMPARE(QApplication::focusWidget(), grid->gvData);
            const int row = grid->gvData->currentRow();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QCOMPARE(grid->gvData->currentRow(), row + 1);
        } else {
            ChannelForm *form = s.openForm();
            ui::enterField(form->eRx, typed);
            QCOMPARE(boxes, 1);
            QCOMPARE(QApplication::focusWidget(), form->eRx);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("451"));
            QCOMPARE(form->eRx->text(), QStringLiteral("451"));
        }
    }

    // The grid's own keys and menu: Delete, copy and paste of rows (with a
    // spreadsheet's rows and refused ones reported), insert and move, the tone
    // picker from the keyboard; each one undo step, and Ctrl+V no print preview.
    void gridKeysAndMenu()
    {
        Shell s(m_dir.path() + QLatin1Char('/'));
        auto *grid = s.editor<ChannelGrid>(Cmd::ChannelInfo);
        ui::typeIntoCell(*grid, 1, ChannelGrid::ColRx, QStringLiteral("451.125"));
        ui::typeIntoCell(*grid, 2, ChannelGrid::ColRx, QStringLiteral("452.5"));
        QCoreApplication::processEvents();
        const int steps = s.main.History().steps();

        // Delete on TX clears it; on RX deletes the channel.
        ui::clickCell(*grid, 2, ChannelGrid::ColTx);
        QTest::keyClick(ui::cellEditor(*grid), Qt::Key_Escape);
        QTest::keyClick(grid->gvData, Qt::Key_Delete);
        QCoreApplication::processEvents();
        QCOMPARE(grid->DisplayText(2, ChannelGrid::ColTx), QString());
        QCOMPARE(s.main.History().steps(), steps + 1);
        QCOMPARE(s.main.History().undoName(), QStringLiteral("TX Frequency of channel 2"));
        s.main.RunCommand(Cmd::Undo);
        QCOMPARE(grid->DisplayText(2, ChannelGrid::ColTx), QStringLiteral("452.50000"));

        // Copy rows 1 and 2, paste them at channel 5: Ctrl+V is the grid's, not Print Preview.
        grid->gvData->setFocus();
        grid->gvData->setCurrentCell(0, 0);
        grid->gvData->selectionModel()->select(
            QItemSelection(grid->gvData->model()->index(0, 0), grid->gvData->model()->index(1, 0)),
            QItemSelectionModel::ClearAndSelect);
        QTest::keySequence(grid->gvData, QKeySequence::Copy);
        const QString copied = QGuiApplication::clipboard()->text();
        QVERIFY2(copied.startsWith(QStringLiteral("Channel No.\tRX Frequency\t")), qPrintable(copied));
        QVERIFY(copied.contains(QStringLiteral("\n1\t451.12500\t451.12500\tNone\tNone\tHigh\tWide\t")));
        grid->gvData->setCurrentCell(4, 0);
        grid->gvData->selectionModel()->select(grid->gvData->model()->index(4, 0), QItemSelectionModel::ClearAndSelect);
        QTest::keySequence(grid->gvData, QKeySequence::Paste);
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(grid->DisplayText(5, ChannelGrid::ColRx), QStringLiteral("451.12500"));
        QCOMPARE(grid->DisplayText(6, ChannelGrid::ColTx), QStringLiteral("452.50000"));
        QCOMPARE(s.main.History().undoName(), QStringLiteral("channels"));

        // A spreadsheet's rows without the number column: one refused, one out of the band.
        QGuiApplication::clipboard()->setText(QStringLiteral("455.5\t456\t88.5\tD023N\tLow\tNarrow\tYes\tNo\tNo\tYes\n"
                                                             "abc\t\t\t\t\t\t\t\t\t\n"
                                                             "400\t400\tNone\tNone\tHigh\tWide\tNo\tNo\tNo\tNo\n"));
        grid->gvData->setCurrentCell(9, 1);
        grid->gvData->selectionModel()->select(grid->gvData->model()->index(9, 1), QItemSelectionModel::ClearAndSelect);
        s.prompter.clear();
        QTest::keySequence(grid->gvData, QKeySequence::Paste);
        QCoreApplication::processEvents();
        QCOMPARE(ChannelRowTexts(s.all(), 10).join(QLatin1Char('|')),
            QStringLiteral("10|455.50000|456.00000|88.5|D023N|Low|Narrow|Yes|No|No|Yes"));
        QCOMPARE(grid->DisplayText(11, ChannelGrid::ColRx), QString());
        QCOMPARE(s.prompter.shown.size(), 1);
        const QString report = s.prompter.shown[0].text;
        QVERIFY2(report.startsWith(QStringLiteral("2 rows pasted.")), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("Row 2 (channel 11): \"abc\" is no frequency")), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("Row 3 (channel 12): ")), qPrintable(report));

        // Insert at channel 1 through the context menu: channels move down, 16 is asked about.
        EncodeChannelField(s.all(), 16, Field::RxFreq, QStringLiteral("460"));
        grid->FillAllRows();
        s.main.RecordHistory();
        const QByteArray one = QByteArray(reinterpret_cast<const char *>(s.all().channelRecord(1)), 16);
        grid->gvData->setCurrentCell(0, 1);
        s.prompter.answer({ Prompt::Yes });
        QTimer::singleShot(50, [grid] {
            QTest::keyClick(grid->pmGrid, Qt::Key_I); // &Insert Channel
        });
        emit grid->gvData->customContextMenuRequested(
            grid->gvData->visualRect(grid->gvData->model()->index(0, 1)).center());
        QTRY_COMPARE(grid->DisplayText(2, ChannelGrid::ColRx), QStringLiteral("451.12500"));
        QCOMPARE(grid->DisplayText(1, ChannelGrid::ColRx), QString());
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(s.all().channelRecord(2)), 16), one);
        QCOMPARE(s.prompter.answers.size(), 0);
        QCOMPARE(grid->DisplayText(16, ChannelGrid::ColRx), QString()); // 460 moved out
        s.main.RunCommand(Cmd::Undo);
        QCOMPARE(grid->DisplayText(1, ChannelGrid::ColRx), QStringLiteral("451.12500"));
        QCOMPARE(grid->DisplayText(16, ChannelGrid::ColRx), QStringLiteral("460.00000"));

        // Move down through the menu: channels 1 and 2 change places, one step.
        grid->gvData->setCurrentCell(0, 1);
        QTimer::singleShot(50, [grid] { QTest::keyClick(grid->pmGrid, Qt::Key_D); });
        emit grid->gvData->customContextMenuRequested(
            grid->gvData->visualRect(grid->gvData->model()->index(0, 1)).center());
        QTRY_COMPARE(grid->DisplayText(1, ChannelGrid::ColRx), QStringLiteral("452.50000"));
        QCOMPARE(grid->DisplayText(2, ChannelGrid::ColRx), QStringLiteral("451.12500"));
        s.main.RecordHistory();
        QCOMPARE(s.main.History().undoName(), QStringLiteral("channels"));

        // F4 on a tone cell opens the tone picker.
        ui::clickCell(*grid, 1, ChannelGrid::ColDec);
        // The key goes where the focus is once the click has put it on the
        // grid (after the context menu, a loaded machine takes a moment).
        QTRY_VERIFY(
            QApplication::focusWidget() == grid->gvData || grid->gvData->isAncestorOf(QApplication::focusWidget()));
        bool opened = false;
        ui::whenPickerOpens([](TonePicker &picker) { picker.reject(); }, &opened);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
        QVERIFY(opened);
    }

    // Files the user names in other ways than the open dialog: the recent list
    // (kept in the settings file, a missing file taken off with a message), a
    // drop on the window; and channel plans in and out as CSV, the import
    // shown before it changes anything and undone in one step.
    void recentFilesDropAndCsv()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        const QString a = dir.filePath(QStringLiteral("a.dat"));
        const QString b = dir.filePath(QStringLiteral("b & c.dat"));
        {
            ImageModule other(QString {});
            other.Image = other.StartImage();
            LoadDefaults(other.Image);
            EncodeChannelField(other.Image, 1, Field::RxFreq, QStringLiteral("451"));
            QVERIFY(WriteDataFile(other.Image, a).ok());
        }
        {
            Shell s(folder);
            QVERIFY(s.main.OpenDataFile(a));
            QCOMPARE(rxOf(s.all(), 1), QStringLiteral("451.00000"));
            s.chosen = { b };
            QTest::keySequence(QApplication::focusWidget(), QKeySequence(QStringLiteral("Ctrl+A")));
            QCOMPARE(s.main.action("nRecent1")->text(), QStringLiteral("&1 b && c.dat"));
            QCOMPARE(s.main.action("nRecent2")->text(), QStringLiteral("&2 a.dat"));
            QVERIFY(!s.main.action("nRecent3")->isVisible());

            // A file gone since: a message, and off the list.
            QVERIFY(QFile::remove(a));
            s.main.action("nRecent2")->trigger();
            QCOMPARE(s.prompter.texts().size(), 1);
            QVERIFY(s.prompter.texts()[0].contains(QStringLiteral("a.dat is no longer there")));
            QVERIFY(!s.main.action("nRecent2")->isVisible());

            // A data file dropped on the window opens (after the save question).
            EncodeChannelField(s.all(), 2, Field::RxFreq, QStringLiteral("452"));
            s.main.RecordHistory();
            s.prompter.clear();
            s.prompter.answer({ Prompt::No });
            QMimeData mime;
            mime.setUrls({ QUrl::fromLocalFile(b) });
            QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&s.main, &enter);
            QVERIFY(enter.isAccepted());
            QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&s.main, &drop);
            QTRY_COMPARE(rxOf(s.all(), 2), QString());
            QCOMPARE(s.prompter.texts(), QStringList { QStringLiteral("Do you wish to save the changes?") });
            QCOMPARE(s.main.FileName(), b);

            // Export, then import a changed plan: the report first, Cancel changes nothing.
            const QString csv = dir.filePath(QStringLiteral("plan.csv"));
            s.main.ChooseCsv = [csv](bool) { return csv; };
            s.main.RunCommand(Cmd::ExportCsv);
            QFile exported(csv);
            QVERIFY(exported.open(QIODevice::ReadOnly));
            QVERIFY(exported.readAll().startsWith("Location,Name,Frequency,Duplex,Offset,Tone,"));
            exported.close();
            QFile plan(csv);
            QVERIFY(plan.open(QIODevice::WriteOnly));
            plan.write("Location,Frequency,Duplex,Offset,Tone,rToneFreq,Mode\r\n"
                       "3,462.125000,,0,Tone,88.5,NFM\r\n"
                       "4,146.520000,,0,,88.5,FM\r\n");
            plan.close();
            QString report;
            bool accept = false;
            s.main.ExecDialog = [&](QDialog &d) {
                d.show();
                if (auto *text = d.findChild<QPlainTextEdit *>())
                    report = text->toPlainText();
                auto *box = d.findChild<QDialogButtonBox *>();
                QTest::mouseClick(
                    box->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel), Qt::LeftButton);
                return d.result();
            };
            const QByteArray before(reinterpret_cast<const char *>(s.all().Bytes.data()), 448);
            s.main.RunCommand(Cmd::ImportCsv);
            QVERIFY2(report.contains(QStringLiteral("146.52")), qPrintable(report));
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(s.all().Bytes.data()), 448), before);
            accept = true;
            s.main.RunCommand(Cmd::ImportCsv);
            QCOMPARE(ChannelRowTexts(s.all(), 3).join(QLatin1Char('|')),
                QStringLiteral("3|462.12500|462.12500|None|88.5|High|Narrow|Yes|No|No|No"));
            QCOMPARE(rxOf(s.all(), 1), QString()); // import replaces all 16 channels
            QVERIFY(s.main.isWindowModified());
            QCOMPARE(s.main.History().undoName(), QStringLiteral("import of channels"));
            s.main.RunCommand(Cmd::Undo);
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(s.all().Bytes.data()), 448), before);

            s.prompter.answer({ Prompt::Yes }); // exit? yes; nothing unsaved
            s.main.close();
        }
        // The list lives on in the settings file.
        ImageModule again(folder);
        again.LoadSettingsAndTexts();
        QCOMPARE(again.Session.RecentFiles, QStringList { b });
    }

    // Imports that change nothing: a plan over the size limit (refused, not
    // cut), one without rows, one of which no row fits (its report shown, with
    // Close alone). The channels, the undo history and the unsaved mark stay.
    void importRefusedWhole_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("message"); // after the file's name: the message box, or the report's summary
        QTest::addColumn<QStringList>("report"); // empty: no report window
        QByteArray huge = "Location,Frequency\r\n";
        while (huge.size() <= 16 << 20)
            huge += "1,451.125\r\n";
        QTest::newRow("over 16 MiB") << huge
                                     << "it is larger than 16 MiB, the most this program imports from a CSV file"
                                     << QStringList();
        QTest::newRow("header alone") << QByteArray("Location,Frequency\r\n")
                                      << "The file holds no channel rows below its first line; nothing was imported."
                                      << QStringList();
        QTest::newRow("a VHF plan") << QByteArray("Location,Frequency\r\n1,146.52\r\n2,145.5\r\n")
                                    << "None of the 2 rows fits the TL-5960s(UHF) on the band 450 - 470MHz; nothing "
                                       "was imported."
                                    << QStringList { "Line 2, channel 1: Frequency 146.520000 MHz lies outside the "
                                                     "range of the TL-5960s(UHF) (300 - 650 MHz)",
                                           "Line 3, channel 2: Frequency 145.500000 MHz lies outside the range of the "
                                           "TL-5960s(UHF) (300 - 650 MHz)" };
        QTest::newRow("the one row a VHF one")
            << QByteArray("Location,Frequency\r\n1,146.52\r\n")
            << "The one row does not fit the TL-5960s(UHF) on the band 450 - 470MHz; nothing was imported."
            << QStringList { "Line 2, channel 1: Frequency 146.520000 MHz lies outside the range of the "
                             "TL-5960s(UHF) (300 - 650 MHz)" };
        // The report names the first 100 rows and counts the rest.
        QByteArray vhf = "Location,Frequency\r\n";
        QStringList named;
        for (int i = 0; i < 300; ++i) {
            vhf += "1,146.52\r\n";
            if (i < 100)
                named << QStringLiteral("Line %1, channel 1: Frequency 146.520000 MHz lies outside the range of the "
                                        "TL-5960s(UHF) (300 - 650 MHz)")
                             .arg(i + 2);
        }
        QTest::newRow("300 VHF rows") << vhf
                                      << "None of the 300 rows fits the TL-5960s(UHF) on the band 450 - 470MHz; "
                                         "nothing was imported."
                                      << named + QStringList { "... and 200 more rows refused or changed" };
    }
    void importRefusedWhole()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QString, message);
        QFETCH(QStringList, report);
        Shell s(m_dir.path() + QLatin1Char('/'));
        auto *grid = s.editor<ChannelGrid>(Cmd::ChannelInfo);
        ui::typeIntoCell(*grid, 1, ChannelGrid::ColRx, QStringLiteral("451.125"));
        QCoreApplication::processEvents();
        const QByteArray before(reinterpret_cast<const char *>(s.all().Bytes.data()), Image::Size);
        const int steps = s.main.History().steps();
        const bool modified = s.main.isWindowModified();

        const QString plan = path(QStringLiteral("refused.csv"));
        QFile file(plan);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(csv), csv.size());
        file.close();
        s.main.ChooseCsv = [plan](bool) { return plan; };
        QString summary;
        QStringList lines, buttons;
        bool shown = false;
        s.main.ExecDialog = [&](QDialog &d) {
            d.show();
            shown = true;
            summary = d.findChild<QLabel *>(QStringLiteral("lSummary"))->text();
            lines = d.findChild<QPlainTextEdit *>(QStringLiteral("mReport"))->toPlainText().split(QLatin1Char('\n'));
            auto *box = d.findChild<QDialogButtonBox *>();
            for (QAbstractButton *b : box->buttons())
                buttons << b->text();
            QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
            return d.result();
        };
        s.prompter.clear();
        s.main.action("nImport")->trigger();
        QCoreApplication::processEvents();

        const QString expected = QDir::toNativeSeparators(plan) + QStringLiteral(": ") + message;
        if (report.isEmpty()) {
            QVERIFY(!shown);
            QCOMPARE(s.prompter.texts(), QStringList { expected });
        } else {
            QVERIFY(shown);
            QCOMPARE(summary, expected);
            QCOMPARE(lines, report);
            QCOMPARE(buttons, QStringList { QStringLiteral("&Close") });
            QVERIFY(s.prompter.shown.isEmpty());
        }
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(s.all().Bytes.data()), Image::Size), before);
        QCOMPARE(grid->DisplayText(1, ChannelGrid::ColRx), QStringLiteral("451.12500"));
        QCOMPARE(s.main.History().steps(), steps);
        QCOMPARE(s.main.isWindowModified(), modified);
        s.document().saved(QString()); // no save question at the end
    }

    // The window's export and import give the image back: what no column
    // carries (bits 1 and 7 of the flag byte, bytes 13 to 15) comes from the
    // channel each row replaces.
    void windowImportGivesTheImageBack_data()
    {
        QTest::addColumn<int>("flags"); // channel 1's flag byte; channel n has it rotated left by n - 1
        QTest::addColumn<QByteArray>("tail"); // channel 1's bytes 13 to 15; channel n has n - 1 added to each
        QTest::newRow("every bit set") << 0xFF << QByteArray::fromHex("005AA5");
        QTest::newRow("bit 1 and Whisper alone") << 0x82 << QByteArray::fromHex("123456");
    }
    void windowImportGivesTheImageBack()
    {
        QFETCH(int, flags);
        QFETCH(QByteArray, tail);
        Shell s(m_dir.path() + QLatin1Char('/'));
        const char *cells[4][4] = { { "451.00625", "451.00625", "", "" }, { "451.01250", "456.01250", "67.0", "67.0" },
            { "451.01875", "", "D023N", "" }, { "451.02500", "461.02500", "D754I", "100.0" } };
        for (int n = 1; n <= Image::ChannelCount; ++n) {
            const char *const *c = cells[(n - 1) % 4];
            for (int column : { GridColumn::Rx, GridColumn::Tx, GridColumn::DecTone, GridColumn::EncTone })
                if (column != GridColumn::EncTone || *c[1])
                    QVERIFY(ApplyChannelEntry(
                        s.all(), s.data.Texts, n, column, QString::fromLatin1(c[column - GridColumn::Rx]), nullptr));
            uint8_t *record = s.all().channelRecord(n);
            const int turn = (n - 1) % 8;
            record[12] = uint8_t(((flags << turn) | (flags >> (8 - turn))) & 0xFF);
            for (int i = 0; i < 3; ++i)
                record[13 + i] = uint8_t(uint8_t(tail[i]) + n - 1);
        }
        s.main.RecordHistory();
        const QByteArray before(reinterpret_cast<const char *>(s.all().Bytes.data()), Image::Size);

        const QString csv = path(QStringLiteral("whole.csv"));
        s.main.ChooseCsv = [csv](bool) { return csv; };
        s.main.RunCommand(Cmd::ExportCsv);
        QString summary;
        s.main.ExecDialog = [&](QDialog &d) {
            d.show();
            summary = d.findChild<QLabel *>(QStringLiteral("lSummary"))->text();
            QTest::mouseClick(d.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
            return d.result();
        };
        s.main.RunCommand(Cmd::ImportCsv);
        QCOMPARE(summary,
            QStringLiteral("16 channels imported; 0 rows not taken. Replace the 16 channels with this import?"));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(s.all().Bytes.data()), Image::Size).toHex(' '),
            before.toHex(' '));
        s.document().saved(QString()); // no save question at the end
    }

    // The paste report, after Ctrl+V in the grid: each row not pasted named
    // once, and each row stored with a change named once under the pasted
    // ones with what changed (a frequency moved to the band edge, a tone into
    // the tone range, a frequency kept outside the band).
    void pasteReport()
    {
        Shell s(m_dir.path() + QLatin1Char('/'));
        auto *grid = s.editor<ChannelGrid>(Cmd::ChannelInfo);
        QGuiApplication::clipboard()->setText(
            QStringLiteral("451.125\t451.125\tNone\tNone\tHigh\tWide\tYes\tNo\tNo\tNo\n"
                           "700\t700\t88.5\t300\tLow\tWide\tYes\tNo\tNo\tNo\n"
                           "455\t\t88.5\tD023N\tHigh\tWide\tYes\tNo\tNo\tNo\n"
                           "480\t480\tNone\tNone\tHigh\tWide\tYes\tNo\tNo\tNo\n"
                           "abc\tabc\tNone\tNone\tHigh\tWide\tYes\tNo\tNo\tNo\n"));
        ui::clickCell(*grid, 1, ChannelGrid::ColNo);
        s.prompter.clear();
        QTest::keySequence(grid->gvData, QKeySequence::Paste);
        QCoreApplication::processEvents();
        QCOMPARE(ChannelRowTexts(s.all(), 2).join(QLatin1Char('|')),
            QStringLiteral("2|470.00000|470.00000|88.5|290.0|Low|Wide|Yes|No|No|No"));
        QCOMPARE(ChannelRowTexts(s.all(), 4).join(QLatin1Char('|')),
            QStringLiteral("4|480.00000|480.00000|None|None|High|Wide|Yes|No|No|No"));
        QCOMPARE(s.prompter.shown.size(), 1);
        QCOMPARE(s.prompter.shown[0].text.split(QLatin1Char('\n')),
            QStringList({ "3 rows pasted.",
                "Not pasted:", "Row 3 (channel 3): channel 3 has no TX frequency, so it has no encode tone",
                "Row 5 (channel 5): \"abc\" is no frequency", "Pasted with a change:",
                "Row 2 (channel 2): RX Frequency 700 stored as 470.00000; TX Frequency 700 stored as 470.00000; "
                "QT/DQT Enc 300 stored as 290.0",
                "Row 4 (channel 4): RX Frequency 480.00000 lies outside the band 450 - 470MHz; TX Frequency "
                "480.00000 lies outside the band 450 - 470MHz" }));
        s.document().saved(QString()); // no save question at the end
    }

    // Undo and redo round-trip changes of each kind of window and a read;
    // undoing back to the saved image clears the unsaved mark.
    void undoRedoRoundTrips()
    {
        Shell s(m_dir.path() + QLatin1Char('/'));
        const QByteArray start(reinterpret_cast<const char *>(s.all().Bytes.data()), Image::Size);
        QVERIFY(!s.main.action("nUndo")->isEnabled());
        QList<QByteArray> images { start };
        const auto image = [&s] { return QByteArray(reinterpret_cast<const char *>(s.all().Bytes.data()), 448); };

        // The grid: a new channel is one step.
        auto *grid = s.editor<ChannelGrid>(Cmd::ChannelInfo);
        ui::typeIntoCell(*grid, 3, ChannelGrid::ColRx, QStringLiteral("451.125"));
        QCoreApplication::processEvents();
        QCOMPARE(s.main.action("nUndo")->text(), QStringLiteral("&Undo new channel 3"));
        images << image();
        // The form: one field.
        s.document().setCurrentChannel(3);
        ChannelForm *form = s.openForm();
        ui::enterField(form->eTX, QStringLiteral("455"));
        QCoreApplication::processEvents();
        QCOMPARE(s.main.action("nUndo")->text(), QStringLiteral("&Undo TX Frequency of channel 3"));
        QVERIFY(s.main.isWindowModified());
        images << image();
        // A radio-wide window: one option.
        s.main.RunCommand(Cmd::OptionalFunction);
        auto *opt = s.editor<OptionalFunctionWindow>(Cmd::OptionalFunction);
        QVERIFY(opt);
        auto *squelch = qobject_cast<QComboBox *>(opt->Control("cbSQvelch"));
        QVERIFY(squelch);
        ui::pickFromList(squelch, (squelch->currentIndex() + 1) % squelch->count());
        QCoreApplication::processEvents();
        s.main.RecordHistory(); // as opening the Edit menu does
        QCOMPARE(s.main.action("nUndo")->text(), QStringLiteral("&Undo Squelch level"));
        images << image();
        // A read.
        s.readRuns = true;
        s.main.RunCommand(Cmd::Read);
        QCOMPARE(s.main.action("nUndo")->text(), QStringLiteral("&Undo read from the radio"));
        images << image();

        QCOMPARE(s.main.History().steps(), 4);
        for (int i = int(images.size()) - 2; i >= 0; --i) {
            QTest::keySequence(QApplication::focusWidget(), QKeySequence(QStringLiteral("Ctrl+Z")));
            QCoreApplication::processEvents();
            QVERIFY2(image() == images[i], qPrintable(QString::number(i)));
        }
        QVERIFY(!s.main.action("nUndo")->isEnabled());
        QVERIFY(!s.document().isModified());
        QVERIFY(!s.main.isWindowModified());
        // The windows still open show the restored image at once.
        if (auto *openForm = s.editor<ChannelForm>(Cmd::ChannelEdit))
            QCOMPARE(openForm->eTX->text(), QString());
        for (int i = 1; i < images.size(); ++i) {
            s.main.RunCommand(Cmd::Redo);
            QCOMPARE(image(), images[i]);
        }
        QVERIFY(s.document().isModified());
        QCOMPARE(rxOf(s.all(), 2), QStringLiteral("446.00625"));
    }

    // The title's unsaved mark says what Exit will ask, at every moment: after
    // a read, after undo and redo around the save, after a window closes.
    void unsavedMarkFollowsTheImage_data()
    {
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("unsaved");
        QTest::newRow("a read") << "read" << true;
        QTest::newRow("undo back to the saved image") << "undo" << false;
        QTest::newRow("undo past the saved image") << "undo twice" << true;
        QTest::newRow("redo back to the saved image") << "undo twice, redo" << false;
        QTest::newRow("a window closed") << "close" << true;
        QTest::newRow("a pick of the value the cell has") << "same pick" << false;
    }

    void unsavedMarkFollowsTheImage()
    {
        QFETCH(QString, after);
        QFETCH(bool, unsaved);
        Shell s(m_dir.path() + QLatin1Char('/'));
        auto *grid = s.editor<ChannelGrid>(Cmd::ChannelInfo);
        ui::typeIntoCell(*grid, 3, ChannelGrid::ColRx, QStringLiteral("451.125"));
        s.chosen = { path(QStringLiteral("mark.dat")) };
        QTest::keySequence(QApplication::focusWidget(), QKeySequence(QStringLiteral("Ctrl+S")));
        QVERIFY(!s.main.isWindowModified());
        s.main.RunCommand(Cmd::OptionalFunction);
        grid->gvData->setFocus();
        if (after != QLatin1String("same pick") && after != QLatin1String("close")) {
            ui::typeIntoCell(*grid, 4, ChannelGrid::ColRx, QStringLiteral("452.125"));
            QCoreApplication::processEvents();
            QVERIFY(s.main.isWindowModified());
        }
        auto menu = [&](const char *name) {
            s.main.action(QString::fromLatin1(name))->trigger();
            QCoreApplication::processEvents();
        };
        if (after == QLatin1String("read")) {
            s.readRuns = true;
            QTest::keySequence(QApplication::focusWidget(), QKeySequence(QStringLiteral("Ctrl+R")));
        } else if (after.startsWith(QLatin1String("undo"))) {
            menu("nUndo");
            if (after.startsWith(QLatin1String("undo twice")))
                menu("nUndo");
            if (after.endsWith(QLatin1String("redo")))
                menu("nRedo");
        } else if (after == QLatin1String("close")) {
            ui::typeIntoCell(*grid, 4, ChannelGrid::ColRx, QStringLiteral("452.125"));
            QCoreApplication::processEvents();
            s.main.FindEditor(Cmd::OptionalFunction)->parentWidget()->close();
        } else if (after == QLatin1String("same pick")) {
            ui::clickCell(*grid, 3, ChannelGrid::ColPower);
            ui::pickFromList(grid->cbfsgl, grid->cbfsgl->currentIndex());
        }
        QCoreApplication::processEvents();
        QCOMPARE(s.main.isWindowModified(), unsaved);
        QCOMPARE(s.document().isModified(), unsaved);
        // Exit asks to save exactly when the title says there is something to save.
        s.prompter.answer({ Prompt::Yes, Prompt::No });
        QVERIFY(s.main.close());
        QCOMPARE(s.prompter.texts().contains(QStringLiteral("Do you wish to save the changes?")), unsaved);
    }

    // The tone table from the keyboard: Tab into it, arrows to a tone, Enter
    // or Space chooses it; Escape closes it choosing nothing.
    void toneTableByKeyboard_data()
    {
        QTest::addColumn<QList<int>>("keys"); // typed in the table, after F4 on the tone cell
        QTest::addColumn<QString>("tone");
        QTest::newRow("Enter on a tone") << QList<int> { Qt::Key_Tab, Qt::Key_Down, Qt::Key_Right, Qt::Key_Return }
                                         << "69.3";
        QTest::newRow("Enter on its code") << QList<int> { Qt::Key_Tab, Qt::Key_Down, Qt::Key_Return } << "69.3";
        QTest::newRow("Space in the DCS-N table")
            << QList<int> { Qt::Key_Right, Qt::Key_Tab, Qt::Key_Space } << "D023N";
        QTest::newRow("Escape") << QList<int> { Qt::Key_Tab, Qt::Key_Down, Qt::Key_Escape } << "None";
    }

    void toneTableByKeyboard()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, tone);
        Shell s(m_dir.path() + QLatin1Char('/'));
        auto *grid = s.editor<ChannelGrid>(Cmd::ChannelInfo);
        ui::typeIntoCell(*grid, 1, ChannelGrid::ColRx, QStringLiteral("451.125"));
        ui::clickCell(*grid, 1, ChannelGrid::ColDec);
        bool opened = false;
        bool closed = false;
        ui::whenPickerOpens(
            [&](TonePicker &picker) {
                picker.activateWindow(); // as the desktop does with a new dialog
                QTRY_VERIFY(picker.isActiveWindow());
                for (int key : keys)
                    QTest::keyClick(picker.focusWidget() ? picker.focusWidget() : &picker, Qt::Key(key));
                closed = !picker.isVisible();
            },
            &opened);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
        QVERIFY(opened);
        QVERIFY(closed);
        QCOMPARE(grid->DisplayText(1, ChannelGrid::ColDec), tone);
        QCOMPARE(ChannelRowTexts(s.all(), 1).value(3), tone);
    }

    // The grid's context menu from the keyboard (Shift+F10), and its commands
    // in the Edit menu too. The question before channel 16 is pushed out
    // takes Enter as No.
    void gridCommandsFromTheKeyboard()
    {
        Shell s(m_dir.path() + QLatin1Char('/'), true);
        auto *grid = s.editor<ChannelGrid>(Cmd::ChannelInfo);
        ui::typeIntoCell(*grid, 1, ChannelGrid::ColRx, QStringLiteral("451.125"));
        ui::typeIntoCell(*grid, 2, ChannelGrid::ColRx, QStringLiteral("452.5"));
        ui::typeIntoCell(*grid, 16, ChannelGrid::ColRx, QStringLiteral("460"));
        ui::clickCell(*grid, 1, ChannelGrid::ColNo);
        QCOMPARE(QApplication::focusWidget(), grid->gvData);

        // Shift+F10, then I: Insert Channel asks; Enter keeps channel 16.
        {
            KeyAnswers answers({ Qt::Key_Return });
            QTest::keyClick(grid->gvData, Qt::Key_F10, Qt::ShiftModifier);
            QTRY_VERIFY(grid->pmGrid->isVisible());
            QTest::keyClick(grid->pmGrid, Qt::Key_I);
            QTRY_COMPARE(answers.texts.size(), 1);
            QVERIFY(answers.texts[0].startsWith(QStringLiteral("Channel 16 moves out of the radio")));
        }
        QCoreApplication::processEvents();
        QCOMPARE(grid->DisplayText(1, ChannelGrid::ColRx), QStringLiteral("451.12500"));
        QCOMPARE(grid->DisplayText(16, ChannelGrid::ColRx), QStringLiteral("460.00000"));

        // The Edit menu: Move Down, then Copy.
        auto editMenu = [&](int key) {
            auto *menu = s.main.findChild<QMenu *>(QStringLiteral("nEdit"));
            s.main.activateWindow(); // back in the main window, as after any menu
            QTRY_VERIFY(s.main.isActiveWindow());
            QTest::keyClick(&s.main, Qt::Key_E, Qt::AltModifier);
            QTRY_VERIFY(menu->isVisible());
            QTest::keyClick(menu, Qt::Key(key));
            QTRY_VERIFY(!menu->isVisible());
            QCoreApplication::processEvents();
        };
        grid->gvData->setFocus();
        editMenu(Qt::Key_D); // Move &Down
        QCOMPARE(grid->DisplayText(1, ChannelGrid::ColRx), QStringLiteral("452.50000"));
        QCOMPARE(grid->DisplayText(2, ChannelGrid::ColRx), QStringLiteral("451.12500"));
        QCOMPARE(s.main.History().undoName(), QStringLiteral("channels"));
        QGuiApplication::clipboard()->clear();
        editMenu(Qt::Key_Y); // Cop&y
        QVERIFY2(QGuiApplication::clipboard()->text().contains(QStringLiteral("\n2\t451.12500\t")),
            qPrintable(QGuiApplication::clipboard()->text()));
        // Without the grid its commands have nothing to act on.
        grid->parentWidget()->close();
        QTRY_VERIFY(!s.main.FindEditor(Cmd::ChannelInfo));
        emit s.main.findChild<QMenu *>(QStringLiteral("nEdit"))->aboutToShow();
        for (const char *name : { "nGridCopy", "nGridPaste", "nGridClear", "nGridInsert", "nGridUp", "nGridDown" })
            QVERIFY2(!s.main.action(QString::fromLatin1(name))->isEnabled(), name);
    }
};

QTEST_MAIN(TestEditing)
#include "test_editing.moc"
