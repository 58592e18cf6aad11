#pragma once
// Undo and redo of the image as whole snapshots: 432 bytes a step is cheap,
// and a snapshot undoes any change whatever path made it.

#include <QHash>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class RadioImage;
class LanguageTexts;
struct OptionControl;

class ImageHistory
{
public:
    // Image offsets 16..447: the radio's memory and what follows it. The
    // password bytes before them change without counting as an edit.
    static constexpr int First = 16;
    using Data = std::array<uint8_t, 448 - First>;

    // Names a step from its images when the name is shown, so the name
    // follows the language of that moment.
    using Namer = std::function<QString(const Data &before, const Data &after)>;

    explicit ImageHistory(int limit = 200)
        : m_limit(limit)
    {
    }

    // A new start (a new image, a file opened): no steps, and this image is
    // the saved one, of file (empty: of no file).
    void reset(const RadioImage &all, const QString &file = QString());
    // What changed since the last step becomes one step of the same file;
    // false when nothing did.
    bool record(const RadioImage &all, const Namer &name);
    bool record(const RadioImage &all, const QString &name);
    // The image came from elsewhere (a read) and belongs to no file: always a
    // step, even when it equals the last one, so undo brings the file back.
    void recordDetached(const RadioImage &all, const Namer &name);
    // Takes changes that are no edit (the write time a write stores) without a step.
    void absorb(const RadioImage &all);
    // The image was saved as it is now, as file.
    void markSaved(const RadioImage &all, const QString &file = QString());
    // The file the image as of the last step belongs to (empty: none). Undo
    // and redo bring it back with the image.
    QString file() const { return fileAt(m_index); }
    // The image differs from what its file holds (or, without a file, from
    // the new or read image it started as): a step away from it, or a change
    // not yet taken as a step.
    bool unsaved(const RadioImage &all) const;

    bool canUndo() const { return m_index > 0; }
    bool canRedo() const { return m_index < int(m_steps.size()); }
    QString undoName() const { return canUndo() ? nameOf(m_steps[size_t(m_index - 1)]) : QString(); }
    QString redoName() const { return canRedo() ? nameOf(m_steps[size_t(m_index)]) : QString(); }
    // Restores the image before (after) the step and binds its band.
    bool undo(RadioImage &all);
    bool redo(RadioImage &all);
    int steps() const { return int(m_steps.size()); }
    // The image as of the last step: what the next step starts from.
    const Data &current() const { return m_shadow; }

    static Data snapshot(const RadioImage &all);

private:
    struct Step {
        Data before, after;
        Namer name;
        // Set when the step brought an image from elsewhere (a read): the
        // file of the states from it on (empty: none, until a save names
        // one); unset: the file before it.
        std::optional<QString> fileAfter;
    };
    static QString nameOf(const Step &s) { return s.name ? s.name(s.before, s.after) : QString(); }
    void restore(RadioImage &all, const Data &data);
    QString fileAt(int index) const;
    void push(Step step);

    std::vector<Step> m_steps;
    int m_index = 0; // steps applied
    QString m_startFile; // the file of the image before the first step
    // For each file (empty: none), the step count at which the image equals
    // what it holds; a file without one differs from every state.
    QHash<QString, int> m_saved;
    Data m_shadow {};
    int m_limit;
};

// A short name for what changed between two images, for "Undo …": the field
// and channel when one field of one channel changed, the option's label when
// one option byte did. label gives an option control's caption in the current
// language.
QString NameOfChange(const ImageHistory::Data &before, const ImageHistory::Data &after, const LanguageTexts &texts,
    const std::function<QString(const OptionControl &)> &label);
