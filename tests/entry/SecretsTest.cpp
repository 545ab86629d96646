// No password in anything the module produces: a call whose connection is
// refused for a wrong password shows no password in its message boxes, its
// window's texts, its Qt messages or on stderr; and a configuration file the
// module saves holds the password only in its stored form.
#include "ModuleHarness.h"

#include "config/ApplicatieConfiguratie.h"
#include "config/Password.h"
#include "config/YearConfigurations.h"
#include "ui/components/AdvStatusBar.h"
#include "ui/dbaware/DBGrid.h"
#include "ui/main/TFrm_Hoofd.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace testsupport;

// Searched for as a substring of everything produced, so it has to be a text that no ordinary
// message, label or caption would hold, and it has to differ from the real password.
const QString kWrong = QStringLiteral("Verkeerd-Wachtwoord-7319");

// Every text a widget of the window holds or shows.
QStringList widgetTexts(QWidget& window)
{
    QStringList texts{window.windowTitle()};
    // findChildren goes through all levels and also returns hidden widgets, so the page that is
    // not on top is read too. The window itself is not in the list, hence its title above.
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        texts << w->windowTitle() << w->toolTip() << w->statusTip() << w->whatsThis()
              << w->accessibleName();
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            texts << edit->text() << edit->placeholderText();
        if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
            texts << memo->toPlainText();
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text();
        if (auto* tabs = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i) << tabs->tabToolTip(i);
        if (auto* menu = qobject_cast<QMenu*>(w))
            texts << menu->title();
        if (auto* bar = qobject_cast<ui::TAdvStatusBar*>(w))
            for (int i = 0; i < bar->panelCount(); ++i)
                texts << bar->panelText(i);
    }
    // Actions are not widgets, so the search above does not find them.
    for (QAction* action : window.findChildren<QAction*>())
        texts << action->text() << action->toolTip() << action->statusTip();
    texts.removeAll(QString());
    return texts;
}

// Qt's messages while the module runs.
QStringList* g_messages = nullptr;
// The handler that was active before; recordMessage passes each message on to it.
QtMessageHandler g_previousHandler = nullptr;

// Qt takes a plain function as handler, which cannot capture anything, so the list to fill is
// reached through g_messages.
void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (g_messages)
        g_messages->append(text);
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

// What is written to the process's stderr (file descriptor 2) meanwhile,
// the database client libraries' own output included.
class StderrCapture
{
public:
    // Redirects descriptor 2 itself, so that output written around the C stream is caught as well.
    // If the temporary file cannot be opened nothing is redirected, and finish() returns an empty
    // text.
    StderrCapture()
    {
        m_file.setFileTemplate(QDir::tempPath() + QStringLiteral("/gerestitueerde-stderr-XXXXXX"));
        if (!m_file.open())
            return;
        // Text still buffered from before belongs to the real stderr, not to the capture.
        std::fflush(stderr);
        // Keeps the real stderr reachable, since dup2 closes what descriptor 2 stood for.
        m_saved = ::dup(2);
        ::dup2(m_file.handle(), 2);
    }
    QString finish()
    {
        if (m_saved < 0)
            return {};
        // Flushed while descriptor 2 still leads to the file, or the last buffered text would miss
        // the capture.
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        // Makes a second call, such as the destructor's, return at once instead of closing the
        // descriptor again.
        m_saved = -1;
        // Descriptor 2 shared its position with this file, which therefore stands behind the last
        // text written.
        m_file.seek(0);
        return QString::fromUtf8(m_file.readAll());
    }
    // Puts stderr back when an exception or an early return skipped finish().
    ~StderrCapture() { finish(); }

private:
    QTemporaryFile m_file;
    // The duplicate of the real stderr; -1 while nothing is redirected.
    int m_saved = -1;
};

class WrongPassword : public EngineTest
{
};

TEST_P(WrongPassword, NoTextTheModuleProducedHoldsAPassword)
{
    QString right;
    for (const auto& [key, value] : db->connectionParameters())
        if (key == QLatin1String("Password"))
            right = value;
    // Every text contains the empty string, so an empty password would make each check below fail.
    ASSERT_FALSE(right.isEmpty());
    ModuleHarness module(*db, [&](QStringList& ini) {
        for (QString& line : ini)
            if (line.startsWith(QLatin1String("Password=")))
                line = QStringLiteral("Password=") +
                       QString::fromStdString(config::VerhulWachtwoord(kWrong.toStdString()));
    });

    QStringList produced;
    QStringList messages;
    g_messages = &messages;
    g_previousHandler = qInstallMessageHandler(recordMessage);
    StderrCapture capture;
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        w.DBGrid_OntvRente->setFocus();
        pressKey(Qt::Key_Insert);
        typeLine(QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("1"));
        pressKey(Qt::Key_PageDown);
        // Read on both pages, and before F12 closes the window.
        produced << widgetTexts(w);
        pressKey(Qt::Key_PageUp);
        produced << widgetTexts(w);
        pressKey(Qt::Key_F12);
    });
    const QString stderrText = capture.finish();
    qInstallMessageHandler(g_previousHandler);
    // The list is a local of this test and must not be reachable once the test returns.
    g_messages = nullptr;

    // Without a reported refusal the search below would pass without having tested anything.
    ASSERT_FALSE(module.boxes().empty()) << "the refused login is reported";
    for (const ui::BoxRequest& box : module.boxes())
        produced << box.text << box.caption;
    produced << messages << stderrText;

    // The stored forms count as secrets too, because they can be turned back into the password.
    const QStringList secrets{
        right, kWrong, QString::fromStdString(config::VerhulWachtwoord(right.toStdString())),
        QString::fromStdString(config::VerhulWachtwoord(kWrong.toStdString()))};
    for (const QString& text : produced)
        for (const QString& secret : secrets)
            EXPECT_FALSE(text.contains(secret)) << text.toStdString();
    // The check looked at the reason the database gave.
    EXPECT_TRUE(module.boxTexts().front().startsWith(
        QStringLiteral("Fout: Openen database\nKan geen verbinding maken met database")))
        << module.boxTexts().front().toStdString();
}

