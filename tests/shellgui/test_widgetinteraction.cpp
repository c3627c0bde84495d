/*
 * Tests how integer message-box codes, built from OR-ed button-set, icon and default-button flags,
 * map to QMessageBox buttons, icons and defaults, and how a clicked button maps back to an answer
 * number. It also checks the application identity, requires a shown message box to be wide enough
 * for its bold title plus 150 pixels, and converts pipe-separated file filters into Qt name
 * filters.
 */
#include "shell/widgetinteraction.h"

#include <QAbstractButton>
#include <QTimer>
#include <QtTest>

using wv::Mb::AbortRetryIgnore;
using wv::Mb::OkCancel;
using wv::Mb::OkOnly;
using wv::Mb::RetryCancel;
using wv::Mb::YesNo;
using wv::Mb::YesNoCancel;

class TestWidgetInteraction : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each code combines one button set, an optional icon flag and an optional default-button
    // flag. The default counts along the set's own order, so YesNoCancel with DefaultButton2 gives
    // No. A default beyond the set falls back to the first button, so OkOnly with DefaultButton3
    // gives Ok, and a code without an icon flag maps to NoIcon.
    void buttonsIconsAndDefault_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QMessageBox::StandardButtons>("buttons");
        QTest::addColumn<QMessageBox::Icon>("icon");
        QTest::addColumn<QMessageBox::StandardButton>("defaultButton");
        using B = QMessageBox;
        // A lone enum is wrapped in StandardButtons so that the value matches the QFlags column
        // type.
        QTest::newRow("ok") << OkOnly << B::StandardButtons(B::Ok) << B::NoIcon << B::Ok;
        QTest::newRow("ok exclamation") << (OkOnly | wv::Mb::Exclamation) << B::StandardButtons(B::Ok) << B::Warning << B::Ok;
        QTest::newRow("ok/cancel information") << (OkCancel | wv::Mb::Information) << (B::Ok | B::Cancel) << B::Information << B::Ok;
        QTest::newRow("abort/retry/ignore critical, third")
            << (AbortRetryIgnore | wv::Mb::Critical | wv::Mb::DefaultButton3) << (B::Abort | B::Retry | B::Ignore) << B::Critical
            << B::Ignore;
        QTest::newRow("yes/no/cancel question, second")
            << (YesNoCancel | wv::Mb::Question | wv::Mb::DefaultButton2) << (B::Yes | B::No | B::Cancel) << B::Question << B::No;
        QTest::newRow("yes/no exclamation") << (YesNo | wv::Mb::Exclamation) << (B::Yes | B::No) << B::Warning << B::Yes;
        QTest::newRow("yes/no, second") << (YesNo | wv::Mb::DefaultButton2) << (B::Yes | B::No) << B::NoIcon << B::No;
        QTest::newRow("retry/cancel, second") << (RetryCancel | wv::Mb::DefaultButton2) << (B::Retry | B::Cancel) << B::NoIcon << B::Cancel;
        QTest::newRow("ok, third does not exist") << (OkOnly | wv::Mb::DefaultButton3) << B::StandardButtons(B::Ok) << B::NoIcon << B::Ok;
    }

    void buttonsIconsAndDefault()
    {
        QFETCH(int, code);
        QFETCH(QMessageBox::StandardButtons, buttons);
        QFETCH(QMessageBox::Icon, icon);
        QFETCH(QMessageBox::StandardButton, defaultButton);
        QCOMPARE(wv::mbmap::buttonsFor(code), buttons);
        QCOMPARE(wv::mbmap::iconFor(code), icon);
        QCOMPARE(wv::mbmap::defaultButtonFor(code), defaultButton);
    }

    // Qt appends a display name, once set, to every window title.
    void noDisplayNameForQtToAppend()
    {
        wv::setUpApplicationIdentity(QStringLiteral("9.9"));
        // The application name is fixed, while the version is whatever the caller passes in.
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("wordvane"));
        QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("9.9"));
        // Unset, the display name is the application name.
        QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    }

    // The box is wide enough for its whole title beside the title-bar buttons.
    void messageBoxShowsItsWholeTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("product title") << "Wordvane 2.5" << "No words to replace were found.";
        QTest::newRow("error") << "Error" << "Ok";
        QTest::newRow("long title") << "Synonyms database maintenance of the Spanish database" << "Done.";
    }

    void messageBoxShowsItsWholeTitle()
    {
        QFETCH(QString, title);
        QFETCH(QString, prompt);
        int width = -1;
        QString shownTitle;
        // message() runs a modal loop, so this zero-delay timer fires inside it. It reads the
        // active box, records its width and title, and clicks Ok to end the loop. A failing
        // QVERIFY here returns only from the lambda, which leaves the width at -1 and fails the
        // check below.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            width = box->width();
            shownTitle = box->windowTitle();
            box->button(QMessageBox::Ok)->click();
        });
        wv::WidgetInteraction ui;
        wv::MessageRequest request;
        request.title = title;
        request.prompt = prompt;
        request.buttons = OkOnly;
        // Clicking Ok makes message() return the Ok answer code rather than a QMessageBox value.
        QCOMPARE(ui.message(request), wv::Mb::Ok);
        QCOMPARE(shownTitle, title);
        QFont bold = QApplication::font();
        bold.setBold(true);
        // The required width is the advance of the title in the bold application font plus 150
        // pixels for the title-bar buttons. The failure message prints the actual width.
        QVERIFY2(width >= QFontMetrics(bold).horizontalAdvance(title) + 150, qPrintable(QString::number(width)));
    }

    void answers()
    {
        // Answers follow the button order Ok 1, Cancel 2, Abort 3, Retry 4, Ignore 5, Yes 6 and No
        // 7, and NoButton gives 0.
        QCOMPARE(wv::mbmap::answerFor(QMessageBox::Ok), 1);
        QCOMPARE(wv::mbmap::answerFor(QMessageBox::Cancel), 2);
        QCOMPARE(wv::mbmap::answerFor(QMessageBox::Abort), 3);
        QCOMPARE(wv::mbmap::answerFor(QMessageBox::Retry), 4);
        QCOMPARE(wv::mbmap::answerFor(QMessageBox::Ignore), 5);
        QCOMPARE(wv::mbmap::answerFor(QMessageBox::Yes), 6);
        QCOMPARE(wv::mbmap::answerFor(QMessageBox::No), 7);
        QCOMPARE(wv::mbmap::answerFor(QMessageBox::NoButton), 0);
    }

    // The filter string alternates descriptions and patterns. Each pair becomes "description
    // (patterns)", with ";" turned into spaces and "*.*" into "*". A description that already
    // carries parentheses is kept as it is, a trailing piece without a partner is dropped, and an
    // empty string yields no filters.
    void nameFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("pairs") << QStringLiteral("Text|*.txt|All|*.*")
                               << QStringList{QStringLiteral("Text (*.txt)"), QStringLiteral("All (*)")};
        QTest::newRow("several patterns") << QStringLiteral("Web pages|*.htm;*.html")
                                          << QStringList{QStringLiteral("Web pages (*.htm *.html)")};
        QTest::newRow("patterns already named")
            << QStringLiteral("Rich Text Format (*.rtf)|*.rtf|Phrase files (*.pgf)|*.pgf")
            << QStringList{QStringLiteral("Rich Text Format (*.rtf)"), QStringLiteral("Phrase files (*.pgf)")};
        QTest::newRow("odd piece ignored") << QStringLiteral("Text|*.txt|Lonely") << QStringList{QStringLiteral("Text (*.txt)")};
        QTest::newRow("empty") << QString() << QStringList{};
    }

    void nameFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        QCOMPARE(wv::nameFiltersFor(filter), expected);
    }
};

QTEST_MAIN(TestWidgetInteraction)
#include "test_widgetinteraction.moc"
