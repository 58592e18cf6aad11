#pragma once
// What an editor window is handed, without a main window: a document over a
// bound image, the data module and a scripted prompter, with a record of the
// document's announcements, for testing editor windows alone.

#include "CoreFixture.h"
#include "ScriptedPrompter.h"
#include "core/document/Document.h"
#include "gui/support/EditorContext.h"

#include <QList>
#include <QWidget>

struct FakeHost {
    explicit FakeHost(uint8_t band = 0xF4, const QString &appFolder = QString())
        : data(band, appFolder)
        , document(data.Image, data.Texts)
    {
        QObject::connect(
            &document, &Document::changed, [this](Document::Change what, const QObject *) { notified << what; });
        QObject::connect(
            &document, &Document::currentChannelChanged, [this](int n, const QObject *) { selected << n; });
    }
    BoundModule data;
    ScriptedPrompter prompter;
    Document document;
    QList<Document::Change> notified; // every change the document announced
    QList<int> selected; // every channel it selected

    QList<QWidget *> destroyed; // the tracked windows that went

    RadioImage &image() { return document.image(); }
    operator EditorContext() { return { document, data, prompter }; }
    // Notes when the window goes.
    template <class W> W *track(W *window)
    {
        QObject::connect(window, &QObject::destroyed, [this, window] { destroyed << window; });
        return window;
    }
};

// A document over a module's image and the context a dialog is handed, for
// dialog tests that keep their own module and prompter. The document holds
// its own copy of the image: what a dialog does to it is read through image().
struct OpenDocument {
    OpenDocument(ImageModule &module, Prompter &prompter)
        : module(module)
        , prompter(prompter)
        , document(module.Image, module.Texts)
    {
    }
    ImageModule &module;
    Prompter &prompter;
    Document document;

    RadioImage &image() { return document.image(); }
    operator EditorContext() { return { document, module, prompter }; }
};
