// The open image as one object: edits become undo steps once an action is
// over, and its signals tell the title, the undo actions and the windows what
// changed, at every moment.

#include "CoreFixture.h"
#include "core/document/Document.h"
#include "core/image/ChannelCodec.h"

#include <QSignalSpy>
#include <QtTest>

class TestDocument : public QObject
{
    Q_OBJECT

private slots:
    // Everything one action stores is one step; its signals come as it happens.
    void oneActionOneStep()
    {
        BoundModule dm;
        Document doc(dm.All, dm.Texts);
        QSignalSpy modified(&doc, &Document::modifiedChanged);
        QSignalSpy history(&doc, &Document::historyChanged);
        QSignalSpy changed(&doc, &Document::changed);

        EncodeChannelField(dm.All, 1, 0, QStringLiteral("451.125"));
        EncodeChannelField(dm.All, 1, 1, QStringLiteral("452.125"));
        dm.All.Modified = true;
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

    // Undo back to the saved image clears the unsaved state and says so; redo sets it again.
    void undoToTheSavedImage()
    {
        BoundModule dm;
        Document doc(dm.All, dm.Texts);
        doc.saved(QStringLiteral("/tmp/fleet.dat"));
        QSignalSpy modified(&doc, &Document::modifiedChanged);
        QSignalSpy changed(&doc, &Document::changed);

        EncodeChannelField(dm.All, 2, 0, QStringLiteral("455.5"));
        dm.All.Modified = true;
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
        Document doc(dm.All, dm.Texts);
        QSignalSpy names(&doc, &Document::fileNameChanged);
        QSignalSpy changed(&doc, &Document::changed);
        EncodeChannelField(dm.All, 3, 0, QStringLiteral("460.0"));
        dm.All.Modified = true;
        doc.edited(Document::Change::ChannelGrid);
        doc.takeEdits();

        doc.replaced(QStringLiteral("/tmp/plan.dat"));
        QCOMPARE(doc.history().steps(), 0);
        QCOMPARE(doc.fileName(), QStringLiteral("/tmp/plan.dat"));
        QCOMPARE(names.size(), 1);
        QCOMPARE(changed.last().first().value<Document::Change>(), Document::Change::Replaced);

        EncodeChannelField(dm.All, 4, 0, QStringLiteral("461.0")); // what a read brings
        dm.All.Modified = true;
        doc.readFromRadio();
        QVERIFY(doc.fileName().isEmpty());
        QVERIFY(doc.isModified());
        QCOMPARE(doc.history().steps(), 1);
        QCOMPARE(doc.undoName(), dm.Texts.Text("ChangeRead", "read from the radio"));
        QCOMPARE(changed.last().first().value<Document::Change>(), Document::Change::Replaced);
    }
};

QTEST_GUILESS_MAIN(TestDocument)
#include "test_document.moc"
