#include "ui/components/StatusMessage.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QProgressBar>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

const QChar Ellipsis(0x2026);

QFontMetrics metrics()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    return QFontMetrics(font);
}

struct Cut
{
    const char* name;
    QString prefix; // what comes before the path, kept whole
    QString folder;
    QString file; // kept whole
};

class ElidedStatusText : public ::testing::TestWithParam<Cut>
{
};

// A message that names a file keeps its words and the file's name whole at
// every width that leaves room for them; the folder is shortened in its
// middle, so its start and its end both still show.
TEST_P(ElidedStatusText, KeepsTheWordsAndTheFilesNameWhole)
{
    const Cut& c = GetParam();
    const QString text = c.prefix + c.folder + c.file;
    const QFontMetrics fm = metrics();
    const int needed = fm.horizontalAdvance(c.prefix + Ellipsis + c.file);
    ASSERT_GT(fm.horizontalAdvance(text), needed + 40);
    for (int width = needed + 2; width < fm.horizontalAdvance(text); width += 7) {
        SCOPED_TRACE(width);
        const QString shown = ui::elidedStatusText(text, fm, width);
        EXPECT_LE(fm.horizontalAdvance(shown), width);
        EXPECT_TRUE(shown.startsWith(c.prefix)) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(c.file)) << shown.toStdString();
        EXPECT_TRUE(shown.contains(Ellipsis)) << shown.toStdString();
        if (width > needed + fm.horizontalAdvance(QStringLiteral("/ab")) * 2) {
            const QString middle =
                shown.mid(c.prefix.size(), shown.size() - c.prefix.size() - c.file.size());
            EXPECT_TRUE(c.folder.startsWith(middle.section(Ellipsis, 0, 0)))
                << middle.toStdString();
            EXPECT_TRUE(c.folder.endsWith(middle.section(Ellipsis, 1))) << middle.toStdString();
        }
    }
    EXPECT_EQ(ui::elidedStatusText(text, fm, fm.horizontalAdvance(text)), text)
        << "what fits stays as it is";
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ElidedStatusText,
    ::testing::Values(Cut{"HelpFile", QStringLiteral("Geen helpbestand gevonden: "),
                          QStringLiteral("/home/gebruiker/Programma's/Qor IB 2017/bin/"),
                          QStringLiteral("Qor.chm")},
                      Cut{"EuroCalculator", QStringLiteral("Geen eurocalculator gevonden: "),
                          QStringLiteral("/work/wt/i25/build/ci/tests/entry/"),
                          QStringLiteral("Calculator")},
                      Cut{"WindowsFolder", QStringLiteral("Geen eurocalculator gevonden: "),
                          QStringLiteral("C:\\Program Files (x86)\\Qor\\IB 2017\\"),
                          QStringLiteral("Calculator.exe")},
                      Cut{"NetworkShare", QStringLiteral("Geen helpbestand gevonden: "),
                          QStringLiteral("\\\\server\\programmas\\Qor\\IB 2017\\"),
                          QStringLiteral("Qor.chm")}),
    [](const ::testing::TestParamInfo<Cut>& info) { return std::string(info.param.name); });

// A text without a path is cut at its end; one whose words and name alone do
// not fit keeps the start of its words and the end of the name.
TEST(ElidedStatusTextOtherwise, IsCutAtItsEnd)
{
    const QFontMetrics fm = metrics();
    const QString reason = QStringLiteral("Categorie 3 is vervallen; kies 1, 2 of 4");
    const int width = fm.horizontalAdvance(reason) / 2;
    EXPECT_EQ(ui::elidedStatusText(reason, fm, width),
              fm.elidedText(reason, Qt::ElideRight, width));
    const QString notAPath = QStringLiteral("Bedrag: alleen cijfers, in hele euro's");
    EXPECT_EQ(ui::elidedStatusText(notAPath, fm, 60), fm.elidedText(notAPath, Qt::ElideRight, 60));
    const QString path = QStringLiteral("Geen helpbestand gevonden: /a/b/c/Qor.chm");
    EXPECT_EQ(ui::elidedStatusText(path, fm, 80), fm.elidedText(path, Qt::ElideMiddle, 80));
}

// On the bar: the label shows the shortened text, the tooltip the whole one.
TEST(StatusMessage, ShowsTheShortenedTextAndKeepsTheWholeInItsTooltip)
{
    QWidget bar;
    bar.resize(600, 20);
    auto* place = new QProgressBar(&bar);
    place->setGeometry(200, 2, 320, 16);
    ui::StatusMessage message(&bar, place);
    bar.show();
    const QString text = QStringLiteral("Geen helpbestand gevonden: ") +
                         QStringLiteral("/home/gebruiker/een/lange/map/met/programma's/Qor.chm");
    message.showTemporarily(text);
    EXPECT_EQ(message.currentMessage(), text);
    EXPECT_EQ(message.toolTip(), text);
    EXPECT_NE(message.text(), text);
    EXPECT_TRUE(message.text().startsWith(QStringLiteral("Geen helpbestand gevonden: ")))
        << message.text().toStdString();
    EXPECT_TRUE(message.text().endsWith(QStringLiteral("/Qor.chm")))
        << message.text().toStdString();
    // Wider, more of the folder shows; wide enough, all of it.
    place->setGeometry(0, 2, 600, 16);
    EXPECT_EQ(message.text(), text);
}

} // namespace
