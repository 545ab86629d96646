#include "db/PackedRows.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <cstdint>
#include <cstring>

namespace db {
namespace {

enum Tag : char {
    Invalid,   // QVariant()
    TypedNull, // a null of a type: the type's id follows
    False,
    True,
    Int,       // 4 bytes
    LongLong4, // a LongLong that fits in 4 bytes
    LongLong,  // 8 bytes
    Double,    // 8 bytes
    Latin1,    // a text whose every character is below 256: length, one byte each
    Utf16,     // any other text: length, two bytes each
    Date,      // a valid date: its Julian day, 8 bytes
    Time,      // a valid time: milliseconds since midnight, 4 bytes
    LocalTime, // a valid local date and time: milliseconds since the epoch, 8 bytes
    Bytes,     // length, the bytes
    Other,     // index into the kept others
};

template <typename T> void putRaw(std::vector<char>& out, T v)
{
    const std::size_t at = out.size();
    out.resize(at + sizeof v);
    std::memcpy(out.data() + at, &v, sizeof v);
}

template <typename T> T getRaw(const char*& p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    p += sizeof v;
    return v;
}

void putCount(std::vector<char>& out, std::uint64_t n)
{
    while (n >= 0x80) {
        out.push_back(char((n & 0x7f) | 0x80));
        n >>= 7;
    }
    out.push_back(char(n));
}

std::uint64_t getCount(const char*& p)
{
    std::uint64_t n = 0;
    for (int shift = 0;; shift += 7) {
        const auto b = static_cast<unsigned char>(*p++);
        n |= std::uint64_t(b & 0x7f) << shift;
        if (!(b & 0x80))
            return n;
    }
}

bool latin1(const QString& s)
{
    for (const QChar c : s)
        if (c.unicode() > 0xff)
            return false;
    return true;
}

} // namespace

void PackedRows::clear()
{
    m_bytes.clear();
    m_bytes.shrink_to_fit();
    m_starts.clear();
    m_starts.shrink_to_fit();
    m_others.clear();
    m_others.shrink_to_fit();
}

qsizetype PackedRows::append(const QVariant* values, qsizetype count)
{
    m_starts.push_back(m_bytes.size());
    putCount(m_bytes, std::uint64_t(count));
    for (qsizetype i = 0; i < count; ++i)
        put(values[i]);
    return qsizetype(m_starts.size()) - 1;
}

void PackedRows::put(const QVariant& v)
{
    if (!v.isValid()) {
        m_bytes.push_back(Invalid);
        return;
    }
    const int type = v.typeId();
    if (v.isNull()) {
        m_bytes.push_back(TypedNull);
        putRaw<std::int32_t>(m_bytes, type);
        return;
    }
    switch (type) {
    case QMetaType::Bool:
        m_bytes.push_back(v.toBool() ? True : False);
        return;
    case QMetaType::Int:
        m_bytes.push_back(Int);
        putRaw<std::int32_t>(m_bytes, v.toInt());
        return;
    case QMetaType::LongLong: {
        const qint64 n = v.toLongLong();
        if (n >= INT32_MIN && n <= INT32_MAX) {
            m_bytes.push_back(LongLong4);
            putRaw<std::int32_t>(m_bytes, std::int32_t(n));
        } else {
            m_bytes.push_back(LongLong);
            putRaw<std::int64_t>(m_bytes, n);
        }
        return;
    }
    case QMetaType::Double:
        m_bytes.push_back(Double);
        putRaw<double>(m_bytes, v.toDouble());
        return;
    case QMetaType::QString: {
        const QString& s = *static_cast<const QString*>(v.constData());
        // A null text differs from an empty one: kept as it is.
        if (s.isNull())
            break;
        const std::size_t n = std::size_t(s.size());
        if (latin1(s)) {
            m_bytes.push_back(Latin1);
            putCount(m_bytes, n);
            const std::size_t at = m_bytes.size();
            m_bytes.resize(at + n);
            for (std::size_t i = 0; i < n; ++i)
                m_bytes[at + i] = char(s.at(qsizetype(i)).unicode());
        } else {
            m_bytes.push_back(Utf16);
            putCount(m_bytes, n);
            const std::size_t at = m_bytes.size();
            m_bytes.resize(at + 2 * n);
            std::memcpy(m_bytes.data() + at, s.utf16(), 2 * n);
        }
        return;
    }
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        if (!d.isValid())
            break;
        m_bytes.push_back(Date);
        putRaw<std::int64_t>(m_bytes, d.toJulianDay());
        return;
    }
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        if (!t.isValid())
            break;
        m_bytes.push_back(Time);
        putRaw<std::int32_t>(m_bytes, t.msecsSinceStartOfDay());
        return;
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid() || dt.timeSpec() != Qt::LocalTime)
            break;
        m_bytes.push_back(LocalTime);
        putRaw<std::int64_t>(m_bytes, dt.toMSecsSinceEpoch());
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray& b = *static_cast<const QByteArray*>(v.constData());
        if (b.isNull())
            break;
        m_bytes.push_back(Bytes);
        putCount(m_bytes, std::uint64_t(b.size()));
        m_bytes.insert(m_bytes.end(), b.begin(), b.end());
        return;
    }
    default:
        break;
    }
    m_bytes.push_back(Other);
    putCount(m_bytes, m_others.size());
    m_others.push_back(v);
}

