/*
 * Keeps undo history as pairs of whole snapshots of the image from offset First onward, and tracks
 * which file each state belongs to. m_shadow is the last recorded state: record and recordDetached
 * build a step from it to a fresh snapshot. push drops the redo tail and the oldest step past the
 * limit. undo and redo copy a snapshot back, rebind the model and reset m_shadow. fileAfter and
 * m_saved track files by mapping each file to the step count whose state it holds, and
 * NameOfChange labels a step from its changed bytes.
 */
#include "core/image/ImageHistory.h"
#include "core/image/Defaults.h"
#include "core/image/ModelBinding.h"
#include "core/image/OptionTable.h"
#include "core/image/RadioImage.h"
#include "core/models/Catalogue.h"
#include "core/text/Language.h"

#include <set>

ImageHistory::Data ImageHistory::snapshot(const RadioImage &all)
{
    Data d;
    // Copies from First to the end of Bytes, which must not run past the size of Data.
    std::copy(all.Bytes.begin() + First, all.Bytes.end(), d.begin());
    return d;
}

void ImageHistory::reset(const RadioImage &all, const QString &file)
{
    m_steps.clear();
    m_index = 0;
    m_startFile = file;
    m_saved.clear();
    m_saved.insert(file, 0);
    m_shadow = snapshot(all);
}

bool ImageHistory::record(const RadioImage &all, const QString &name)
{
    return record(all, [name](const Data &, const Data &) { return name; });
}

bool ImageHistory::record(const RadioImage &all, const Namer &name)
{
    const Data now = snapshot(all);
    // An unchanged image adds no step, so the redo steps survive as well.
    if (now == m_shadow)
        return false;
    push({ m_shadow, now, name, std::nullopt });
    return true;
}

void ImageHistory::recordDetached(const RadioImage &all, const Namer &name)
{
    push({ m_shadow, snapshot(all), name, QString() });
}

void ImageHistory::push(Step step)
{
    m_steps.erase(m_steps.begin() + m_index, m_steps.end());
    // States undone and now overwritten are no file's any more.
    m_saved.removeIf([this](const auto &saved) { return saved.value() > m_index; });
    m_shadow = step.after;
    m_steps.push_back(std::move(step));
    ++m_index;
    if (int(m_steps.size()) > m_limit) {
        // The next oldest image takes the file the dropped step gave it.
        m_startFile = fileAt(1);
        m_steps.erase(m_steps.begin());
        --m_index;
        // The dropped start state leaves m_saved, and every other count shifts down by one to
        // match.
        m_saved.removeIf([](const auto &saved) { return saved.value() == 0; });
        for (int &index : m_saved)
            --index;
    }
}

void ImageHistory::absorb(const RadioImage &all)
{
    m_shadow = snapshot(all);
}

void ImageHistory::markSaved(const RadioImage &all, const QString &file)
{
    // Absorbing first makes unsaved compare against the state just saved.
    absorb(all);
    // The file is that of every state since the image last came from
    // elsewhere (opened, new or read): undo after Save As stays with the new
    // file, undo past a read goes back to the file before it.
    for (int i = m_index; i > 0; --i)
        if (m_steps[size_t(i - 1)].fileAfter) {
            m_steps[size_t(i - 1)].fileAfter = file;
            m_saved.insert(file, m_index);
            return;
        }
    m_startFile = file;
    m_saved.insert(file, m_index);
}

QString ImageHistory::fileAt(int index) const
{
    // The nearest step at or before index that set a file decides; with none, the start file does.
    for (int i = index; i > 0; --i)
        if (m_steps[size_t(i - 1)].fileAfter)
            return *m_steps[size_t(i - 1)].fileAfter;
    return m_startFile;
}

bool ImageHistory::unsaved(const RadioImage &all) const
{
    // A file missing from m_saved gives -1, which never equals m_index, so it counts as unsaved.
    return m_saved.value(file(), -1) != m_index || snapshot(all) != m_shadow;
}

void ImageHistory::restore(RadioImage &all, const Data &data)
{
    std::copy(data.begin(), data.end(), all.Bytes.begin() + First);
    // A read may have brought another model; the image decides the binding.
    BindModel(all, all.Bytes[Image::BandCode], true);
    // The next record then measures changes from the restored state, not from the one that was
    // undone.
    m_shadow = data;
}

bool ImageHistory::undo(RadioImage &all)
{
    if (!canUndo())
        return false;
    // Step m_index - 1 is the last one applied; decrementing first selects it, and its before
    // image is restored.
    --m_index;
    restore(all, m_steps[size_t(m_index)].before);
    return true;
}

