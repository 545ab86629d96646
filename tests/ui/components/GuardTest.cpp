/*
 * Checks where a failure thrown inside guarded code ends up: with the application's exception
 * handler, in the standard error box, or nowhere. The fixture puts in a box hook and, on request,
 * a handler; both write into its vectors, so a test throws something and then reads those records.
 * The paint tests send the posted events themselves, since such a report waits for them. The last
 * part checks the standard report: its full stop and its choice among nested messages.
 */
#include "ui/components/Guard.h"

#include "core/Errors.h"
#include "ui/components/MessageBoxes.h"
#include "ui/components/StandardErrorMessage.h"

#include <QApplication>
#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Records the boxes and the failures that reach the application handler.
class GuardFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        // In a host's process the application's title is the host's.
        QApplication::setApplicationDisplayName(QStringLiteral("qorhost"));
        // The hook answers in place of a real dialog, which would wait for a user. The one before
        // it is kept so that TearDown can put it back.
        previousBox = ui::setBoxHook([this](const ui::BoxRequest& r) {
            boxes.push_back(r);
            return true;
        });
    }
    void TearDown() override
    {
        ui::setBoxHook(previousBox);
        // The handler holds a pointer to this fixture, so it must be gone before the fixture is.
        ui::setExceptionHandler({});
    }
    void installHandler()
    {
        ui::setExceptionHandler([this](const std::exception& e) {
            handled.emplace_back(e.what());
            // The address may outlive the exception, because type_info objects last as long as the
            // program; the message above is copied because the exception does not. Taken through a
            // reference, typeid gives the class that was thrown, not std::exception.
            handledTypes.push_back(&typeid(e));
        });
    }

    ui::BoxHook previousBox;
    std::vector<ui::BoxRequest> boxes;
    std::vector<std::string> handled;
    std::vector<const std::type_info*> handledTypes;
};

struct GuardCase
{
    const char* name;
    // Called twice by the test, with and without a handler, so it must fail the same way each
    // time.
    std::function<void()> raise;
    bool reachesHandler;  // with a handler installed
    const char* boxText;  // the standard report, when the guard shows it; null: no box
    const char* fallback; // the standard report without a handler; null: no box
};

// GoogleTest finds this by the type's namespace and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const GuardCase& c, std::ostream* os)
{
    *os << c.name;
}

// WithParamInterface adds only the parameter: GuardFixture is already a testing::Test, and
// TestWithParam would bring in a second one.
class GuardTest : public GuardFixture, public testing::WithParamInterface<GuardCase>
{
};

