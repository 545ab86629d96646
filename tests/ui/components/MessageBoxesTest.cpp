/*
 * Checks the message boxes in two ways: through a hook that records the request and gives the
 * answer, and as real dialogs. A real box blocks its caller until it is closed, so what inspects
 * or closes it is set up before it is shown and runs from the box's own event loop. The hook, the
 * translations folder and the loaded translations are shared by the whole process, so the tests
 * that set a hook or a folder also reset it.
 */
#include "ui/components/MessageBoxes.h"
#include "ui/components/Translations.h"

#include "support/BoxCloser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(MessageBoxes, HookReceivesKindTextAndTheModulesTitle)
{
    // In a host's process the application's title is the host's.
    QApplication::setApplicationDisplayName(QStringLiteral("qorhost"));
    std::vector<ui::BoxRequest> seen;
    ui::setBoxHook([&](const ui::BoxRequest& r) {
        seen.push_back(r);
        // This answer is what confirmBox returns below.
        return false;
    });
    ui::errorBox(QStringLiteral("Fout: Opslaan tabellen\nweg"));
    EXPECT_FALSE(ui::confirmBox(QStringLiteral("Regel verwijderen?")));
    // Removed before the first assertion that can end the test: the hook refers to the local list,
    // which would be gone when a later box is shown.
    ui::setBoxHook({});

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].kind, ui::BoxKind::Error);
    EXPECT_EQ(seen[0].text, QStringLiteral("Fout: Opslaan tabellen\nweg"));
    EXPECT_EQ(seen[0].caption, QStringLiteral("Gerestitueerde bedragen"));
    EXPECT_EQ(seen[1].kind, ui::BoxKind::Confirmation);
}

TEST(MessageBoxes, RealDialogHasOneOkButtonAndReturnsWhenClosed)
{
    QStringList texts;
    // Not a possible count, so a timer that never saw the box is told apart from a box without
    // buttons.
    int buttons = -1;
    // Fires once showBox below runs its event loop, when the dialog is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        texts << box->text();
        buttons = int(box->buttons().size());
        box->accept();
    });
    EXPECT_TRUE(ui::showBox(ui::BoxKind::Warning, QStringLiteral("Fout in NoEmptyRecord\nx")));
    EXPECT_EQ(texts, QStringList{QStringLiteral("Fout in NoEmptyRecord\nx")});
    EXPECT_EQ(buttons, 1);
}

// The real box, closed with a key as a user closes it: afterwards the keys go
// to the control that had the focus before, on the offscreen platform too,
// which gives no window its activation back by itself.
class FocusAfterTheRealBox : public ::testing::TestWithParam<std::tuple<ui::BoxKind, Qt::Key>>
{
};

TEST_P(FocusAfterTheRealBox, GoesBackToTheControlThatHadIt)
{
    const auto [kind, key] = GetParam();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QLineEdit(&window);
    auto* second = new QLineEdit(&window);
    layout->addWidget(first);
    layout->addWidget(second);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    second->setFocus();
    QCoreApplication::processEvents();
    // The starting point has to hold: the second field has the focus, not the first, so a focus
    // that merely falls back to the window's first control fails the checks below.
    ASSERT_EQ(QApplication::focusWidget(), second);

    testsupport::BoxCloser boxes;
    // Must come before showBox, which returns only after the box is closed.
    boxes.closeNextWith(key);
    ui::showBox(kind, QStringLiteral("Fout: Opslaan regel\nweg"));
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(QApplication::activeWindow(), &window);
    EXPECT_EQ(QApplication::focusWidget(), second);
    // And it stays there once the events of the closed box have run.
    QTest::qWait(20);
    EXPECT_EQ(QApplication::focusWidget(), second);
    // A key now reaches the control.
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // The key goes to whatever control has the focus, not to the second field by name, so the text
    // check proves where typing lands.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
    EXPECT_EQ(second->text(), QStringLiteral("a"));
}

