#include "ui/components/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(MessageBoxes, HookReceivesKindTextAndApplicationTitle)
{
    QApplication::setApplicationDisplayName(QStringLiteral("Gerestitueerde bedragen"));
    std::vector<ui::BoxRequest> seen;
    ui::setBoxHook([&](const ui::BoxRequest& r) {
        seen.push_back(r);
        return false;
    });
    ui::errorBox(QStringLiteral("Fout: Opslaan tabellen\nweg"));
    EXPECT_FALSE(ui::confirmBox(QStringLiteral("Regel verwijderen?")));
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
    int buttons = -1;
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

} // namespace
