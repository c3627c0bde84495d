/*
 * Tests the scripted interaction service that the test home installs. Queued answers come back in
 * order; after that, each message gets the default for its buttons, Yes for YesNo and Ok for
 * OkOnly. Every message is recorded, and a file dialog is accepted only when a file was queued.
 */
#include "common/testhome.h"
#include "shell/interaction.h"

#include <QtTest>

class TestInteraction : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scriptedAnswersComeInOrderThenDefaults()
    {
        wvtest::TempHome home;
        auto& ui = home.ui();
        ui.setNextAnswer(wv::Mb::No);
        auto& service = wv::Interaction::current();
        QCOMPARE(service.message({QStringLiteral("first?"), wv::Mb::YesNo, QString()}), wv::Mb::No);
        QCOMPARE(service.message({QStringLiteral("second?"), wv::Mb::YesNo, QString()}), wv::Mb::Yes);
        QCOMPARE(service.message({QStringLiteral("note"), wv::Mb::OkOnly, QString()}), wv::Mb::Ok);
        QCOMPARE(ui.messages().size(), 3);
        QCOMPARE(ui.messages().at(1).prompt, QStringLiteral("second?"));
    }

    void fileDialogsAreCancelledUnlessScripted()
    {
        wvtest::TempHome home;
        auto& service = wv::Interaction::current();
        home.ui().setNextFile(home.file(QStringLiteral("a.txt")), 2);
        const auto chosen = service.fileDialog({});
        QVERIFY(chosen.accepted);
        QCOMPARE(chosen.filterIndex, 2);
        // The queued file was used up by the first dialog, so this one is cancelled.
        QVERIFY(!service.fileDialog({}).accepted);
    }
};

QTEST_GUILESS_MAIN(TestInteraction)
#include "test_interaction.moc"
