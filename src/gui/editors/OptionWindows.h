#pragma once
// The radio-wide option windows: optional functions, side key and VOX.

#include "gui/editors/OptionEditor.h"

// "Optional Function": squelch, time-out, voice, scan, FM, alarm, epilogue,
// battery save and three switches.
class OptionalFunctionWindow : public OptionEditor
{
    Q_OBJECT
public:
    OptionalFunctionWindow(const EditorContext &context, QWidget *parent = nullptr);
};

// A window of its form's table controls, one under the other below its
// title: the side key's, and any window that the option table and the
// command table alone add.
class OptionListWindow : public OptionEditor
{
    Q_OBJECT
public:
    OptionListWindow(const EditorContext &context, const char *formName, QWidget *parent = nullptr);
};

// "Key Function": what the side key does.
class KeyFunctionWindow : public OptionListWindow
{
    Q_OBJECT
public:
    KeyFunctionWindow(const EditorContext &context, QWidget *parent = nullptr);
};

// "Vox Function": VOX on/off, gain level and inhibit on receive.
class VoxFunctionWindow : public OptionEditor
{
    Q_OBJECT
public:
    VoxFunctionWindow(const EditorContext &context, QWidget *parent = nullptr);
    void LoadFromImage() override;

private:
    // The level and inhibit controls work only while VOX is on.
    void applyEnablingRule();
};