bool ImageHistory::redo(RadioImage &all)
{
    if (!canRedo())
        return false;
    ++m_index;
    restore(all, m_steps[size_t(m_index - 1)].after);
    return true;
}

namespace
{

struct FieldName {
    const char *key;
    const char *english;
};

// Bytes 0..11 of a channel record, then the bits of flag byte 12.
const FieldName RecordFields[] = { { "FieldRx", "RX Frequency" }, { "FieldTx", "TX Frequency" },
    { "FieldDecode", "QT/DQT Decode" }, { "FieldEncode", "QT/DQT Encode" } };
const FieldName FlagFields[8] = { { "FieldBusyLock", "Busy Lock" }, { "FieldBit1", "Channel flags" },
    { "FieldWide", "Wide/Narrow" }, { "FieldPower", "TX Power" }, { "FieldScan", "Scan Add" },
    { "FieldCompander", "Compander" }, { "FieldScrambler", "Scrambler" }, { "FieldWhisper", "Channel flags" } };

} // namespace

QString NameOfChange(const ImageHistory::Data &before, const ImageHistory::Data &after, const LanguageTexts &texts,
    const std::function<QString(const OptionControl &)> &label)
{
    std::set<int> channels, options;
    bool other = false;
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i] == after[i])
            continue;
        const int offset = int(i) + ImageHistory::First;
        const int first = Image::channelOffset(1), end = Image::channelOffset(Image::ChannelCount + 1);
        // The quotient is used as the channel number passed to channelOffset below.
        if (offset >= first && offset < end)
            channels.insert(offset / Image::ChannelRecordSize - 1);
        else if (offset >= Image::OptionFirst && offset <= Image::OptionLast)
            options.insert(offset);
        else
            other = true;
    }
    const auto channelWord = [&](int n) { return texts.Text("ChangeChannel", "channel %1").arg(n); };
    if (channels.size() == 1 && options.empty() && !other) {
        const int n = *channels.begin();
        const size_t base = size_t(Image::channelOffset(n) - ImageHistory::First);
        const auto empty = [&](const ImageHistory::Data &d) {
            // A record counts as empty when its first four bytes are all 0xFF, so a change to or
            // from that state is named as a new or deleted channel.
            return std::all_of(d.begin() + long(base), d.begin() + long(base) + 4, [](uint8_t b) { return b == 0xFF; });
        };
        if (empty(before) != empty(after))
            return empty(before) ? texts.Text("ChangeNewChannel", "new channel %1").arg(n)
                                 : texts.Text("ChangeDeletedChannel", "deleting channel %1").arg(n);
        std::set<int> fields;
        for (int b = 0; b < 12; ++b)
            if (before[base + size_t(b)] != after[base + size_t(b)])
                fields.insert(b / 4 < 2 ? b / 4 : 2 + (b - 8) / 2);
        const uint8_t flagsChanged = before[base + 12] ^ after[base + 12];
        for (int bit = 0; bit < 8; ++bit)
            if (flagsChanged & (1 << bit))
                fields.insert(4 + bit);
        bool otherBytes = false;
        for (size_t b = 13; b < 16; ++b)
            otherBytes = otherBytes || before[base + b] != after[base + b];
        // Several fields changing, or any of bytes 13..15, falls back to the plain channel name.
        if (fields.size() == 1 && !otherBytes) {
            const int f = *fields.begin();
            const FieldName &name = f < 4 ? RecordFields[f] : FlagFields[f - 4];
            return texts.Text("ChangeFieldOfChannel", "%1 of channel %2")
                .arg(texts.Text(name.key, name.english))
                .arg(n);
        }
        return channelWord(n);
    }
    if (channels.size() > 1 && options.empty() && !other)
        return texts.Text("ChangeChannels", "channels");
    if (channels.empty() && !other && !options.empty()) {
        std::set<const OptionControl *> controls;
        for (int offset : options)
            for (const OptionControl &c : OptionControls())
                if (c.offset == offset && !c.hidden)
                    controls.insert(&c);
        if (controls.size() == 1 && label)
            return label(**controls.begin());
        return texts.Text("ChangeOptions", "options");
    }
    if (channels.empty() && options.empty()) {
        // Only the serial bytes may differ: everything before and after them must be equal.
        const bool serial
            = std::equal(before.begin(), before.begin() + (Image::Serial - ImageHistory::First), after.begin())
            && std::equal(before.begin() + (Image::Serial + Image::SerialSize - ImageHistory::First), before.end(),
                after.begin() + (Image::Serial + Image::SerialSize - ImageHistory::First));
        if (serial)
            return texts.Text("ChangeSerial", "serial number");
    }
    return texts.Text("ChangeImage", "changes");
}
