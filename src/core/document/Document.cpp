#include "core/document/Document.h"
#include "core/files/FileLock.h"
#include "core/files/SafeFile.h"
#include "core/image/OptionTable.h"
#include "core/text/Language.h"

#include <QDateTime>
#include <QTimer>
#include <algorithm>

Document::Document(const RadioImage &start, const LanguageTexts &texts, QObject *parent)
    : QObject(parent)
    , m_image(start)
    , m_texts(texts)
{
    m_history.reset(m_image);
}

void Document::setCurrentChannel(int n, const QObject *source)
{
    n = std::clamp(n, 1, std::max(1, m_image.ChannelCount));
    if (n == m_channel)
        return;
    m_channel = n;
    emit currentChannelChanged(n, source);
}

void Document::keepChannelInRange()
{
    setCurrentChannel(m_channel);
}

FileResult Document::load(const QString &path)
{
    // Read into a copy: a file that fails leaves the image and its binding whole.
    RadioImage read = m_image;
    const FileResult result = ReadDataFile(read, path);
    if (!result.ok())
        return result;
    m_image = read;
    m_fileBytes = result.bytes;
    m_fileBytesOf = path;
    replaced(path);
    return result;
}

FileResult Document::save(const QString &path, const ConflictQuestion &ask)
{
    // Held from the check below to the save: another program's save cannot
    // slip in between and be lost.
    FileLock lock;
    QString reason;
    if (!lock.lock(path, &reason))
        return { FileResult::IoError, reason };
    if (!keepChangesMadeElsewhere(path, ask))
        return { FileResult::Cancelled };
    const FileResult result = WriteDataFile(m_image, path);
    if (!result.ok())
        return result;
    m_fileBytes = result.bytes;
    m_fileBytesOf = path;
    saved(path);
    return result;
}

bool Document::keepChangesMadeElsewhere(const QString &path, const ConflictQuestion &ask)
{
    // Only the file this document read or saved last has a content to compare with.
    if (m_fileBytes.isEmpty() || m_fileName.isEmpty() || !SameFile(path, m_fileName) || !SameFile(path, m_fileBytesOf))
        return true;
    QByteArray now;
    QString reason;
    if (!ReadRegularFile(path, FileKind::Data, &now, &reason) || SameDataFileContent(now, m_fileBytes))
        return true; // unchanged, or unreadable: the save says why
    const QByteArray ours = EncodeDataFile(m_image, QDateTime::currentDateTime());
    const DataFileMerge merge = MergeDataFiles(m_fileBytes, ours, now);
    const Conflict answer = ask ? ask(path, !merge.merged.isEmpty()) : Conflict::Replace;
    if (answer == Conflict::Cancel)
        return false;
    if (answer == Conflict::Replace || merge.merged.isEmpty())
        return true;
    // Their changes join the image as one step the user can undo.
    RadioImage merged = m_image;
    if (!DecodeDataFile(merged, merge.merged).ok())
        return false;
    m_image = merged;
    recorded(QStringLiteral("ChangeMerge"), "changes of another program");
    return true;
}

void Document::edited(Change what, const QObject *source)
{
    // All one action changes (a new channel stores every cell) is one step,
    // taken once the action is over and the event loop runs again.
    if (!m_editsPending) {
        m_editsPending = true;
        QTimer::singleShot(0, this, &Document::takeEdits);
    }
    announceModified();
    emit changed(what, source);
}

void Document::takeEdits()
{
    // Also what changed without an announcement (a command that stored bytes
    // itself): the history compares the image with its last step.
    m_editsPending = false;
    // Named when the name is shown, in the language of that moment.
    const auto name = [this](const ImageHistory::Data &before, const ImageHistory::Data &after) {
        return NameOfChange(before, after, m_texts,
            [this](const OptionControl &c) { return m_optionLabel ? m_optionLabel(c) : OptionLabel(c, QString()); });
    };
    if (m_history.record(m_image, name))
        emit historyChanged();
    announceModified();
}

void Document::replaced(const QString &fileName)
{
    m_editsPending = false;
    m_history.reset(m_image, fileName);
    setFileName(fileName);
    announceModified();
    emit historyChanged();
    keepChannelInRange();
    emit changed(Change::Replaced, nullptr);
}

void Document::readFromRadio()
{
    m_editsPending = false;
    // The image is the radio's now, not the file's; undo gives it back to the file.
    m_history.recordDetached(m_image, [this](const ImageHistory::Data &, const ImageHistory::Data &) {
        return m_texts.Text("ChangeRead", "read from the radio");
    });
    setFileName(m_history.file());
    announceModified();
    emit historyChanged();
    keepChannelInRange();
    emit changed(Change::Replaced, nullptr);
}

void Document::saved(const QString &fileName)
{
    takeEdits();
    m_history.markSaved(m_image, fileName);
    setFileName(fileName);
    announceModified();
}

void Document::absorb()
{
    m_history.absorb(m_image);
}

void Document::recorded(const QString &key, const char *english)
{
    m_editsPending = false;
    m_history.record(m_image, [this, key, english](const ImageHistory::Data &, const ImageHistory::Data &) {
        return m_texts.Text(key.toLatin1().constData(), english);
    });
    announceModified();
    emit historyChanged();
    emit changed(Change::Restored, nullptr);
}

void Document::sync()
{
    announceModified();
}

bool Document::undo()
{
    takeEdits();
    if (!m_history.undo(m_image))
        return false;
    setFileName(m_history.file());
    announceModified();
    emit historyChanged();
    keepChannelInRange();
    emit changed(Change::Restored, nullptr);
    return true;
}

bool Document::redo()
{
    takeEdits();
    if (!m_history.redo(m_image))
        return false;
    setFileName(m_history.file());
    announceModified();
    emit historyChanged();
    keepChannelInRange();
    emit changed(Change::Restored, nullptr);
    return true;
}

QString Document::undoName() const
{
    return m_history.undoName();
}

QString Document::redoName() const
{
    return m_history.redoName();
}

void Document::setFileName(const QString &fileName)
{
    if (fileName == m_fileName)
        return;
    m_fileName = fileName;
    emit fileNameChanged(fileName);
}

void Document::announceModified()
{
    // Unsaved is what differs from the image last saved or opened: an undo back
    // to it is saved again.
    const bool modified = m_history.unsaved(m_image);
    if (modified == m_modified)
        return;
    m_modified = modified;
    emit modifiedChanged(m_modified);
}
