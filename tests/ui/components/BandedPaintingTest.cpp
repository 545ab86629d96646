// Painting in bands: the same pixels as painting at once, none outside the
// rectangle, and (where the hand-offs can be counted) nothing handed to Qt's
// raster thread pool; the grid's scroll bar and the status bar's progress
// bar painted that way look as Qt paints them.
#include "ui/dbaware/BandedPainting.h"
#include "ui/components/PageControl.h"
#include "ui/components/StatusProgressBar.h"
#include "ui/dbaware/DBGrid.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QPalette>
#include <QProgressBar>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QThreadPool>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <tuple>
#include <utility>

#if defined(__linux__)
#include <dlfcn.h>

namespace {
std::atomic<long> g_handOffs{0};
} // namespace

// Counted on the way, as the benchmark counts them: this definition comes
// before Qt Core's for every call Qt's GUI library makes through its import.
void QThreadPool::start(std::function<void()> functionToRun, int priority)
{
    using Start = void (*)(QThreadPool*, std::function<void()>, int);
    static const Start qtCoreStart =
        reinterpret_cast<Start>(dlsym(RTLD_NEXT, "_ZN11QThreadPool5startESt8functionIFvvEEi"));
    ++g_handOffs;
    qtCoreStart(this, std::move(functionToRun), priority);
}

namespace {
constexpr bool handOffsCounted = true;
long handOffs()
{
    return g_handOffs.load();
}
} // namespace
#else
namespace {
constexpr bool handOffsCounted = false;
long handOffs()
{
    return 0;
}
} // namespace
#endif

