#include "gui/mainwindow/EditorFactories.h"
#include "core/image/ImageDiff.h"
#include "core/session/DataModule.h"
#include "gui/dialogs/CompareDialog.h"
#include "gui/dialogs/FleetDialog.h"
#include "gui/dialogs/PortDialog.h"
#include "gui/dialogs/TransferDialogs.h"
#include "gui/editors/ChannelForm.h"
#include "gui/editors/ChannelGrid.h"
#include "gui/support/EditorContext.h"
#include "gui/editors/OptionWindows.h"
#include "gui/editors/RadioInfoWindows.h"
#include "gui/editors/TestFrequencyDialog.h"

// One case block per command tag; each window's developer fills in its own.
QWidget *CreateEditor(int tag, const EditorContext &context, QWidget *parent)
{
    switch (tag) {
    case 10: // Channel Information
        return new ChannelGrid(context, parent);
    case 11: // Channel Edit
        return new ChannelForm(context, parent);
    case 12: // Key Function
        return new KeyFunctionWindow(context, parent);
    case 13: // Vox Function
        return new VoxFunctionWindow(context, parent);
    case 14: // Optional Function
        return new OptionalFunctionWindow(context, parent);
    case 15: // Radio Information
        return new RadioInfoWindow(context, parent);
    case 16: // Pass Word
        return new PasswordWindow(context, parent);
    default: return nullptr;
    }
}

bool RunModalCommand(int tag, const EditorContext &context, QWidget *parent)
{
    switch (tag) {
    case 17: { // Test Frequency
        TestFrequencyDialog dialog(context, parent);
        dialog.exec();
        return false;
    }
    case 18: { // Embedded Message
        EmbeddedMessageDialog dialog(context.data, parent);
        dialog.exec();
        return false;
    }
    case 20: { // Read From Radio: true when a read finished
        ReadDialog dialog(context, parent);
        dialog.exec();
        return dialog.Succeeded();
    }
    case 21: { // Write To Radio
        WriteDialog dialog(context, parent);
        dialog.exec();
        return false;
    }
    case 23: { // Program Several Radios: the open image as it stands, never changed
        FleetDialog dialog(context, parent);
        dialog.exec();
        return false;
    }
    case 72: { // Compare With Radio: a read into a scratch copy, the working image untouched
        ReadDialog dialog(context, parent, ReadDialog::Capture);
        dialog.exec();
        if (!dialog.Succeeded())
            return false;
        DataModule &dm = context.data;
        const LanguageTexts &t = dm.Texts;
        const DiffNames names = dm.Names();
        const auto diffs
            = DiffMemories(RadioMemoryOf(context.document.image().Bytes.data()), dialog.Memory(), dm.Bands, names);
        const QString summary
            = diffs.isEmpty() ? names.sameText : t.Text("CompareCount", "%1 fields differ.").arg(diffs.size());
        CompareDialog window(
            dm, diffs, t.Text("CompareOpenData", "Open data"), t.Text("CompareRadio", "Radio"), summary, parent);
        window.exec();
        return true;
    }
    case 31: { // Communication Port
        PortDialog dialog(context.data.Session, parent);
        dialog.exec();
        return false;
    }
    default: return false;
    }
}