// Test names must be unique, and Confirmation occurs twice, so the index is added: Confirmation_3
// and Confirmation_4.
std::string boxCaseName(const ::testing::TestParamInfo<std::tuple<ui::BoxKind, Qt::Key>>& info)
{
    // Indexed by the value of BoxKind, so the names must stay in the order of that enum.
    static const char* const kinds[] = {"Error", "Warning", "Information", "Confirmation"};
    return std::string(kinds[int(std::get<0>(info.param))]) + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, FocusAfterTheRealBox,
    ::testing::Values(std::make_tuple(ui::BoxKind::Error, Qt::Key_Return),
                      std::make_tuple(ui::BoxKind::Warning, Qt::Key_Escape),
                      std::make_tuple(ui::BoxKind::Information, Qt::Key_Enter),
                      std::make_tuple(ui::BoxKind::Confirmation, Qt::Key_Escape),
                      std::make_tuple(ui::BoxKind::Confirmation, Qt::Key_Return)),
    boxCaseName);

// The buttons' texts as the user reads them, without the marks of their
// shortcut keys.
QStringList knopTeksten(const QMessageBox& box)
{
    QStringList texts;
    for (QAbstractButton* button : box.buttons())
        texts << button->text().remove(QLatin1Char('&'));
    // The order of a box's buttons depends on the platform's style; sorted, the texts can be
    // compared with a fixed list.
    texts.sort();
    return texts;
}

// The module's own folder of translations (beside its DLL on Windows) is
// taken when it holds the Dutch file; Qt's own folder otherwise.
TEST(MessageBoxes, TranslationsComeFromTheModulesFolderWhenItHasThem)
{
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    QTemporaryDir own;
    ASSERT_TRUE(own.isValid());
    ui::setQtTranslationsFolder(own.path());
    EXPECT_EQ(ui::qtTranslationsFolder(), qtFolder) << "an empty folder of its own";
    ASSERT_TRUE(QFile::copy(qtFolder + QStringLiteral("/qtbase_nl.qm"),
                            own.path() + QStringLiteral("/qtbase_nl.qm")));
    // No new call to set the folder is needed: the file is looked for when the folder is asked
    // for, not when it is set.
    EXPECT_EQ(ui::qtTranslationsFolder(), own.path());
    // The temporary folder disappears with this test, so the setting must not outlast it.
    ui::setQtTranslationsFolder({});
    EXPECT_EQ(ui::qtTranslationsFolder(), qtFolder);
}

TEST(MessageBoxes, StandardButtonsSpeakDutchFromQtsOwnTranslations)
{
    // Has to come before any box is made here, since the buttons take their texts when they are
    // created. It ends the test on failure, as the texts below would not be Dutch.
    ASSERT_TRUE(ui::loadQtTranslations())
        << "no qtbase_nl in " << ui::qtTranslationsFolder().toStdString()
        << ": the tests need qt6-translations-l10n";
    EXPECT_TRUE(ui::loadQtTranslations()) << "a second call finds them loaded";

    // Each answer is clicked once, so the result is seen to follow the button and not the default,
    // which is "Nee" both times.
    for (const bool ja : {false, true}) {
        QStringList texts;
        QString standaard;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            texts = knopTeksten(*box);
            // Without a default button the text stays empty, and the comparison with "Nee" fails
            // instead of a null pointer being followed.
            standaard = box->defaultButton() ? box->defaultButton()->text().remove(QLatin1Char('&'))
                                             : QString();
            box->button(ja ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        EXPECT_EQ(ui::confirmBox(QStringLiteral("Regel verwijderen?")), ja);
        EXPECT_EQ(texts, (QStringList{QStringLiteral("Ja"), QStringLiteral("Nee")}));
        EXPECT_EQ(standaard, QStringLiteral("Nee")) << "nothing is deleted by a hasty Enter";
    }

    // The other standard buttons the window library's boxes know.
    QMessageBox box(QMessageBox::Question, QString(), QString(),
                    QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Close);
    // This box is never shown: its buttons have their texts as soon as it is built.
    EXPECT_EQ(knopTeksten(box), (QStringList{QStringLiteral("Annuleren"), QStringLiteral("OK"),
                                             QStringLiteral("Sluiten")}));
}

} // namespace
