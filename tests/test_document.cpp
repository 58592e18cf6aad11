// The open image as one object: edits become undo steps once an action is
// over, and its signals tell the title, the undo actions and the windows what
// changed, at every moment.

#include "CoreFixture.h"
#include "core/document/Document.h"
#include "core/image/ChannelCodec.h"
#include "core/image/ChannelEntry.h"
#include "core/image/DataFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestDocument : public QObject
{
    Q_OBJECT

private slots:
    // Everything one action stores is one step; its signals come as it happens.
    void oneActionOneStep()
    {
        BoundModule dm;
        Document doc(dm.Image, dm.Texts);
        QSignalSpy modified(&doc, &Document::modifiedChanged);
        QSignalSpy history(&doc, &Document::historyChanged);
        QSignalSpy changed(&doc, &Document::changed);

        EncodeChannelField(doc.image(), 1, 0, QStringLiteral("451.125"));
        EncodeChannelField(doc.image(), 1, 1, QStringLiteral("452.125"));
        doc.edited(Document::Change::ChannelGrid, this);
        doc.edited(Document::Change::ChannelGrid, this);
        QCOMPARE(modified.size(), 1);
        QCOMPARE(modified.first().first().toBool(), true);
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed.first().at(1).value<const QObject *>(), this);
        QCOMPARE(history.size(), 0); // the step comes once the action is over
        QTRY_COMPARE(history.size(), 1);
        QCOMPARE(doc.history().steps(), 1);
        QVERIFY(doc.history().canUndo());
    }

    // The document opens and saves its own file: the file name and the saved
    // state follow, and a file that cannot be read changes nothing.
    void loadAndSave()
    {
        QTemporaryDir dir;
        BoundModule dm;
        Document doc(dm.Image, dm.Texts);
        QSignalSpy changed(&doc, &Document::changed);
        EncodeChannelField(doc.image(), 2, 0, QStringLiteral("451.125"));
        doc.edited(Document::Change::ChannelGrid);
        QVERIFY(doc.isModified());
        const QString path = dir.filePath(QStringLiteral("plan.dat"));
        QVERIFY(doc.save(path).ok());
        QCOMPARE(doc.fileName(), path);
        QVERIFY(!doc.isModified());

        Document other(dm.Image, dm.Texts);
        QVERIFY(other.load(path).ok());
        QCOMPARE(other.fileName(), path);
        QVERIFY(!other.isModified());
        QCOMPARE(DecodeChannel(other.image().channelRecord(2)).rx, 451.125);

        // Too short, or not there: the image, its file and its state stay.
        EncodeChannelField(other.image(), 3, 0, QStringLiteral("452.5"));
        other.edited(Document::Change::ChannelGrid);
        const RadioImageBytes before = other.image().Bytes;
        QFile shortFile(dir.filePath(QStringLiteral("short.dat")));
        QVERIFY(shortFile.open(QIODevice::WriteOnly) && shortFile.write("P5960") == 5);
        shortFile.close();
        for (const QString &bad : { shortFile.fileName(), dir.filePath(QStringLiteral("missing.dat")) }) {
            QVERIFY(!other.load(bad).ok());
            QCOMPARE(other.image().Bytes, before);
            QCOMPARE(other.fileName(), path);
            QVERIFY(other.isModified());
        }
    }

    // Another program saved the file after this document read it: the
    // answer decides what the file holds, and Cancel writes nothing.
    void saveOverChangesElsewhere_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<double>("channel2"); // theirs; 0: empty
        QTest::addColumn<double>("channel3"); // ours
        QTest::newRow("merge") << int(Document::Conflict::Merge) << true << 455.5 << 456.5;
        QTest::newRow("replace") << int(Document::Conflict::Replace) << true << 0.0 << 456.5;
        QTest::newRow("cancel") << int(Document::Conflict::Cancel) << false << 455.5 << 0.0;
    }
    void saveOverChangesElsewhere()
    {
        QFETCH(int, answer);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("shared.dat"));
        BoundModule dm;
        QVERIFY(WriteDataFile(dm.Image, path).ok());
        Document doc(dm.Image, dm.Texts);
        QVERIFY(doc.load(path).ok());

        RadioImage theirs = dm.Image;
        EncodeChannelField(theirs, 2, 0, QStringLiteral("455.5"));
        QVERIFY(WriteDataFile(theirs, path).ok());
        EncodeChannelField(doc.image(), 3, 0, QStringLiteral("456.5"));
        doc.edited(Document::Change::ChannelGrid);

        QStringList asked;
        const FileResult result = doc.save(path, [&](const QString &file, bool mergeable) {
            asked << QStringLiteral("%1 %2").arg(QFileInfo(file).fileName()).arg(mergeable);
            return Document::Conflict(answer);
        });
        QCOMPARE(asked, QStringList { "shared.dat 1" });
        QFETCH(bool, saved);
        QCOMPARE(result.ok(), saved);
        QCOMPARE(result.status == FileResult::Cancelled, !saved);
        QCOMPARE(doc.isModified(), !saved);

        RadioImage file = dm.Image;
        QVERIFY(ReadDataFile(file, path).ok());
        const auto rx = [&](int n) {
            const DecodedChannel d = DecodeChannel(file.channelRecord(n));
            return d.valid ? d.rx : 0.0;
        };
        QTEST(rx(2), "channel2");
        QTEST(rx(3), "channel3");
    }

    // The selected channel: within the image's channels, announced once per
    // change with the window that chose it, and kept in range by a new image.
    void selectedChannel()
    {
        BoundModule dm;
        Document doc(dm.Image, dm.Texts);
        QSignalSpy selected(&doc, &Document::currentChannelChanged);
        QCOMPARE(doc.currentChannel(), 1);
        doc.setCurrentChannel(5, this);
        doc.setCurrentChannel(5, this);
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().at(0).toInt(), 5);
        QCOMPARE(selected.first().at(1).value<const QObject *>(), this);
        const struct {
            int asked, shown;
        } cases[] = { { 0, 1 }, { -3, 1 }, { 16, 16 }, { 17, 16 }, { 99, 16 } };
        for (const auto &c : cases) {
            doc.setCurrentChannel(c.asked);
            QCOMPARE(doc.currentChannel(), c.shown);
        }
        doc.replaced(QString());
        QCOMPARE(doc.currentChannel(), 16);
    }

    // Undo back to the saved image clears the unsaved state and says so; redo sets it again.
    void undoToTheSavedImage()
    {
        BoundModule dm;
        Document doc(dm.Image, dm.Texts);
        doc.saved(QStringLiteral("/tmp/fleet.dat"));
        QSignalSpy modified(&doc, &Document::modifiedChanged);
        QSignalSpy changed(&doc, &Document::changed);

        EncodeChannelField(doc.image(), 2, 0, QStringLiteral("455.5"));
        doc.edited(Document::Change::ChannelForm);
        doc.takeEdits();
        QCOMPARE(modified.size(), 1);

        QVERIFY(doc.undo());
        QVERIFY(!doc.isModified());
        QCOMPARE(modified.size(), 2);
        QCOMPARE(modified.last().first().toBool(), false);
        QCOMPARE(changed.last().first().value<Document::Change>(), Document::Change::Restored);

        QVERIFY(doc.redo());
        QVERIFY(doc.isModified());
        QCOMPARE(modified.last().first().toBool(), true);
        QVERIFY(!doc.redo());
    }

    // A new image starts a new history; a read is one undoable, unsaved step without a file.
    void newImagesAndReads()
    {
        BoundModule dm;
        Document doc(dm.Image, dm.Texts);
        QSignalSpy names(&doc, &Document::fileNameChanged);
        QSignalSpy changed(&doc, &Document::changed);
        EncodeChannelField(doc.image(), 3, 0, QStringLiteral("460.0"));
        doc.edited(Document::Change::ChannelGrid);
        doc.takeEdits();

        doc.replaced(QStringLiteral("/tmp/plan.dat"));
        QCOMPARE(doc.history().steps(), 0);
        QCOMPARE(doc.fileName(), QStringLiteral("/tmp/plan.dat"));
        QCOMPARE(names.size(), 1);
        QCOMPARE(changed.last().first().value<Document::Change>(), Document::Change::Replaced);

        EncodeChannelField(doc.image(), 4, 0, QStringLiteral("461.0")); // what a read brings
        doc.readFromRadio();
        QVERIFY(doc.fileName().isEmpty());
        QVERIFY(doc.isModified());
        QCOMPARE(doc.history().steps(), 1);
        QCOMPARE(doc.undoName(), dm.Texts.Text("ChangeRead", "read from the radio"));
        QCOMPARE(changed.last().first().value<Document::Change>(), Document::Change::Replaced);
    }

    // A read replaces the file's image with the radio's: undo gives back the
    // file and, when the undo reaches what the file holds, the saved state;
    // redo takes them away again. Each state is "file" with "*" when unsaved.
    void readsUndoneGiveTheFileBack_data()
    {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QStringList>("states");
        const auto row = [](const char *name, const char *actions, const char *states) {
            QTest::newRow(name) << QString::fromLatin1(actions).split(QLatin1Char(' '))
                                << QString::fromLatin1(states).split(QLatin1Char(' '));
        };
        row("opened file, read", "open:a read undo redo undo", "a * a * a");
        row("saved edit, read", "open:a edit save:a read undo undo redo redo", "a a* a * a a* a *");
        row("unsaved edit, read", "open:a edit read undo undo", "a a* * a* a");
        row("new image, read", "new read undo redo", "- * - *");
        row("radio holds the file's image", "open:a read:same undo redo", "a * a *");
        row("read saved as another file", "open:a read save:b undo redo", "a * b a b");
        row("read saved over the file", "open:a read save:a undo redo", "a * a a* a");
        row("edit after the undo", "open:a read undo edit undo", "a * a a* a");
        // Without a read, the image saved as another file stays that file's.
        row("edit saved as another file", "open:a edit save:b undo redo", "a a* b b* b");
        row("read, edit, saved", "open:a read edit save:b undo undo", "a * * b b* a");
    }
    void readsUndoneGiveTheFileBack()
    {
        QFETCH(QStringList, actions);
        QFETCH(QStringList, states);
        BoundModule dm;
        Document doc(dm.Image, dm.Texts);
        QSignalSpy names(&doc, &Document::fileNameChanged);
        QSignalSpy modified(&doc, &Document::modifiedChanged);
        int value = 0; // each read or edit brings a frequency not seen before
        for (int i = 0; i < actions.size(); ++i) {
            const QString action = actions[i];
            if (action.startsWith(QLatin1String("open:"))) {
                EncodeChannelField(doc.image(), 5, 0, QString::number(440 + ++value));
                doc.replaced(QStringLiteral("/tmp/") + action.mid(5) + QStringLiteral(".dat"));
            } else if (action == QLatin1String("new")) {
                doc.replaced(QString());
            } else if (action.startsWith(QLatin1String("read"))) {
                if (action != QLatin1String("read:same"))
                    EncodeChannelField(doc.image(), 6, 0, QString::number(450 + ++value));
                doc.readFromRadio();
            } else if (action == QLatin1String("edit")) {
                EncodeChannelField(doc.image(), 7, 0, QString::number(460 + ++value));
                doc.edited(Document::Change::ChannelGrid);
                doc.takeEdits();
            } else if (action.startsWith(QLatin1String("save:"))) {
                doc.saved(QStringLiteral("/tmp/") + action.mid(5) + QStringLiteral(".dat"));
            } else {
                QVERIFY2(action == QLatin1String("undo") ? doc.undo() : doc.redo(), qPrintable(action));
            }
            QString state = doc.fileName().isEmpty() ? QStringLiteral("-") : QFileInfo(doc.fileName()).baseName();
            if (doc.isModified())
                state = state == QLatin1String("-") ? QStringLiteral("*") : state + QLatin1Char('*');
            QVERIFY2(state == states[i],
                qPrintable(QStringLiteral("after %1 (action %2): %3, expected %4")
                               .arg(action)
                               .arg(i + 1)
                               .arg(state, states[i])));
            // The signals told the title the same.
            if (!names.isEmpty())
                QCOMPARE(names.last().first().toString(), doc.fileName());
            if (!modified.isEmpty())
                QCOMPARE(modified.last().first().toBool(), doc.isModified());
        }
    }
};

QTEST_GUILESS_MAIN(TestDocument)
#include "test_document.moc"
