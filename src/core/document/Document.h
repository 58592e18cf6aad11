#pragma once
// The open radio image and all that belongs to it: the image with its model
// binding, the file it came from, its load and save, whether it is saved, its
// undo history and the selected channel. Every change goes through it and is
// announced, so the editor windows, the title's unsaved mark and the undo
// actions follow its signals and no command has to remember them.

#include "core/image/DataFile.h"
#include "core/image/ImageHistory.h"
#include "core/image/RadioImage.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

class LanguageTexts;

class Document : public QObject
{
    Q_OBJECT

public:
    // What a change touched, so an observer redisplays no more than it must.
    enum class Change {
        ChannelForm, // the channel edit form changed the selected channel
        ChannelGrid, // the grid changed cells of the selected channel (or more)
        Options, // a radio-wide window changed its bytes
        Restored, // undo or redo: every window shows the image anew, in place
        Replaced, // a new image (New, Open, a read): the windows start afresh
    };
    Q_ENUM(Change)

    // The image starts bound as given (its bytes too); the history starts there.
    Document(const RadioImage &start, const LanguageTexts &texts, QObject *parent = nullptr);

    RadioImage &image() { return m_image; }
    const RadioImage &image() const { return m_image; }
    const ImageHistory &history() const { return m_history; }
    QString fileName() const { return m_fileName; }
    bool isModified() const { return m_modified; }

    // The channel the editors show and the commands act on (1..16).
    int currentChannel() const { return m_channel; }
    // Selects channel n (clamped to the image's channels) and announces it
    // when it changed; source is the window that chose it.
    void setCurrentChannel(int n, const QObject *source = nullptr);

    // Names an option control in the language of the moment, for "Undo …"
    // (unset: the control's English label).
    using OptionLabeler = std::function<QString(const OptionControl &)>;
    void setOptionLabeler(OptionLabeler labeler) { m_optionLabel = std::move(labeler); }

    // Opens a data file: on success the image, its binding and its file are
    // the file's (a new history start); on failure nothing changes.
    FileResult load(const QString &path);
    // What to do when the file was changed by another program since this
    // document read or saved it: merge (mergeable: same model and band) its
    // changes with ours, replace it with ours, or save nothing.
    enum class Conflict { Merge, Replace, Cancel };
    using ConflictQuestion = std::function<Conflict(const QString &path, bool mergeable)>;
    // Saves the image as path, held against other programs' saves from the
    // check to the rename; their changes are offered to ask (unset: replace).
    // Cancelled when ask said so; then nothing was written.
    FileResult save(const QString &path, const ConflictQuestion &ask = {});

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
    // The image was saved as fileName by someone else than save().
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
    void currentChannelChanged(int channel, const QObject *source);
    void modifiedChanged(bool modified);
    void fileNameChanged(const QString &fileName);
    void historyChanged();

private:
    void setFileName(const QString &fileName);
    // Emits modifiedChanged when the flag differs from what was last announced.
    void announceModified();
    // A restored or replaced image may hold fewer channels than the selection.
    void keepChannelInRange();
    // False when the user cancelled; merges the other program's changes into
    // the image as one step when asked to.
    bool keepChangesMadeElsewhere(const QString &path, const ConflictQuestion &ask);

    RadioImage m_image;
    const LanguageTexts &m_texts;
    ImageHistory m_history;
    QString m_fileName;
    // The file's bytes as last read or written here, to see another
    // program's changes at the next save.
    QByteArray m_fileBytes;
    QString m_fileBytesOf;
    OptionLabeler m_optionLabel;
    int m_channel = 1;
    bool m_modified = false;
    bool m_editsPending = false;
};
