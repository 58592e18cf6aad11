#pragma once
// The open radio image and all that belongs to it: the working state it lives
// in (model and band), the file it came from, whether it is saved, and its
// undo history. Every change goes through it and is announced, so the editor
// windows, the title's unsaved mark and the undo actions follow its signals
// and no command has to remember them.

#include "core/image/ImageHistory.h"

#include <QObject>
#include <QString>

class TALL;
class TLanguage;

class Document : public QObject
{
    Q_OBJECT

public:
    // What a change touched, so an observer redisplays no more than it must.
    enum class Change {
        ChannelForm, // the channel edit form changed CurrentChannel
        ChannelGrid, // the grid changed cells of CurrentChannel (or more)
        Options, // a radio-wide window changed its bytes
        Restored, // undo or redo: every window shows the image anew, in place
        Replaced, // a new image (New, Open, a read): the windows start afresh
    };
    Q_ENUM(Change)

    Document(TALL &all, const TLanguage &texts, QObject *parent = nullptr);

    TALL &state() { return m_all; }
    const TALL &state() const { return m_all; }
    const ImageHistory &history() const { return m_history; }
    QString fileName() const { return m_fileName; }
    bool isModified() const;

    // An editor changed bytes of the image: announced at once; everything one
    // user action changes becomes one undo step once the action is over.
    void edited(Change what, const QObject *source = nullptr);
    // Takes what was edited and not yet taken as a step now.
    void takeEdits();
    // A new image in place of the old: a new history start. fileName is the
    // file it equals, or empty.
    void replaced(const QString &fileName);
    // The image read from a radio: an undoable step, unsaved, no file.
    void readFromRadio();
    // The image was saved as fileName.
    void saved(const QString &fileName);
    // Changes that are no edit (the write time a write stores): no step.
    void absorb();
    // A change made by a command as a whole (an import): one step named by the
    // text of key (english when the language has none); the windows show it anew.
    void recorded(const QString &key, const char *english);
    // Brings the unsaved state and its signal up to date with the image.
    void sync();

    bool undo();
    bool redo();
    // "Undo …"/"Redo …" names in the language of the texts as they are now.
    QString undoName() const;
    QString redoName() const;

signals:
    void changed(Document::Change what, const QObject *source);
    void modifiedChanged(bool modified);
    void fileNameChanged(const QString &fileName);
    void historyChanged();

private:
    void setFileName(const QString &fileName);
    // Emits modifiedChanged when the flag differs from what was last announced.
    void announceModified();
    QString optionLabel(const OptionControl &c) const;

    TALL &m_all;
    const TLanguage &m_texts;
    ImageHistory m_history;
    QString m_fileName;
    bool m_editsPending = false;
    bool m_announcedModified = false;
};
