// A dataset over an SQL statement given as lines of text, with named
// parameters (":NAME"). open() runs a SELECT and fetches all its rows;
// execute() runs any other statement. Either commits at once. The rows of a
// query are read-only.
//
// Parameters are always bound, never spliced: one value fills every place
// where its name occurs.
#pragma once

#include "db/DataSet.h"

#include <QMap>

namespace db {

class Query : public DataSet
{
    Q_OBJECT
public:
    explicit Query(QObject* parent = nullptr);
    ~Query() override;

    // The statement, one entry a line; the lines are joined with "\n".
    QStringList sql() const { return m_sql; }
    void setSql(const QStringList& lines);
    void clearSql();
    void addSql(const QString& line);
    QString sqlText() const;

    // The parameter names in order of first appearance (without ":"),
    // upper-cased; ":name" inside quotes or comments does not count.
    QStringList paramNames() const;
    // Names compared without case. Setting a name the text does not hold
    // throws core::DatabaseError.
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;
    void clearParams() { m_params.clear(); }

    // Runs the statement; returns the number of rows it changed.
    int execute();

protected:
    void prepareOpen() override;
    std::vector<Row> fetchRows(const FetchRequest& request) override;
    QStringList indexColumns(const QString& indexName) override;
    bool canModify() const override { return false; }
    void insertRow(Row& row) override;
    void updateRow(const Row& before, Row& after) override;
    void deleteRow(const Row& row) override;
    void afterClose() override;

private:
    bool m_defaultFields = false;
    QStringList m_sql;
    QMap<QString, QVariant> m_params; // by upper-cased name
};

} // namespace db