TEST_P(GuardTest, EachKindOfFailureEndsWhereItBelongs)
{
    const GuardCase c = GetParam();
    installHandler();
    ui::runGuarded(c.raise);
    EXPECT_EQ(handled.size(), c.reachesHandler ? 1u : 0u);
    // An assertion that ends the test, since boxes[0] is read below.
    ASSERT_EQ(boxes.size(), c.boxText ? 1u : 0u);
    if (c.boxText) {
        EXPECT_EQ(boxes[0].text, QString::fromUtf8(c.boxText));
        EXPECT_EQ(boxes[0].kind, ui::BoxKind::Error);
        EXPECT_EQ(boxes[0].caption, QStringLiteral("Gerestitueerde bedragen"));
    }

    // The second round runs without a handler and must count only its own box. The "base" case
    // gives no box in the first round and one in this round.
    boxes.clear();
    ui::setExceptionHandler({});
    ui::runGuarded(c.raise);
    ASSERT_EQ(boxes.size(), c.fallback ? 1u : 0u);
    if (c.fallback) {
        EXPECT_EQ(boxes[0].text, QString::fromUtf8(c.fallback));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, GuardTest,
    testing::Values(
        GuardCase{"nothing", [] {}, false, nullptr, nullptr},
        GuardCase{"abort", [] { throw core::Abort(); }, false, nullptr, nullptr},
        GuardCase{"base", [] { throw core::Exception("Kan record niet vinden"); }, true, nullptr,
                  "Kan record niet vinden."},
        // Ending in a space (the configuration search's "not found" of a
        // data module that could not set itself up), the message gets no
        // full stop.
        GuardCase{"endsInASpace",
                  [] { throw core::Exception("Configuratiebestand niet gevonden: "); }, true,
                  nullptr, "Configuratiebestand niet gevonden: "},
        GuardCase{"database", [] { throw core::DatabaseError("update conflict"); }, true, nullptr,
                  "update conflict."},
        GuardCase{"conversion", [] { throw core::ConvertError("'x' is geen geldig getal"); }, true,
                  nullptr, "'x' is geen geldig getal."},
        GuardCase{"nested",
                  [] {
                      try {
                          throw core::DatabaseError("lock conflict on no wait transaction");
                      } catch (...) {
                          // Called inside the catch block, because it stores the exception being
                          // handled there within the new one. The report then shows the inner
                          // database message, not the outer "Fout: Opslaan tabellen".
                          std::throw_with_nested(core::Exception("Fout: Opslaan tabellen"));
                      }
                  },
                  true, nullptr, "lock conflict on no wait transaction."},
        GuardCase{"outsideTheFamily", [] { throw std::runtime_error("bad things"); }, false,
                  "bad things.", "bad things."},
        GuardCase{"notAnException", [] { throw 42; }, false, "Onbekende fout.", "Onbekende fout."}),
    [](const testing::TestParamInfo<GuardCase>& info) { return std::string(info.param.name); });

TEST_F(GuardFixture, TheHandlerGetsTheFailureItselfWithItsClass)
{
    installHandler();
    ui::runGuarded([] { throw core::InputMaskError("Ongeldige invoer"); });
    ASSERT_EQ(handledTypes.size(), 1u);
    EXPECT_EQ(*handledTypes[0], typeid(core::InputMaskError));
    EXPECT_EQ(handled[0], "Ongeldige invoer");
}

// The one box shows the handler's own failure; the message "eerst" that the handler was given is
// not reported as well.
TEST_F(GuardFixture, AFailingHandlerEndsInTheStandardReport)
{
    ui::setExceptionHandler([](const std::exception&) { throw core::Exception("in de handler"); });
    ui::runGuarded([] { throw core::Exception("eerst"); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("in de handler."));
}

TEST_F(GuardFixture, AnAbortFromTheHandlerIsSilent)
{
    ui::setExceptionHandler([](const std::exception&) { throw core::Abort(); });
    ui::runGuarded([] { throw core::Exception("eerst"); });
    EXPECT_TRUE(boxes.empty());
}

// The returned handler is the fixture's, still callable after it was replaced: called directly, it
// records "terug".
TEST_F(GuardFixture, InstallingReturnsTheHandlerBefore)
{
    installHandler();
    auto previous = ui::setExceptionHandler([](const std::exception&) {});
    ASSERT_TRUE(previous);
    previous(core::Exception("terug"));
    EXPECT_EQ(handled, std::vector<std::string>{"terug"});
}

TEST_F(GuardFixture, GuardedWrapsACallableWithItsArguments)
{
    installHandler();
    int sum = 0;
    // With 3 and 4 the sum is 7 and nothing is thrown; with 6 and 7 it is 13, over 10, and the
    // error goes to the handler instead of to the caller.
    auto add = ui::guarded([&](int a, int b) {
        sum = a + b;
        if (sum > 10)
            throw core::RangeError("te groot");
    });
    add(3, 4);
    EXPECT_EQ(sum, 7);
    EXPECT_TRUE(handled.empty());
    add(6, 7);
    EXPECT_EQ(handled, std::vector<std::string>{"te groot"});
}

TEST_F(GuardFixture, AFailureWhilePaintingIsReportedFromTheEventLoop)
{
    installHandler();
    QObject context;
    ui::runGuardedInPaint(&context, [] { throw core::Exception("een"); });
    // Fails while the report of "een" is still waiting, so it is dropped: a context has one report
    // pending at a time, and the first one wins.
    ui::runGuardedInPaint(&context, [] { throw core::Exception("twee"); });
    EXPECT_TRUE(handled.empty());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(handled, std::vector<std::string>{"een"});

    // The earlier report has been delivered by now, so a new failure is accepted again.
    ui::runGuardedInPaint(&context, [] { throw core::Exception("drie"); });
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(handled, (std::vector<std::string>{"een", "drie"}));
}

TEST_F(GuardFixture, AReportPendingForADestroyedContextIsDropped)
{
    installHandler();
    {
        // The inner scope destroys the context before the events are sent, so the waiting report
        // has nowhere to go.
        QObject context;
        ui::runGuardedInPaint(&context, [] { throw core::Exception("weg"); });
    }
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(handled.empty());
}

// --- The standard report ----------------------------------------------------

struct FullStopCase
{
    const char* message;
    const char* shown;
};

// The quotes make a space or a line break at the end of a message visible in the test's output.
void PrintTo(const FullStopCase& c, std::ostream* os)
{
    *os << '"' << c.message << "\" -> \"" << c.shown << '"';
}

class FullStopTest : public testing::TestWithParam<FullStopCase>
{
};

// The rule looks at the last character's code alone: "-" is 45 and stays as it is, "/" is 47 and
// gets a full stop, and so do "2" (50) and the euro sign, far above 46. An empty message stays
// empty.
TEST_P(FullStopTest, AFullStopIsAddedUnlessTheLastCodeIs46OrLower)
{
    const FullStopCase c = GetParam();
    EXPECT_EQ(ui::standardErrorText(core::Exception(c.message)), QString::fromUtf8(c.shown));
}

INSTANTIATE_TEST_SUITE_P(
    Messages, FullStopTest,
    testing::Values(FullStopCase{"Fout", "Fout."}, FullStopCase{"Fout.", "Fout."},
                    FullStopCase{"Fout,", "Fout,"}, FullStopCase{"Fout ", "Fout "},
                    FullStopCase{"Fout-", "Fout-"},                                        // 45
                    FullStopCase{"Fout!", "Fout!"},                                        // 33
                    FullStopCase{"Fout\n", "Fout\n"},                                      // 10
                    FullStopCase{"Fout/", "Fout/."},                                       // 47
                    FullStopCase{"regel 12", "regel 12."}, FullStopCase{"Fout)", "Fout)"}, // 41
                    FullStopCase{"bedrag in €", "bedrag in €."}, FullStopCase{"", ""}));

TEST_F(GuardFixture, TheReportShowsTheInnermostMessageAsAnErrorWithTheTitle)
{
    try {
        try {
            try {
                throw core::IOError("Qor.chm ontbreekt", 2);
            } catch (...) {
                std::throw_with_nested(core::DatabaseError("midden"));
            }
        } catch (...) {
            std::throw_with_nested(core::Exception("buiten"));
        }
    } catch (const std::exception& e) {
        // Passed by reference as caught: the nested failures hang on the thrown object, and a copy
        // as std::exception would lose them. From "buiten" the report goes through "midden" to the
        // innermost "Qor.chm ontbreekt".
        ui::showStandardErrorMessage(e);
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, ui::BoxKind::Error);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Qor.chm ontbreekt."));
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Gerestitueerde bedragen"));
}

} // namespace
