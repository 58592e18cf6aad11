#pragma once
// Message boxes answered as a user answers them: with keys.

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

// Answers the program's message boxes with keys, one key a box, while it
// lives; keeps each box's title and text and whether the text could be selected. A box
// beyond the keys is kept too and closed with Escape, so that a question the
// test did not expect fails the test instead of stopping it.
struct KeyAnswers {
    QList<int> keys;
    QStringList texts;
    QStringList titles;
    QList<bool> selectable;
    QTimer timer;
    explicit KeyAnswers(QList<int> answers)
        : keys(std::move(answers))
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box->property("answered").toBool())
                return;
            box->setProperty("answered", true);
            texts << box->text();
            titles << box->windowTitle();
            const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            selectable << (label && (label->textInteractionFlags() & Qt::TextSelectableByMouse));
            QTest::keyClick(box, Qt::Key(keys.isEmpty() ? int(Qt::Key_Escape) : keys.takeFirst()));
        });
        timer.start();
    }
};
