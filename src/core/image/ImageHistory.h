#pragma once
// Undo and redo of the image as whole snapshots: 432 bytes a step is cheap,
// and a snapshot undoes any change whatever path made it.

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class TALL;
class TLanguage;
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

    // A new start (a new image, a file opened): no steps, and this image is the saved one.
    void reset(const TALL &all);
    // What changed since the last step becomes one step; false when nothing did.
    bool record(const TALL &all, const Namer &name);
    bool record(const TALL &all, const QString &name);
    // Takes changes that are no edit (the write time a write stores) without a step.
    void absorb(const TALL &all);
    // The image was saved as it is now.
    void markSaved(const TALL &all);
    // The image belongs to no file any more (a read replaced it): no state
    // of it counts as saved.
    void forgetSaved() { m_savedIndex.reset(); }
    // The image differs from the one last saved or opened: a step away from
    // it, or a change not yet taken as a step.
    bool unsaved(const TALL &all) const;

    bool canUndo() const { return m_index > 0; }
    bool canRedo() const { return m_index < int(m_steps.size()); }
    QString undoName() const { return canUndo() ? nameOf(m_steps[size_t(m_index - 1)]) : QString(); }
    QString redoName() const { return canRedo() ? nameOf(m_steps[size_t(m_index)]) : QString(); }
    // Restores the image before (after) the step, binds its band and sets
    // Modified unless the image is back at its saved state.
    bool undo(TALL &all);
    bool redo(TALL &all);
    int steps() const { return int(m_steps.size()); }
    // The image as of the last step: what the next step starts from.
    const Data &current() const { return m_shadow; }

    static Data snapshot(const TALL &all);

private:
    struct Step {
        Data before, after;
        Namer name;
    };
    static QString nameOf(const Step &s) { return s.name ? s.name(s.before, s.after) : QString(); }
    void restore(TALL &all, const Data &data);

    std::vector<Step> m_steps;
    int m_index = 0; // steps applied
    std::optional<int> m_savedIndex = 0; // none when the saved state was dropped
    Data m_shadow {};
    int m_limit;
};

// A short name for what changed between two images, for "Undo …": the field
// and channel when one field of one channel changed, the option's label when
// one option byte did. label gives an option control's caption in the current
// language.
QString NameOfChange(const ImageHistory::Data &before, const ImageHistory::Data &after, const TLanguage &texts,
    const std::function<QString(const OptionControl &)> &label);