// Servers only: embedded Firebird does not check the password, so a wrong one would not be
// refused.
INSTANTIATE_TEST_SUITE_P(Engines, WrongPassword,
                         ::testing::Values(Engine::FirebirdServer, Engine::MariaDB),
                         engineParamName);

// The bytes of every file under `folder`.
QByteArray allFiles(const QString& folder)
{
    // Contents only, joined without file names; files that cannot be opened are skipped.
    QByteArray bytes;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            bytes += f.readAll();
    }
    return bytes;
}

QByteArray utf16le(const QString& text)
{
    // utf16() gives the machine's byte order, which is little-endian on the usual platforms. The
    // size is doubled because each unit takes two bytes: "42" becomes 34 00 32 00.
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

struct SavedPassword
{
    const char* name;
    QString password;
    bool storable; // else the stored form cannot hold it
};

class SavedConfiguration : public ::testing::TestWithParam<SavedPassword>
{
};

TEST_P(SavedConfiguration, HoldsThePasswordOnlyInItsStoredForm)
{
    const SavedPassword& c = GetParam();
    TestDatabase db(Engine::FirebirdEmbedded, false);
    ModuleHarness module(db);
    config::TApplicatieConfiguratie& configuratie = config::GeefApplicatieConfiguratie();
    ASSERT_TRUE(configuratie.ApplIniIngelezen());
    const QString file = QString::fromStdString(configuratie.ApplIni());
    // Taken before the password is set, to compare with after a refused save.
    const QByteArray before = allFiles(db.tempDir());
    configuratie.SetPassword(c.password.toStdString());
    if (c.storable) {
        ASSERT_NO_THROW(configuratie.BewaarApplIniWijzigingen());
    } else {
        // Caught by hand instead of with EXPECT_THROW, because the message must also be checked
        // for the password.
        try {
            configuratie.BewaarApplIniWijzigingen();
            ADD_FAILURE() << "a password the stored form cannot hold is refused";
        } catch (const std::exception& e) {
            EXPECT_FALSE(QString::fromStdString(e.what()).contains(c.password)) << e.what();
        }
        EXPECT_EQ(allFiles(db.tempDir()), before) << "nothing is written";
    }

    // The whole folder is searched, not just the configuration file, so a copy left beside it
    // would be found, in UTF-8 as well as in UTF-16.
    const QByteArray saved = allFiles(db.tempDir());
    EXPECT_FALSE(saved.contains(c.password.toUtf8())) << saved.toStdString();
    EXPECT_FALSE(saved.contains(utf16le(c.password)));

    // What was saved is the stored form, which reads back as the password.
    config::TApplicatieConfiguratie reread("Qor", "QorIB", 2017, false,
                                           QFileInfo(file).path().toStdString(), "test");
    // Read by a new object from the file's folder, so the value comes from disk and not from the
    // object that saved it.
    if (c.storable) {
        EXPECT_EQ(QString::fromStdString(reread.Password()), c.password);
    } else {
        EXPECT_EQ(QString::fromStdString(reread.Password()), QStringLiteral("masterkey"));
    }
}

// "Accents" mixes a single-character ä (C3 A4) with an o followed by a combining diaeresis (CC
// 88). QString compares unit by unit, so the round trip must keep that difference, just as it must
// keep the two trailing spaces of "TrailingSpaces".
INSTANTIATE_TEST_SUITE_P(
    Passwords, SavedConfiguration,
    ::testing::Values(
        SavedPassword{"Ascii", QStringLiteral("Geheim-Wachtwoord-42!"), true},
        SavedPassword{"Accents", QString::fromUtf8("p\xC3\xA4sswo\xCC\x88rd-\xC3\xB8"), true},
        SavedPassword{"IniSyntax", QStringLiteral("met=is;en\"aanhalingstekens\"[x]"), true},
        SavedPassword{"TrailingSpaces", QStringLiteral("spaties aan het einde  "), true},
        SavedPassword{"EuroBeyondTheStoredForm", QString::fromUtf8("wachtwoord-\xE2\x82\xAC"),
                      false}),
    [](const ::testing::TestParamInfo<SavedPassword>& info) {
        // Becomes part of the test's name, so it must be unique and hold only letters, digits and
        // underscores.
        return std::string(info.param.name);
    });

} // namespace
