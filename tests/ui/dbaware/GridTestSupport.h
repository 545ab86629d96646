// Helpers shared by the tests of the data-aware widgets and of the screens
// built on them: a table of the fixture's database opened through the
// dataset layer, a shown window to hold the widgets, and typing into
// whatever has the focus, as a user would.
#pragma once

#include "db/Connection.h"
#include "db/DataSource.h"
#include "db/Table.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace gridtest {

struct OpenedTable
{
    std::unique_ptr<db::Connection> connection;
    std::unique_ptr<db::Table> table;
    std::unique_ptr<db::DataSource> source;
};

// Table `tableName` named `componentName`, open, with its fields made from
// the catalog. Integer fields show with "#,0".
inline OpenedTable openTable(testsupport::TestDatabase& database, const QString& tableName,
                             const QString& componentName, bool openNow = true)
{
    OpenedTable t;
    t.connection = std::make_unique<db::Connection>();
    QStringList params;
    for (const auto& [key, value] : database.connectionParameters())
        params << key + QLatin1Char('=') + value;
    t.connection->setParams(params);
    t.connection->open();
    t.table = std::make_unique<db::Table>();
    t.table->setObjectName(componentName);
    t.table->setConnection(t.connection.get());
    t.table->setTableName(tableName);
    t.source = std::make_unique<db::DataSource>();
    t.source->setDataSet(t.table.get());
    if (openNow) {
        t.table->open();
        for (db::Field* field : t.table->fields())
            if (field->type() == db::FieldType::Integer)
                field->setDisplayFormat(QStringLiteral("#,0"));
    }
    return t;
}

inline qint64 addLine(testsupport::TestDatabase& database, const QVariant& cat,
                      const QString& description, const QVariant& amount)
{
    return database.insertReturningKey(QStringLiteral("Ontvangen"),
                                       {{QStringLiteral("ID"), qint64(1)},
                                        {QStringLiteral("CAT"), cat},
                                        {QStringLiteral("OMSCHRIJVING"), description},
                                        {QStringLiteral("BEDRAG"), amount},
                                        {QStringLiteral("AANGEVER"), QStringLiteral("1")}});
}

inline qint64 countRows(testsupport::TestDatabase& database, const QString& table)
{
    return database.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
}

// A shown, active window holding the widgets under test and one plain edit
// to take the focus away from them.
class TestWindow
{
public:
    TestWindow() : m_layout(new QVBoxLayout(&m_window)), m_elsewhere(new QLineEdit(&m_window))
    {
        m_window.resize(800, 500);
        m_elsewhere->setObjectName(QStringLiteral("elsewhere"));
        m_layout->addWidget(m_elsewhere);
    }

    QWidget* window() { return &m_window; }
    QLineEdit* elsewhere() { return m_elsewhere; }
    template <class W> W* add(W* widget)
    {
        m_layout->insertWidget(m_layout->count() - 1, widget);
        return widget;
    }

    bool show()
    {
        m_window.show();
        m_window.activateWindow();
        return QTest::qWaitForWindowActive(&m_window);
    }

private:
    QWidget m_window;
    QVBoxLayout* m_layout;
    QLineEdit* m_elsewhere;
};

inline QWidget* focused()
{
    return QApplication::focusWidget();
}

// Types each character into whatever has the focus at that moment.
inline void type(const QString& text)
{
    for (QChar c : text)
        QTest::keyClick(focused(), c.toLatin1());
}

inline void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(focused(), key, modifiers);
}

} // namespace gridtest