const char* PackedRows::skip(const char* p) const
{
    switch (*p++) {
    case TypedNull:
    case Int:
    case LongLong4:
    case Time:
        return p + 4;
    case LongLong:
    case Double:
    case Date:
    case LocalTime:
        return p + 8;
    case Latin1:
    case Bytes: {
        const std::uint64_t n = getCount(p);
        return p + n;
    }
    case Utf16: {
        const std::uint64_t n = getCount(p);
        return p + 2 * n;
    }
    case Other:
        getCount(p);
        return p;
    default:
        return p;
    }
}

QVariant PackedRows::take(const char* p) const
{
    switch (*p++) {
    case TypedNull:
        return QVariant(QMetaType(getRaw<std::int32_t>(p)));
    case False:
        return QVariant(false);
    case True:
        return QVariant(true);
    case Int:
        return QVariant(int(getRaw<std::int32_t>(p)));
    case LongLong4:
        return QVariant(qint64(getRaw<std::int32_t>(p)));
    case LongLong:
        return QVariant(qint64(getRaw<std::int64_t>(p)));
    case Double:
        return QVariant(getRaw<double>(p));
    case Latin1: {
        const auto n = qsizetype(getCount(p));
        return QVariant(QString::fromLatin1(p, n));
    }
    case Utf16: {
        const auto n = qsizetype(getCount(p));
        QString s(n, Qt::Uninitialized);
        std::memcpy(s.data(), p, std::size_t(2 * n));
        return QVariant(s);
    }
    case Date:
        return QVariant(QDate::fromJulianDay(getRaw<std::int64_t>(p)));
    case Time:
        return QVariant(QTime::fromMSecsSinceStartOfDay(getRaw<std::int32_t>(p)));
    case LocalTime:
        return QVariant(QDateTime::fromMSecsSinceEpoch(getRaw<std::int64_t>(p)));
    case Bytes: {
        const auto n = qsizetype(getCount(p));
        return QVariant(QByteArray(p, n));
    }
    case Other:
        return m_others[std::size_t(getCount(p))];
    default:
        return QVariant();
    }
}

QVariant PackedRows::value(qsizetype row, qsizetype column) const
{
    const char* p = m_bytes.data() + m_starts[std::size_t(row)];
    const auto count = qsizetype(getCount(p));
    if (column < 0 || column >= count)
        return QVariant();
    for (qsizetype i = 0; i < column; ++i)
        p = skip(p);
    return take(p);
}

QVariantList PackedRows::values(qsizetype row, qsizetype column, qsizetype count) const
{
    QVariantList out;
    out.reserve(count);
    const char* p = m_bytes.data() + m_starts[std::size_t(row)];
    const auto stored = qsizetype(getCount(p));
    for (qsizetype i = 0; i < column && i < stored; ++i)
        p = skip(p);
    for (qsizetype i = column; i < column + count; ++i) {
        if (i < stored) {
            out.append(take(p));
            p = skip(p);
        } else {
            out.append(QVariant());
        }
    }
    return out;
}

} // namespace db
