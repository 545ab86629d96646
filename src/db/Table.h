// A dataset over one table of the database. Updates go to the same table;
// rows are found for update and delete by the table's primary key, read from
// the catalog when the table opens. The key the database generates for a
// new row is read back after the insert.
//
// The table name is an identifier spliced into SQL: it must come from the
// program's own fixed set, and a name that is not a plain identifier is
// refused.
#pragma once

#include "db/Connection.h"
#include "db/DataSet.h"

namespace db {

class Table : public DataSet
{
    Q_OBJECT
public:
    explicit Table(QObject* parent = nullptr);
    ~Table() override;

    QString tableName() const { return m_tableName; }
    // Only while closed. Updates follow the name; another table's name
    // drops the index name, which belonged to the old table.
    void setTableName(const QString& name);
    // The primary key columns, as the catalog names them (after open).
    QStringList keyFields() const { return m_keyFields; }

protected:
    void prepareOpen() override;
    std::vector<Row> fetchRows(const FetchRequest& request) override;
    bool fetchEach(const FetchRequest& request, const std::function<void()>& restart,
                   const RowSink& sink) override;
    std::unique_ptr<HeldRows> fetchHeld(const FetchRequest& request, const std::vector<int>& wanted,
                                        const std::function<void()>& restart,
                                        const RowSink& sink) override;
    QStringList indexColumns(const QString& indexName) override;
    bool canModify() const override { return !m_keyFields.isEmpty(); }
    void insertRow(Row& row) override;
    void updateRow(const Row& before, Row& after) override;
    void deleteRow(const Row& row) override;
    void afterClose() override;

private:
    struct Columns;
    class HeldQuery;
    Columns columnsOfRead() const;
    QString selectList() const;
    // The SELECT of a read, its values added to `binds`.
    // `exact`, when given, tells whether the statement keeps exactly the
    // rows the filter's conditions show.
    QString selectStatement(const FetchRequest& request, QVariantList& binds,
                            bool* exact = nullptr) const;
    // The INSERT of the given columns, built again only when the table or
    // the columns differ from the last post's.
    const QString& insertText(const QStringList& columns);
    // A filter condition as SQL when the statement can say it with the same
    // or a wider match, its values added to `binds`; empty when it cannot.
    // `exact`: the same match.
    QString narrowingCondition(const QString& fieldName, const QVariant& value, QVariantList& binds,
                               bool& exact) const;

    QString m_tableName;
    QStringList m_keyFields;
    QStringList m_hiddenKeys;          // key columns fetched without a field of their own
    std::vector<ColumnInfo> m_columns; // the catalog's columns, while open
    bool m_defaultFields = false;
    // The last INSERT and what it names. The text holds nothing of the
    // connection or the row (every value is a parameter), so a reconnect or
    // another connection finds it as valid as before.
    QString m_insertTable;
    QStringList m_insertColumns;
    QString m_insertSql;
};

} // namespace db
