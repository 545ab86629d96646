// The sum-line edit bound to the totals row of every engine: it shows and
// changes its field like any data-aware edit, with its line beside it.
#include "ui/components/TDBLineEdit.h"

#include "ui/dbaware/GridTestSupport.h"

#include <QFrame>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::EngineTest;

// Sets up one TotOntvangen row and an active panel whose edit is bound to T_CAT4, so both tests
// start with the amount 1234567 already on screen.
class TDBLineEditData : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function; without this check
        // the lines below would run on an engine that was not set up.
        if (HasFatalFailure())
            return;
        // The key is kept so that the typing test can read this very row back.
        nr = db->insertReturningKey(QStringLiteral("TotOntvangen"),
                                    {{QStringLiteral("ID"), qint64(1)},
                                     {QStringLiteral("T_CAT4"), qint64(1234567)},
                                     {QStringLiteral("AANGEVER"), QStringLiteral("1")}});
        totalen =
            gridtest::openTable(*db, QStringLiteral("TotOntvangen"), QStringLiteral("Tbl_Totalen"));

        paneel.setObjectName(QStringLiteral("Panel_Overzicht"));
        QPalette p = paneel.palette();
        p.setColor(QPalette::Window, QColor(0, 106, 157));
        paneel.setPalette(p);
        paneel.setAutoFillBackground(true);
        paneel.resize(776, 388);
        elders = new QLineEdit(&paneel);
        elders->setGeometry(16, 16, 90, 21);
        edit = new ui::TDBLineEdit(&paneel);
        edit->setGeometry(611, 106, 121, 21);
        edit->setFrame(false);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->setColor(QColor(0, 106, 157));
        QPalette tekst = edit->palette();
        tekst.setColor(QPalette::Text, Qt::white);
        edit->setPalette(tekst);
        // Puts the line at y = 132: top 106 + height 21 + distance 5.
        edit->setLineAfstand(5);
        edit->setSign(QStringLiteral("+"));
        edit->setSignSize(14);
        edit->setSignHeight(22);
        edit->setLineColor(QColor(255, 255, 0));
        edit->setLineDikte(0);
        edit->setDataSource(totalen.source.get());
        edit->setDataField(QStringLiteral("T_CAT4"));
        paneel.show();
        paneel.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&paneel));
    }

    qint64 nr = 0;
    // Declared before the panel and so destroyed after it: the edit, a child of the panel, goes
    // while its data source still exists.
    gridtest::OpenedTable totalen;
    QFrame paneel;
    QLineEdit* elders = nullptr;
    ui::TDBLineEdit* edit = nullptr;
};

TEST_P(TDBLineEditData, ToontHetBedragRechtsMetDeLijnEronder)
{
    EXPECT_EQ(edit->text(), QStringLiteral("1.234.567"));
    const QImage beeld = paneel.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // White figures against the right edge, nothing in the first 30 pixels.
    int rechts = 0;
    int links = 0;
    // The loops cover just the edit, 611 to 731 by 106 to 126. White has grey value 255 and the
    // blue background 77, so 200 separates them; the yellow line (215) would count too, but lies
    // below these rows.
    for (int y = 106; y < 127; ++y)
        for (int x = 611; x < 732; ++x)
            if (qGray(beeld.pixel(x, y)) > 200)
                (x >= 641 ? rechts : links) += 1;
    EXPECT_GT(rechts, 20);
    EXPECT_EQ(links, 0);
    for (int x = 613; x <= 737; ++x)
        ASSERT_EQ(beeld.pixel(x, 132), qRgb(255, 255, 0)) << "x = " << x;
}

TEST_P(TDBLineEditData, WatIsGetyptGaatInHetVeld)
{
    edit->setFocus();
    edit->selectAll();
    gridtest::type(QStringLiteral("42"));
    gridtest::press(Qt::Key_Return);
    totalen.table->post();
    // Read with SQL and not through the dataset: Return hands the text to the field, and post()
    // has to bring it into the database.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT T_CAT4 FROM TotOntvangen WHERE NR = :NR"),
                         {{QStringLiteral("NR"), nr}})
                  .toLongLong(),
              42);
    EXPECT_EQ(edit->text(), QStringLiteral("42"));
}

GR_INSTANTIATE_FOR_ALL_ENGINES(TDBLineEditData);

} // namespace