namespace {

// The largest difference of a colour channel between two pictures of one size.
int largestDifference(const QImage& a, const QImage& b)
{
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    if (left.size() != right.size())
        return 256;
    int largest = 0;
    for (int y = 0; y < left.height(); ++y)
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y);
            const QRgb q = right.pixel(x, y);
            largest =
                std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

struct Drawing
{
    const char* name;
    QSize size;
    // Whether Qt parts this drawing painted at once (what the count checks).
    bool partedAtOnce;
    std::function<void(QPainter&, const QRect&)> draw;
};

void PrintTo(const Drawing& drawing, std::ostream* out)
{
    *out << drawing.name;
}

const Drawing drawings[] = {
    {"long translucent lines", QSize(308, 16), true,
     [](QPainter& p, const QRect& r) {
         p.fillRect(r, QColor(250, 250, 250));
         p.setPen(QColor(0, 0, 0, 40));
         p.drawLine(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 1);
         p.setRenderHint(QPainter::Antialiasing);
         p.translate(0.5, 0.5);
         p.setPen(QColor(20, 90, 160));
         p.drawRoundedRect(QRectF(r).adjusted(0, 0, -1, -1), 2, 2);
     }},
    {"tall gradient", QSize(14, 341), true,
     [](QPainter& p, const QRect& r) {
         QLinearGradient gradient(r.topLeft(), r.topRight());
         gradient.setColorAt(0, QColor(200, 200, 200));
         gradient.setColorAt(1, QColor(120, 120, 220));
         p.fillRect(r, gradient);
         p.fillRect(r.adjusted(2, 40, -2, -120), QColor(255, 255, 255, 90));
     }},
    {"a clip of its own over a large square", QSize(200, 200), true,
     [](QPainter& p, const QRect& r) {
         p.fillRect(r, QColor(240, 240, 240));
         p.setClipRect(r.adjusted(10, 10, -10, -10));
         p.fillRect(r, QColor(200, 0, 0, 100));
     }},
    {"a small picture", QSize(60, 40), false,
     [](QPainter& p, const QRect& r) {
         p.setPen(QColor(0, 0, 255, 128));
         p.drawLine(r.topLeft(), r.bottomRight());
     }},
};

class BandedPaintingTest : public ::testing::TestWithParam<Drawing>
{
};

TEST_P(BandedPaintingTest, PaintsWhatPaintingAtOnceDoesAndHandsNothingOn)
{
    const Drawing& drawing = GetParam();
    const QRect area(QPoint(7, 5), drawing.size);
    QImage atOnce(area.size() + QSize(20, 20), QImage::Format_ARGB32_Premultiplied);
    atOnce.fill(QColor(230, 230, 210));
    QImage banded = atOnce;
    const long before = handOffs();
    {
        QPainter painter(&atOnce);
        drawing.draw(painter, area);
    }
    const long partedAtOnce = handOffs() - before;
    {
        QPainter painter(&banded);
        ui::paintInBands(painter, area, [&](QPainter& band) { drawing.draw(band, area); });
    }
    const long partedInBands = handOffs() - before - partedAtOnce;
    // A translucent pixel over no opaque one of the drawing may round apart by a step.
    EXPECT_LE(largestDifference(atOnce, banded), 1);
    if (handOffsCounted) {
        EXPECT_EQ(partedAtOnce > 0, drawing.partedAtOnce);
        EXPECT_EQ(partedInBands, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Drawings, BandedPaintingTest, ::testing::ValuesIn(drawings));

TEST(BandedPainting, PaintsNothingOutsideItsRectangle)
{
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    const QRect area(50, 40, 250, 180);
    {
        QPainter painter(&image);
        ui::paintInBands(painter, area, [](QPainter& band) {
            band.setClipping(false);
            band.fillRect(QRect(0, 0, 400, 300), Qt::red);
        });
    }
    for (const QPoint& point : {QPoint(49, 40), QPoint(50, 39), QPoint(300, 100), QPoint(100, 220),
                                QPoint(0, 0), QPoint(399, 299)})
        EXPECT_EQ(image.pixel(point), QColor(Qt::white).rgb()) << point.x() << "," << point.y();
    for (const QPoint& point : {QPoint(50, 40), QPoint(299, 219), QPoint(175, 130)})
        EXPECT_EQ(image.pixel(point), QColor(Qt::red).rgb()) << point.x() << "," << point.y();
}

// A widget's own picture within its parent: what the screen shows of it.
QImage shown(QWidget& widget)
{
    return widget.parentWidget()->grab(widget.geometry()).toImage();
}

TEST(BandedPainting, GridScrollBarLooksAsQtPaintsIt)
{
    QWidget window;
    window.resize(400, 420);
    auto* grid = new ui::DBGrid(&window);
    grid->setGeometry(0, 0, 300, 400);
    // Qt's own paint of the bar is taken under the mouse: where the style
    // lights a bar there, that is no picture of the bar without it.
    auto* lit = new QScrollBar(Qt::Vertical, &window);
    lit->setGeometry(320, 0, 14, 300);
    lit->setRange(0, 10);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage unlit = lit->grab().toImage();
    lit->setAttribute(Qt::WA_UnderMouse, true);
    if (largestDifference(lit->grab().toImage(), unlit) != 0)
        GTEST_SKIP() << "the style paints a bar under the mouse otherwise";
    QScrollBar* bar = grid->verticalScrollBar();
    for (const auto& [maximum, page, value] : {std::tuple{33, 17, 0}, std::tuple{33, 17, 20},
                                               std::tuple{500, 10, 500}, std::tuple{0, 17, 0}}) {
        bar->setRange(0, maximum);
        bar->setPageStep(page);
        bar->setValue(value);
        const long before = handOffs();
        const QImage banded = bar->grab().toImage();
        if (handOffsCounted) {
            EXPECT_EQ(handOffs() - before, 0) << maximum << " " << page << " " << value;
        }
        // Under the mouse the bar paints itself as Qt does.
        bar->setAttribute(Qt::WA_UnderMouse, true);
        const QImage byQt = bar->grab().toImage();
        bar->setAttribute(Qt::WA_UnderMouse, false);
        if (handOffsCounted) {
            EXPECT_GT(handOffs() - before, 0) << "Qt's own paint is counted";
        }
        EXPECT_EQ(largestDifference(banded, byQt), 0) << maximum << " " << page << " " << value;
    }
}

// Counts the paints a widget gets.
class PaintCount : public QObject
{
public:
    explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The status bar's progress bar beside a plain one of the same size and
// range, shown.
class StatusProgressBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(700, 60);
        ours = new ui::StatusProgressBar(&window);
        plain = new QProgressBar(&window);
        ours->setGeometry(2, 2, 308, 16);
        plain->setGeometry(352, 2, 308, 16);
        for (QProgressBar* bar : bars()) {
            bar->setRange(0, 4);
            bar->setTextVisible(false);
        }
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QList<QProgressBar*> bars() const { return {ours, plain}; }

    QWidget window;
    ui::StatusProgressBar* ours = nullptr;
    QProgressBar* plain = nullptr;
};

TEST_F(StatusProgressBarTest, LooksAsQtPaintsItAndShowsEveryValue)
{
    PaintCount count(ours);
    for (int value : {0, 1, 2, 3, 4, 0}) {
        const int paintsBefore = count.paints;
        const long before = handOffs();
        ours->setValue(value);
        plain->setValue(value);
        // Painted at once, at every step, as a plain bar is.
        EXPECT_GT(count.paints, paintsBefore) << value;
        if (handOffsCounted) {
            EXPECT_GT(handOffs() - before, 0) << "the plain bar's paint is counted";
        }
        const long beforeOurs = handOffs();
        ours->repaint();
        if (handOffsCounted) {
            EXPECT_EQ(handOffs() - beforeOurs, 0) << value;
        }
        // A bar the style animates is no picture to compare at one moment.
        if (!ui::styleAnimates(*plain)) {
            EXPECT_LE(largestDifference(shown(*ours), shown(*plain)), 1) << value;
        }
    }
    // A value that went down to one below a step from the start is painted
    // too: Qt alone would take it for the value last painted by its own paint.
    ours->setRange(0, 100);
    ours->setValue(60);
    ours->repaint();
    const int paintsBefore = count.paints;
    ours->setValue(1);
    QCoreApplication::processEvents();
    EXPECT_GT(count.paints, paintsBefore);
}

// The pictures the bars keep stand for what they were drawn from: another
// palette or size draws anew, the next window's bar shows a kept one, no
// more than a few are kept, and a busy bar (which the style animates) is
// drawn afresh at every paint.
TEST_F(StatusProgressBarTest, KeepsPicturesOnlyForWhatTheyShow)
{
    for (QProgressBar* bar : bars())
        bar->setValue(2);
    ours->repaint();
    plain->repaint();
    if (ui::styleAnimates(*plain))
        GTEST_SKIP() << "the style animates a bar in progress: no picture of it is kept";
    const QImage before = shown(*ours);
    for (QProgressBar* bar : bars()) {
        QPalette palette = bar->palette();
        palette.setColor(QPalette::Highlight, QColor(200, 30, 30));
        bar->setPalette(palette);
    }
    ours->repaint();
    plain->repaint();
    EXPECT_GT(largestDifference(shown(*ours), before), 1);
    EXPECT_LE(largestDifference(shown(*ours), shown(*plain)), 1);
    for (QProgressBar* bar : bars())
        bar->setGeometry(bar->geometry().adjusted(0, 0, -40, 0));
    ours->repaint();
    plain->repaint();
    EXPECT_LE(largestDifference(shown(*ours), shown(*plain)), 1);

    // What was drawn once is shown again from the kept picture, also by
    // the next window's bar.
    ours->setValue(3);
    ours->setValue(2);
    EXPECT_TRUE(ours->paintedKeptPicture());
    auto* next = new ui::StatusProgressBar(&window);
    // In its place, so that it is under the mouse as that one is.
    next->setGeometry(ours->geometry());
    next->setPalette(ours->palette());
    ours->hide();
    next->setRange(0, 4);
    next->setTextVisible(false);
    next->setValue(2);
    next->show();
    next->repaint();
    EXPECT_TRUE(next->paintedKeptPicture());
    EXPECT_LE(largestDifference(shown(*next), shown(*plain)), 1);

    next->hide();
    ours->show();
    ours->setRange(0, 100);
    for (int value = 0; value <= 100; value += 10)
        ours->setValue(value);
    EXPECT_EQ(ui::StatusProgressBar::keptPictures(), ui::StatusProgressBar::KeptPictures);

    // A busy bar, which the style animates, is drawn afresh at every paint.
    ours->setRange(0, 0);
    ours->repaint();
    ours->repaint();
    EXPECT_FALSE(ours->paintedKeptPicture());
}

// The page control's frame: the next window's page control, shown as the
// one before it, draws the kept picture, which looks as Qt paints its frame,
// and hands nothing to the thread pool; another palette draws anew.
TEST(BandedPainting, PageControlKeepsTheFramePictureForTheNextWindow)
{
    auto pagesOf = [](QWidget& window, QTabWidget* pages) {
        window.resize(800, 520);
        pages->setParent(&window);
        pages->setGeometry(0, 0, 800, 498);
        pages->setTabPosition(QTabWidget::South);
        pages->addTab(new QWidget, QStringLiteral("Gerestitueerde"));
        pages->addTab(new QWidget, QStringLiteral("Overzicht"));
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    };
    QWidget plainWindow;
    auto* plain = new QTabWidget;
    ASSERT_TRUE(pagesOf(plainWindow, plain));
    for (int call = 0; call < 2; ++call) {
        QWidget window;
        auto* ours = new ui::PageControl;
        ASSERT_TRUE(pagesOf(window, ours));
        const long before = handOffs();
        ours->repaint();
        if (call > 0) {
            EXPECT_TRUE(ours->paintedKeptFrame());
            if (handOffsCounted) {
                EXPECT_EQ(handOffs() - before, 0);
            }
        }
        plain->repaint();
        EXPECT_EQ(largestDifference(ours->grab().toImage(), plain->grab().toImage()), 0) << call;
    }
    QWidget window;
    auto* ours = new ui::PageControl;
    QPalette palette = ours->palette();
    palette.setColor(QPalette::Window, QColor(200, 220, 240));
    ours->setPalette(palette);
    plain->setPalette(palette);
    ASSERT_TRUE(pagesOf(window, ours));
    ours->repaint();
    EXPECT_FALSE(ours->paintedKeptFrame());
    EXPECT_EQ(largestDifference(ours->grab().toImage(), plain->grab().toImage()), 0);
}

} // namespace
