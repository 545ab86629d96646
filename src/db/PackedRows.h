// The rows of one read, held packed: each value as a type tag and its bytes,
// every row after the one before in one buffer. A row read this way costs a
// fraction of a list of variants (one allocation per row and per text), and
// a value is made a QVariant again only when it is asked for, with the same
// type and value it was packed with.
#pragma once

#include <QStringView>
#include <QVariant>
#include <QVariantList>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace db {

class PackedRows
{
public:
    void clear();
    // Appends a row of `count` values and returns its number.
    qsizetype append(const QVariant* values, qsizetype count);
    // The same row built value by value: startRow, then exactly `count`
    // values, each put as append would put it. The typed forms put what
    // the QVariant of that type and value would, without making one: a
    // read of many rows makes no variant of its own for them.
    qsizetype startRow(qsizetype count);
    void add(const QVariant& value) { put(value); }
    void addInvalid();
    void addLongLong(qint64 value);
    void addDouble(double value);
    void addText(QStringView nonNullText);
    qsizetype size() const { return qsizetype(m_starts.size()); }

    // The value at `column` of row `row`; an invalid QVariant past the row's
    // last value.
    QVariant value(qsizetype row, qsizetype column) const;
    // `count` values of row `row` from `column` on.
    QVariantList values(qsizetype row, qsizetype column, qsizetype count) const;

private:
    void put(const QVariant& v);
    const char* skip(const char* p) const;
    QVariant take(const char* p) const;

    // The rows go into blocks that never move once made, so that a long
    // read never holds a buffer and its larger copy at once; a row lies in
    // one block, the last one while it is being put.
    std::vector<std::vector<char>> m_blocks;
    std::vector<char>* m_out = nullptr; // the block a row is put into
    // Where each row begins: its block's number in the high 32 bits, the
    // offset in it in the low ones.
    std::vector<std::uint64_t> m_starts;
    const char* rowStart(qsizetype row) const;
    // Values of a type (or a form) the tags do not cover, kept as they are.
    std::vector<QVariant> m_others;
};

} // namespace db
