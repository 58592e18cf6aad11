#include "core/document/Document.h"
#include "core/image/OptionTable.h"
#include "core/image/WorkingState.h"
#include "core/text/IniFile.h"
#include "core/text/Language.h"

#include <QTimer>

Document::Document(TALL &all, const TLanguage &texts, QObject *parent)
    : QObject(parent)
    , m_all(all)
    , m_texts(texts)
{
    m_history.reset(m_all);
    m_announcedModified = m_all.Modified;
}

bool Document::isModified() const
{
    return m_all.Modified;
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
        return NameOfChange(before, after, m_texts, [this](const OptionControl &c) { return optionLabel(c); });
    };
    if (m_history.record(m_all, name))
        emit historyChanged();
    announceModified();
}

void Document::replaced(const QString &fileName)
{
    m_editsPending = false;
    m_all.Modified = false;
    m_history.reset(m_all, fileName);
    setFileName(fileName);
    announceModified();
    emit historyChanged();
    emit changed(Change::Replaced, nullptr);
}

void Document::readFromRadio()
{
    m_editsPending = false;
    // The image is the radio's now, not the file's; undo gives it back to the file.
    m_history.recordDetached(m_all, [this](const ImageHistory::Data &, const ImageHistory::Data &) {
        return m_texts.Text("ChangeRead", "read from the radio");
    });
    setFileName(m_history.file());
    announceModified();
    emit historyChanged();
    emit changed(Change::Replaced, nullptr);
}

void Document::saved(const QString &fileName)
{
    takeEdits();
    m_history.markSaved(m_all, fileName);
    setFileName(fileName);
    announceModified();
}

void Document::absorb()
{
    m_history.absorb(m_all);
}

void Document::recorded(const QString &key, const char *english)
{
    m_editsPending = false;
    m_history.record(m_all, [this, key, english](const ImageHistory::Data &, const ImageHistory::Data &) {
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
    if (!m_history.undo(m_all))
        return false;
    setFileName(m_history.file());
    announceModified();
    emit historyChanged();
    emit changed(Change::Restored, nullptr);
    return true;
}

bool Document::redo()
{
    takeEdits();
    if (!m_history.redo(m_all))
        return false;
    setFileName(m_history.file());
    announceModified();
    emit historyChanged();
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
    m_all.Modified = m_history.unsaved(m_all);
    if (m_all.Modified == m_announcedModified)
        return;
    m_announcedModified = m_all.Modified;
    emit modifiedChanged(m_announcedModified);
}

QString Document::optionLabel(const OptionControl &c) const
{
    // The window's caption of the control in the language now chosen.
    const QString name = QString::fromLatin1(*c.labelName ? c.labelName : c.control);
    QString label = QString::fromLatin1(c.label);
    if (m_all.LanguageIndex > 0)
        label = IniFile(m_all.AppFolder + m_all.LanguageName + QStringLiteral(".Ini"))
                    .readString(QString::fromLatin1(c.form), name + QStringLiteral(".Caption"), label);
    label = TLanguage::WithoutAccessKey(label);
    while (label.endsWith(QLatin1Char(':')) || label.endsWith(QChar(0xFF1A)) || label.endsWith(QLatin1Char(' ')))
        label.chop(1);
    return label;
}
