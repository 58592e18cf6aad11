#pragma once
// The channel selector of the channel edit form.

#include <QSpinBox>

#include <algorithm>

// Takes any number typed and corrects it into its range (1..16).
class ChannelSpin : public QSpinBox
{
public:
    using QSpinBox::QSpinBox;

protected:
    QValidator::State validate(QString &text, int &) const override
    {
        if (text.isEmpty())
            return QValidator::Intermediate;
        bool ok = false;
        const int v = text.toInt(&ok);
        if (!ok)
            return QValidator::Invalid;
        return v >= minimum() && v <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
    }
    void fixup(QString &text) const override { text = QString::number(std::clamp(text.toInt(), minimum(), maximum())); }
};
