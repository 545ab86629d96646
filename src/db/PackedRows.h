// The rows of one read, held packed: each value as a type tag and its bytes,
// every row after the one before in one buffer. A row read this way costs a
// fraction of a list of variants (one allocation per row and per text), and
// a value is made a QVariant again only when it is asked for, with the same
// type and value it was packed with.
#pragma once

#include <QVariant>
#include <QVariantList>

#include <cstddef>
#include <vector>

namespace db {

class PackedRows
{
public:
    void clear();
    // Appends a row of `count` values and returns its number.
    qsizetype append(const QVariant* values, qsizetype count);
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

    std::vector<char> m_bytes;
    std::vector<std::size_t> m_starts; // where each row begins in m_bytes
    // Values of a type (or a form) the tags do not cover, kept as they are.
    std::vector<QVariant> m_others;
};

} // namespace db
